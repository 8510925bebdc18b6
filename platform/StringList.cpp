#include "StringList.h"

#include "Errors.h"
#include "RereadableFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

namespace nuruka {

namespace {

// The lists are read afresh at every key, so their bytes are looked at sixteen at a time, in the
// compiler's vector type: one instruction a step where the processor has vectors, and plain code
// where it has none. Each line break is marked on its last byte: every LF, and every CR not
// followed by an LF, so that CR LF counts once.
using Block = unsigned char __attribute__((vector_size(16)));
constexpr std::size_t blockSize = sizeof(Block);

Block loadBlock(const char* from)
{
    Block block;
    std::memcpy(&block, from, sizeof block);
    return block;
}

// 0xFF on each byte of the block at `from` that ends a line break, 0 elsewhere. Reads the byte
// after the block too.
Block breakEnds(const char* from)
{
    const Block here = loadBlock(from);
    const Block next = loadBlock(from + 1);
    return reinterpret_cast<Block>((here == '\n') | ((here == '\r') & ~(next == '\n')));
}

// The sum of the block's bytes: pairs of bytes are added into 16-bit lanes, and the lanes of each
// half summed into its top one by the multiplication. Taken by value and read as two 64-bit
// elements, so that the block stays in its register.
std::size_t sumOfBytes(Block block)
{
    using Halves = std::uint64_t __attribute__((vector_size(16)));
    constexpr std::uint64_t evenBytes = 0x00FF00FF00FF00FF;
    constexpr std::uint64_t lanes = 0x0001000100010001;
    const auto halves = reinterpret_cast<Halves>(block);
    std::size_t sum = 0;
    for (const std::uint64_t bytes : { halves[0], halves[1] })
        sum += (((bytes & evenBytes) + ((bytes >> 8) & evenBytes)) * lanes) >> 48;
    return sum;
}

bool endsBreak(std::string_view bytes, std::size_t at)
{
    return bytes[at] == '\n'
        || (bytes[at] == '\r' && (at + 1 == bytes.size() || bytes[at + 1] != '\n'));
}

} // namespace

void StringList::load(RereadableFile& file)
{
    file.read(m_reading);
    m_reading.resize(std::min(m_reading.size(), m_reading.find('\0')));
    // A list as it was at the key before, as most are, is compared rather than counted again.
    if (m_reading == m_bytes)
        return;
    std::swap(m_reading, m_bytes);
    countEntries();
}

void StringList::setText(std::string_view bytes)
{
    m_bytes = bytes.substr(0, bytes.find('\0'));
    countEntries();
}

// Blocks are read while a whole one is left: the byte after the last is the string's terminator.
void StringList::countEntries()
{
    const std::size_t size = m_bytes.size();
    std::size_t breaks = 0;
    std::size_t at = 0;
    m_checkpoints.clear();
    // Each byte of `counts` counts the breaks at its place, so it is emptied before 255, where
    // the breaks so far are known and noted.
    Block counts {};
    int blocksCounted = 0;
    for (; size - at >= blockSize; at += blockSize) {
        if (blocksCounted == 0)
            m_checkpoints.push_back({ at, breaks });
        counts -= breakEnds(&m_bytes[at]);
        if (++blocksCounted == 255) {
            breaks += sumOfBytes(counts);
            counts = Block {};
            blocksCounted = 0;
        }
    }
    breaks += sumOfBytes(counts);
    for (; at < size; ++at)
        breaks += endsBreak(m_bytes, at) ? 1 : 0;
    // Text after the last break is an entry of its own.
    m_count = breaks + (size != 0 && !endsBreak(m_bytes, size - 1) ? 1 : 0);
}

std::size_t StringList::breakEnd(std::size_t from, std::size_t breaks) const
{
    // Blocks are counted a chunk at a time, their counts summed once a chunk, up to the chunk that
    // holds the break; within it the bytes are looked at one by one.
    constexpr std::size_t chunkSize = 8 * blockSize;
    const std::size_t size = m_bytes.size();
    std::size_t at = from;
    for (; size - at >= chunkSize; at += chunkSize) {
        Block counts {};
        for (std::size_t block = 0; block < chunkSize; block += blockSize)
            counts -= breakEnds(&m_bytes[at + block]);
        const std::size_t found = sumOfBytes(counts);
        if (breaks < found)
            break;
        breaks -= found;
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
    std::size_t start = 0;
    if (entry > 0) {
        // The entry begins after break number entry - 1, counted from the last checkpoint before.
        const auto after = std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), entry - 1,
            [](std::size_t breaks, const Checkpoint& checkpoint) {
                return breaks < checkpoint.breaks;
            });
        const Checkpoint from
            = after == m_checkpoints.begin() ? Checkpoint { 0, 0 } : *std::prev(after);
        start = breakEnd(from.at, entry - 1 - from.breaks) + 1;
    }
    std::size_t end = breakEnd(start, 0);
    // A CR LF ends the entry at its CR.
    if (end != m_bytes.size() && m_bytes[end] == '\n' && end > start && m_bytes[end - 1] == '\r')
        --end;
    return std::string_view(m_bytes).substr(start, end - start);
}

} // namespace nuruka
