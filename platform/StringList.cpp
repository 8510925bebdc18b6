#include "StringList.h"

#include "Errors.h"
#include "ReadableFile.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace nuruka {

namespace {

// The bytes are looked at eight at a time. Each line break is marked on its last byte: every LF,
// and every CR not followed by an LF, so that CR LF counts once.
constexpr std::uint64_t ones = 0x0101010101010101;
constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7F;

// The high bit of each byte equal to `byte`, and no other: the sum carries into a byte's high bit
// exactly when its low seven bits differ from those of `byte`, without spilling into the next.
std::uint64_t bytesEqual(std::uint64_t word, char byte)
{
    const std::uint64_t differing = word ^ (ones * static_cast<unsigned char>(byte));
    return ~(((differing & lows) + lows) | differing | lows);
}

// The marks of the line breaks among the eight bytes at `from`, lowest for the first byte; `next`
// is the byte after them.
std::uint64_t breakMarks(const char* from, char next)
{
    std::uint64_t word;
    std::memcpy(&word, from, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    const std::uint64_t lineFeeds = bytesEqual(word, '\n');
    const std::uint64_t lineFeedAfter = (lineFeeds >> 8) | (next == '\n' ? 1ULL << 63 : 0);
    return lineFeeds | (bytesEqual(word, '\r') & ~lineFeedAfter);
}

// How many marks there are: each byte's high bit moved to its lowest, and the bytes summed into the
// highest by the multiplication. The processor's population count is not in the base instruction
// set, and its library fallback would cost more than the scan.
std::size_t markCount(std::uint64_t marks)
{
    return static_cast<std::size_t>(((marks >> 7) * ones) >> 56);
}

bool endsBreak(std::string_view bytes, std::size_t at)
{
    return bytes[at] == '\n'
        || (bytes[at] == '\r' && (at + 1 == bytes.size() || bytes[at + 1] != '\n'));
}

} // namespace

void StringList::loadFromFile(const std::filesystem::path& path)
{
    m_bytes = readWholeFile(path);
    m_bytes.resize(std::min(m_bytes.size(), m_bytes.find('\0')));
    countEntries();
}

void StringList::setText(std::string_view bytes)
{
    m_bytes = bytes.substr(0, bytes.find('\0'));
    countEntries();
}

void StringList::countEntries()
{
    const std::size_t size = m_bytes.size();
    std::size_t breaks = 0;
    std::size_t at = 0;
    for (; size - at >= 8; at += 8)
        breaks += markCount(breakMarks(&m_bytes[at], m_bytes[at + 8]));
    for (; at < size; ++at)
        breaks += endsBreak(m_bytes, at) ? 1 : 0;
    // Text after the last break is an entry of its own.
    m_count = breaks + (size != 0 && !endsBreak(m_bytes, size - 1) ? 1 : 0);
}

std::size_t StringList::breakEnd(std::size_t breaks) const
{
    const std::size_t size = m_bytes.size();
    std::size_t at = 0;
    for (; size - at >= 8; at += 8) {
        std::uint64_t marks = breakMarks(&m_bytes[at], m_bytes[at + 8]);
        const std::size_t found = markCount(marks);
        if (breaks >= found) {
            breaks -= found;
            continue;
        }
        for (; breaks > 0; --breaks)
            marks &= marks - 1;
        return at + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    }
    for (; at < size; ++at) {
        if (endsBreak(m_bytes, at) && breaks-- == 0)
            return at;
    }
    return size;
}

std::string_view StringList::at(long long index) const
{
    if (index < 0 || static_cast<unsigned long long>(index) >= m_count)
        throw ListIndexError(index);
    const auto entry = static_cast<std::size_t>(index);
    const std::size_t start = entry == 0 ? 0 : breakEnd(entry - 1) + 1;
    std::size_t end = breakEnd(entry);
    // A CR LF ends the entry at its CR.
    if (end != m_bytes.size() && m_bytes[end] == '\n' && end > start && m_bytes[end - 1] == '\r')
        --end;
    return std::string_view(m_bytes).substr(start, end - start);
}

} // namespace nuruka
