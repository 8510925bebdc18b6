#pragma once

#include "ContentSource.h"

#include <string_view>

namespace nuruka {

// Bytes handed over in pieces of a given length, the last one shorter, as a large text's are.
class ContentInPieces : public ContentSource
{
public:
    ContentInPieces(std::string_view bytes, std::size_t pieceLength)
        : m_bytes(bytes)
        , m_pieceLength(pieceLength)
    { }

    std::size_t size() const override { return m_bytes.size(); }
    bool writeTo(const PieceWriter& write) const override
    {
        for (std::size_t start = 0; start < m_bytes.size(); start += m_pieceLength) {
            if (!write(m_bytes.substr(start, m_pieceLength)))
                return false;
        }
        return true;
    }

private:
    std::string_view m_bytes;
    std::size_t m_pieceLength;
};

} // namespace nuruka
