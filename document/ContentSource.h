#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace nuruka {

// A file's new content, produced a piece at a time, so that a large one is written without ever
// being held whole in memory.
class ContentSource
{
public:
    // Takes one piece; false when it could not, which ends the content there.
    using PieceWriter = std::function<bool(std::string_view piece)>;

    virtual ~ContentSource() = default;

    // The content's length in bytes, known before the first piece, so that its room can be claimed
    // first.
    virtual std::size_t size() const = 0;
    // Hands the pieces in order to write, the same bytes at every call; false when write refused
    // one.
    virtual bool writeTo(const PieceWriter& write) const = 0;
};

// Bytes already whole in memory, as a single piece.
class WholeBytes : public ContentSource
{
public:
    explicit WholeBytes(std::string_view bytes)
        : m_bytes(bytes)
    { }

    std::size_t size() const override { return m_bytes.size(); }
    bool writeTo(const PieceWriter& write) const override { return write(m_bytes); }

private:
    std::string_view m_bytes;
};

} // namespace nuruka
