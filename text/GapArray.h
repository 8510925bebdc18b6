#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace nuruka {

// An array of plain values with a gap where the last change was made: a change moves only the
// values between the gap and itself, so that edits near one another cost the size of the edit, not
// of the array. The block grows through realloc, which moves a large block's pages to a larger
// place instead of copying them (glibc remaps the blocks it maps apart), so that a text of tens of
// megabytes, or its index of lines, never stalls a keystroke by being copied whole.
template <typename T> class GapArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    GapArray() = default;
    ~GapArray() { std::free(m_values); }
    GapArray(const GapArray&) = delete;
    GapArray& operator=(const GapArray&) = delete;
    GapArray(GapArray&& other) noexcept
        : m_values(std::exchange(other.m_values, nullptr))
        , m_capacity(std::exchange(other.m_capacity, 0))
        , m_gapStart(std::exchange(other.m_gapStart, 0))
        , m_gapLength(std::exchange(other.m_gapLength, 0))
    { }
    GapArray& operator=(GapArray&& other) noexcept
    {
        std::swap(m_values, other.m_values);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_gapStart, other.m_gapStart);
        std::swap(m_gapLength, other.m_gapLength);
        return *this;
    }

    std::size_t size() const { return m_capacity - m_gapLength; }
    const T& operator[](std::size_t index) const { return m_values[stored(index)]; }

    // The values of [from, to) where they lie: those before the gap, then those after it.
    std::array<std::span<const T>, 2> pieces(std::size_t from, std::size_t to) const
    {
        const std::size_t split = std::clamp(m_gapStart, from, to);
        return { std::span<const T>(m_values + from, split - from),
            std::span<const T>(m_values + split + m_gapLength, to - split) };
    }
    std::array<std::span<T>, 2> pieces(std::size_t from, std::size_t to)
    {
        const std::size_t split = std::clamp(m_gapStart, from, to);
        return { std::span<T>(m_values + from, split - from),
            std::span<T>(m_values + split + m_gapLength, to - split) };
    }

    // Every value in one piece, the gap moved past the last.
    std::span<const T> contiguous()
    {
        moveGapTo(size());
        return { m_values, size() };
    }

    void clear()
    {
        m_gapStart = 0;
        m_gapLength = m_capacity;
    }

    void push_back(T value) { replace(size(), 0, { &value, 1 }); }

    // Room for count more values after the last, to be written in place and then taken in by
    // extend, so that what is made piece by piece is not first made elsewhere and copied.
    T* roomAtEnd(std::size_t count)
    {
        moveGapTo(size());
        makeRoom(count);
        return m_values + m_gapStart;
    }
    // Takes in count values written in the room at the end, and returns them.
    std::span<const T> extend(std::size_t count)
    {
        m_gapStart += count;
        m_gapLength -= count;
        return { m_values + m_gapStart - count, count };
    }

    // The values after the replaced range move by the change in count; the rest stay.
    void replace(std::size_t position, std::size_t count, std::span<const T> values)
    {
        // Nothing to replace leaves the gap where it is, away from an edit that changed nothing
        // here, as a line index does for a character typed.
        if (count == 0 && values.empty())
            return;
        // Room is made first, so that running out of memory changes nothing.
        makeRoom(values.size() > count ? values.size() - count : 0);
        // With the gap brought within the removed values, they join it without moving.
        if (m_gapStart < position)
            moveGapTo(position);
        else if (m_gapStart > position + count)
            moveGapTo(position + count);
        m_gapStart = position;
        m_gapLength += count;
        if (!values.empty())
            std::memcpy(m_values + m_gapStart, values.data(), values.size() * sizeof(T));
        m_gapStart += values.size();
        m_gapLength -= values.size();
    }

private:
    std::size_t stored(std::size_t index) const
    {
        return index < m_gapStart ? index : index + m_gapLength;
    }

    // The values after the gap move through it, so that the gap is left at position.
    void moveGapTo(std::size_t position)
    {
        if (m_gapLength > 0 && position != m_gapStart) {
            trimGapAtEnd();
            if (position < m_gapStart)
                std::memmove(m_values + position + m_gapLength, m_values + position,
                    (m_gapStart - position) * sizeof(T));
            else
                std::memmove(m_values + m_gapStart, m_values + m_gapStart + m_gapLength,
                    (position - m_gapStart) * sizeof(T));
        }
        m_gapStart = position;
    }

    // Room beyond the values that stays in the gap wherever it moves: enough that growing is rare,
    // and little enough that the pages the gap sweeps as it moves stay few.
    static std::size_t slack(std::size_t size) { return std::max(size / 64, std::size_t { 64 }); }

    void makeRoom(std::size_t count)
    {
        if (count <= m_gapLength)
            return;
        // Room at the end is touched only as it is written, so there the block doubles, which keeps
        // the moves few while a text is read in or grows a sentence at a time.
        const std::size_t needed = size() + count;
        const bool atEnd = m_gapStart + m_gapLength == m_capacity;
        resize(atEnd ? std::max({ needed, m_capacity * 2, std::size_t { 64 } })
                     : needed + slack(needed));
    }

    // A gap left large at the end is cut to the slack before it moves away: the values after it
    // would touch every page of it on their way.
    void trimGapAtEnd()
    {
        if (m_gapStart + m_gapLength == m_capacity && m_gapLength > 2 * slack(size()))
            resize(size() + slack(size()));
    }

    // Reallocates the block, the values after the gap kept at its end; a block only shrinks by
    // a gap at its end.
    void resize(std::size_t capacity)
    {
        const std::size_t size = this->size();
        const std::size_t after = m_capacity - m_gapStart - m_gapLength;
        void* values = std::realloc(m_values, capacity * sizeof(T));
        if (!values) {
            if (capacity < m_capacity)
                return; // The block stays as large as it was.
            throw std::bad_alloc();
        }
        m_values = static_cast<T*>(values);
        if (after > 0)
            std::memmove(
                m_values + capacity - after, m_values + m_capacity - after, after * sizeof(T));
        m_capacity = capacity;
        m_gapLength = capacity - size;
    }

    T* m_values = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_gapStart = 0;
    std::size_t m_gapLength = 0;
};

} // namespace nuruka
