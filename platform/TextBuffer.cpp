/*
 * Holds a text with a sorted list of its line starts, so that a line is found by binary search.
 * assign builds the list afresh, while replace patches it to match the edited text. The first
 * entry is always 0, even for an empty text.
 */
#include "TextBuffer.h"

#include <algorithm>

namespace nuruka {

TextBuffer::TextBuffer()
    : m_lineStarts { 0 }
{ }

void TextBuffer::assign(std::u16string text)
{
    m_text = std::move(text);
    m_lineStarts.assign(1, 0);
    for (std::size_t i = m_text.find(u'\n'); i != std::u16string::npos;
         i = m_text.find(u'\n', i + 1))
        m_lineStarts.push_back(i + 1);
}

void TextBuffer::replace(std::size_t position, std::size_t length, std::u16string_view text)
{
    m_text.replace(position, length, text);
    // Starts after the replaced range move by the change in length; those inside it go, and the
    // inserted text's own line breaks add theirs.
    const auto first = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position);
    // A break at i gives a start at i + 1, so the starts to drop lie above position and up to
    // position + length. Removing the first break of "a\nb\nc" turns starts 0, 2, 4 into 0, 3.
    const auto last = std::upper_bound(first, m_lineStarts.end(), position + length);
    const std::ptrdiff_t shift
        = static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(length);
    for (auto start = last; start != m_lineStarts.end(); ++start)
        *start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(*start) + shift);
    std::vector<std::size_t> inserted;
    for (std::size_t i = text.find(u'\n'); i != std::u16string_view::npos;
         i = text.find(u'\n', i + 1))
        inserted.push_back(position + i + 1);
    const auto at = m_lineStarts.erase(first, last);
    m_lineStarts.insert(at, inserted.begin(), inserted.end());
}

std::size_t TextBuffer::lineEnd(std::size_t line) const
{
    return line + 1 < m_lineStarts.size() ? m_lineStarts[line + 1] - 1 : m_text.size();
}

std::size_t TextBuffer::lineOf(std::size_t position) const
{
    return static_cast<std::size_t>(
        std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position) - m_lineStarts.begin()
        - 1);
}

} // namespace nuruka
