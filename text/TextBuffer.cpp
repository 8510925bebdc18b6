#include "TextBuffer.h"

#include "SjisCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace nuruka {

namespace {

// Whether any of the four units in the word may be a line break or a code marker. A unit equal to
// the one sought, or within a few above it, is below that few after exclusive or, which the sign
// bits of a subtraction show for all four at once; a group found so is then looked at unit by
// unit, so a false alarm costs only time.
bool mayHoldBreakOrMarker(std::uint64_t units)
{
    constexpr std::uint64_t ones = 0x0001000100010001;
    constexpr std::uint64_t signs = 0x8000800080008000;
    const auto below = [](std::uint64_t word, std::uint64_t limit) {
        return (word - ones * limit) & ~word & signs;
    };
    return (below(units ^ (ones * u'\n'), 1)
               | below(units ^ (ones * sjis::firstCodeMarker),
                   sjis::lastCodeMarker - sjis::firstCodeMarker + 1))
        != 0;
}

// Where the lines of a piece of text standing at base start, and where its code markers stand.
// Most units are neither, so they are passed over four at a time.
template <typename Index>
void indexUnits(std::u16string_view text, std::size_t base, Index& lineStarts, Index& markers)
{
    const auto index = [&](std::size_t i) {
        if (text[i] == u'\n')
            lineStarts.push_back(base + i + 1);
        else if (sjis::isCodeMarker(text[i]))
            markers.push_back(base + i);
    };
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
        std::uint64_t units;
        std::memcpy(&units, text.data() + i, sizeof units);
        if (!mayHoldBreakOrMarker(units))
            continue;
        for (std::size_t unit = i; unit < i + 4; ++unit)
            index(unit);
    }
    for (; i < text.size(); ++i)
        index(i);
}

// Keeps an index of positions true across the replacement of length units at position: the
// entries in [from, to) go, later ones move by the change in length, and the inserted ones come in
// at their place.
void replaceIndexed(PositionIndex& index, std::size_t from, std::size_t to, std::size_t length,
    std::size_t insertedLength, std::span<const std::size_t> inserted)
{
    const std::size_t first = index.lowerBound(from);
    const std::size_t last = index.lowerBound(to);
    index.replace(first, last, inserted, insertedLength - length);
}

} // namespace

TextBuffer::TextBuffer()
{
    m_lineStarts.push_back(0);
}

void TextBuffer::assign(std::u16string_view text)
{
    m_text.clear();
    m_text.replace(0, 0, text);
    m_lineStarts.clear();
    m_lineStarts.push_back(0);
    m_markers.clear();
    indexUnits(text, 0, m_lineStarts, m_markers);
}

void TextBuffer::keepAppended(std::size_t count)
{
    const std::size_t start = m_text.size();
    const std::span<const char16_t> appended = m_text.extend(count);
    indexUnits({ appended.data(), appended.size() }, start, m_lineStarts, m_markers);
}

void TextBuffer::replace(std::size_t position, std::size_t length, std::u16string_view text)
{
    m_text.replace(position, length, text);
    std::vector<std::size_t> lineStarts;
    std::vector<std::size_t> markers;
    indexUnits(text, position, lineStarts, markers);
    // A line starts after its line break, so the starts that go are those after a removed one.
    replaceIndexed(
        m_lineStarts, position + 1, position + length + 1, length, text.size(), lineStarts);
    replaceIndexed(m_markers, position, position + length, length, text.size(), markers);
}

TextPieces TextBuffer::pieces() const
{
    const auto [before, after] = m_text.pieces(0, m_text.size());
    return { { before.data(), before.size() }, { after.data(), after.size() } };
}

std::u16string_view TextBuffer::text() const
{
    const std::span<const char16_t> units = m_text.contiguous();
    return { units.data(), units.size() };
}

std::size_t TextBuffer::lineEnd(std::size_t line) const
{
    return line + 1 < m_lineStarts.size() ? m_lineStarts[line + 1] - 1 : m_text.size();
}

std::size_t TextBuffer::lineOf(std::size_t position) const
{
    return m_lineStarts.upperBound(position) - 1;
}

std::size_t TextBuffer::offsetOf(std::size_t position) const
{
    return position - m_markers.lowerBound(position);
}

std::size_t TextBuffer::positionAt(std::size_t offset) const
{
    // The j-th marker has m_markers[j] - j characters before it, a count that never falls along
    // the index; the character at offset follows every marker with at most offset before it.
    const std::size_t markersBefore = m_markers.partitionPoint(
        [&](std::size_t marker) { return m_markers[marker] - marker <= offset; });
    return std::min(offset + markersBefore, m_text.size());
}

} // namespace nuruka
