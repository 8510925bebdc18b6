#pragma once

#include "GapArray.h"

#include <cstddef>
#include <span>
#include <utility>

namespace nuruka {

// Positions in a text in ascending order, kept true across edits at a cost that follows the edit
// rather than the count of positions. The entries sit in a gap array, so that those an edit removes
// or adds come and go without moving the rest. The shift an edit brings to every later entry is
// held back as one pending step, added to those entries as they are read, and written into them
// only as far as the next edit moves the step's start; edits near one another, as in typing or in
// cutting and pasting near the start of a long text, never touch the entries far from them.
class PositionIndex
{
public:
    PositionIndex() = default;
    // Moved from, an index is left empty; moved onto, it gives the other what it held.
    PositionIndex(PositionIndex&& other) noexcept
        : m_entries(std::move(other.m_entries))
        , m_stepStart(std::exchange(other.m_stepStart, 0))
        , m_step(std::exchange(other.m_step, 0))
    { }
    PositionIndex& operator=(PositionIndex&& other) noexcept
    {
        m_entries = std::move(other.m_entries);
        std::swap(m_stepStart, other.m_stepStart);
        std::swap(m_step, other.m_step);
        return *this;
    }

    std::size_t size() const { return m_entries.size(); }
    std::size_t operator[](std::size_t entry) const
    {
        return m_entries[entry] + (entry >= m_stepStart ? m_step : 0);
    }

    // The first entry for which before(entry) is false, before being true of every entry up to
    // some point and false after it.
    template <typename Before> std::size_t partitionPoint(Before before) const
    {
        std::size_t low = 0;
        std::size_t high = size();
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (before(middle))
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }
    // The first entry not below the position, and the first above it.
    std::size_t lowerBound(std::size_t position) const
    {
        return partitionPoint([&](std::size_t entry) { return (*this)[entry] < position; });
    }
    std::size_t upperBound(std::size_t position) const
    {
        return partitionPoint([&](std::size_t entry) { return (*this)[entry] <= position; });
    }

    void clear();
    // The position is not below any entry.
    void push_back(std::size_t position);
    // The entries in [first, last) give way to inserted, and those after them move by shift
    // (modulo 2^64, so that a shift back is the sum that wraps round to it).
    void replace(std::size_t first, std::size_t last, std::span<const std::size_t> inserted,
        std::size_t shift);

private:
    void moveStepTo(std::size_t entry);
    void add(std::size_t first, std::size_t last, std::size_t amount);

    GapArray<std::size_t> m_entries;
    // The entries from m_stepStart on stand m_step short of the positions they hold.
    std::size_t m_stepStart = 0;
    std::size_t m_step = 0;
};

} // namespace nuruka
