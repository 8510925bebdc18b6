#include "StringList.h"

#include "Errors.h"
#include "ReadableFile.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace nuruka {

void StringList::loadFromFile(const std::filesystem::path& path)
{
    m_bytes = readWholeFile(path);
    split();
}

void StringList::setText(std::string_view bytes)
{
    m_bytes = bytes;
    split();
}

namespace {

// Where the next CR or LF is, or end. The lists are read afresh at every key, so the bytes are
// looked at eight at a time: a byte equal to the one sought leaves a zero byte after exclusive or,
// and the lowest byte found zero so is exactly the first.
const char* lineEndFrom(const char* from, const char* end)
{
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101;
        constexpr std::uint64_t highs = 0x8080808080808080;
        const auto zeroBytes = [](std::uint64_t word) { return (word - ones) & ~word & highs; };
        for (; end - from >= 8; from += 8) {
            std::uint64_t word;
            std::memcpy(&word, from, sizeof word);
            const std::uint64_t found
                = zeroBytes(word ^ (ones * '\r')) | zeroBytes(word ^ (ones * '\n'));
            if (found != 0)
                return from + std::countr_zero(found) / 8;
        }
    }
    for (; from != end; ++from) {
        if (*from == '\r' || *from == '\n')
            return from;
    }
    return end;
}

} // namespace

void StringList::split()
{
    m_entries.clear();
    const std::string_view bytes = std::string_view(m_bytes).substr(0, m_bytes.find('\0'));
    const char* const end = bytes.data() + bytes.size();
    const char* start = bytes.data();
    for (;;) {
        const char* const lineEnd = lineEndFrom(start, end);
        if (lineEnd == end)
            break;
        m_entries.emplace_back(start, static_cast<std::size_t>(lineEnd - start));
        start = lineEnd + 1;
        if (*lineEnd == '\r' && start != end && *start == '\n')
            ++start;
    }
    if (start != end)
        m_entries.emplace_back(start, static_cast<std::size_t>(end - start));
}

std::string_view StringList::at(long long index) const
{
    if (index < 0 || static_cast<unsigned long long>(index) >= m_entries.size())
        throw ListIndexError(index);
    return m_entries[static_cast<std::size_t>(index)];
}

} // namespace nuruka
