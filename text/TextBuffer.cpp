#include "TextBuffer.h"

#include "SjisCodec.h"

#include <algorithm>
#include <vector>

namespace nuruka {

namespace {

// Keeps an index of positions true across a replacement of [position, position + length): entries
// in [first, last) go, later ones move by the change in length, and the inserted ones come in at
// their place.
void replaceIndexed(GrowingArray<std::size_t>& index, std::size_t first, std::size_t last,
    std::size_t length, std::size_t insertedLength, std::span<const std::size_t> inserted)
{
    const std::size_t shift = insertedLength - length; // modulo 2^64, as the sum wraps back
    for (std::size_t entry = last; entry < index.size(); ++entry)
        index[entry] += shift;
    index.replace(first, last - first, inserted);
}

} // namespace

TextBuffer::TextBuffer()
{
    m_lineStarts.push_back(0);
}

void TextBuffer::assign(std::u16string_view text)
{
    m_text.assign(text);
    m_lineStarts.assign({});
    m_lineStarts.push_back(0);
    m_markers.assign({});
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n')
            m_lineStarts.push_back(i + 1);
        else if (sjis::isCodeMarker(text[i]))
            m_markers.push_back(i);
    }
}

void TextBuffer::replace(std::size_t position, std::size_t length, std::u16string_view text)
{
    m_text.replace(position, length, text);
    // A line starts after its line break, so starts up to position stay, and those after a
    // removed line break go.
    const auto firstAndLast
        = [](const GrowingArray<std::size_t>& index, auto bound, std::size_t from, std::size_t to) {
              const std::size_t* first = bound(index.begin(), index.end(), from);
              const std::size_t* last = bound(first, index.end(), to);
              return std::pair(static_cast<std::size_t>(first - index.begin()),
                  static_cast<std::size_t>(last - index.begin()));
          };
    const auto [firstStart, lastStart] = firstAndLast(
        m_lineStarts,
        [](auto first, auto last, std::size_t value) {
            return std::upper_bound(first, last, value);
        },
        position, position + length);
    const auto [firstMarker, lastMarker] = firstAndLast(
        m_markers,
        [](auto first, auto last, std::size_t value) {
            return std::lower_bound(first, last, value);
        },
        position, position + length);
    // One pass over the inserted text finds both its line breaks and its markers.
    std::vector<std::size_t> lineStarts;
    std::vector<std::size_t> markers;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n')
            lineStarts.push_back(position + i + 1);
        else if (sjis::isCodeMarker(text[i]))
            markers.push_back(position + i);
    }
    replaceIndexed(m_lineStarts, firstStart, lastStart, length, text.size(), lineStarts);
    replaceIndexed(m_markers, firstMarker, lastMarker, length, text.size(), markers);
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

std::size_t TextBuffer::offsetOf(std::size_t position) const
{
    return position
        - static_cast<std::size_t>(
            std::lower_bound(m_markers.begin(), m_markers.end(), position) - m_markers.begin());
}

std::size_t TextBuffer::positionAt(std::size_t offset) const
{
    // The j-th marker has m_markers[j] - j characters before it, a count that never falls along
    // the index; the character at offset follows every marker with at most offset before it.
    std::size_t low = 0;
    std::size_t high = m_markers.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (m_markers[middle] - middle <= offset)
            low = middle + 1;
        else
            high = middle;
    }
    return std::min(offset + low, m_text.size());
}

} // namespace nuruka
