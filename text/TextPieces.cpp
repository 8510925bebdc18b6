/*
 * Cuts, joins and compares a text held in two views, so that callers need not know where the split
 * between them falls.
 */
#include "TextPieces.h"

#include <algorithm>

namespace nuruka {

TextPieces TextPieces::substr(std::size_t position, std::size_t length) const
{
    length = std::min(length, size() - position);
    if (position >= m_first.size())
        return { m_second.substr(position - m_first.size(), length), {} };
    // With pieces of 3 and 5 units, substr(2, 4) takes 1 unit from the first and 3 from the
    // second.
    const std::u16string_view first = m_first.substr(position, length);
    return { first, m_second.substr(0, length - first.size()) };
}

std::u16string TextPieces::toString() const
{
    std::u16string text;
    text.reserve(size());
    text += m_first;
    text += m_second;
    return text;
}

bool operator==(const TextPieces& pieces, std::u16string_view text)
{
    return pieces.size() == text.size() && text.substr(0, pieces.m_first.size()) == pieces.m_first
        && text.substr(pieces.m_first.size()) == pieces.m_second;
}

} // namespace nuruka
