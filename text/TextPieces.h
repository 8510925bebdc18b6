#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace nuruka {

// UTF-16 units in up to two pieces, read as one text: the text buffer hands out its text so, the
// units either side of its gap, which spares moving the gap to read across it. Valid as long as
// the units it looks at, as a string view is.
class TextPieces
{
public:
    TextPieces() = default;
    TextPieces(std::u16string_view first, std::u16string_view second)
        : m_first(first)
        , m_second(second)
    { }
    // A text in one piece: a string, or a view of one.
    template <typename Text>
    requires std::is_convertible_v<const Text&, std::u16string_view> TextPieces(const Text& text)
        : m_first(text)
    { }

    std::size_t size() const { return m_first.size() + m_second.size(); }
    char16_t operator[](std::size_t position) const
    {
        return position < m_first.size() ? m_first[position] : m_second[position - m_first.size()];
    }
    std::u16string_view first() const { return m_first; }
    std::u16string_view second() const { return m_second; }

    // As std::u16string_view::substr: at most length units from position.
    TextPieces substr(std::size_t position, std::size_t length) const;
    std::u16string toString() const;

    friend bool operator==(const TextPieces& pieces, std::u16string_view text);

private:
    std::u16string_view m_first;
    std::u16string_view m_second;
};

} // namespace nuruka
