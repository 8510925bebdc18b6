#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace nuruka {

// An array of plain values in one block of memory that grows through realloc: the C library moves
// a large block's pages to a larger place instead of copying them (glibc remaps the blocks it maps
// apart), so that a text of tens of megabytes, or its index of lines, never stalls a keystroke by
// being copied whole, as a string's or a vector's growth would.
template <typename T> class GrowingArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    GrowingArray() = default;
    ~GrowingArray() { std::free(m_values); }
    GrowingArray(const GrowingArray&) = delete;
    GrowingArray& operator=(const GrowingArray&) = delete;
    GrowingArray(GrowingArray&& other) noexcept
        : m_values(std::exchange(other.m_values, nullptr))
        , m_size(std::exchange(other.m_size, 0))
        , m_capacity(std::exchange(other.m_capacity, 0))
    { }
    GrowingArray& operator=(GrowingArray&& other) noexcept
    {
        std::swap(m_values, other.m_values);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }

    std::span<const T> values() const { return { m_values, m_size }; }
    const T* begin() const { return m_values; }
    const T* end() const { return m_values + m_size; }
    T* begin() { return m_values; }
    T* end() { return m_values + m_size; }
    std::size_t size() const { return m_size; }
    const T& operator[](std::size_t index) const { return m_values[index]; }
    T& operator[](std::size_t index) { return m_values[index]; }

    void assign(std::span<const T> values)
    {
        m_size = 0;
        replace(0, 0, values);
    }

    void push_back(T value)
    {
        reserve(m_size + 1);
        m_values[m_size++] = value;
    }

    // Room for count more values after the last, to be written in place and then taken in by
    // extend, so that what is made piece by piece is not first made elsewhere and copied.
    T* roomAtEnd(std::size_t count)
    {
        reserve(m_size + count);
        return m_values + m_size;
    }
    void extend(std::size_t count) { m_size += count; }

    // The values after the replaced range move by the change in count; the rest stay.
    void replace(std::size_t position, std::size_t count, std::span<const T> values)
    {
        const std::size_t size = m_size - count + values.size();
        reserve(size);
        const std::size_t tail = m_size - position - count;
        if (tail > 0)
            std::memmove(
                m_values + position + values.size(), m_values + position + count, tail * sizeof(T));
        if (!values.empty())
            std::memcpy(m_values + position, values.data(), values.size() * sizeof(T));
        m_size = size;
    }

private:
    void reserve(std::size_t capacity)
    {
        if (capacity <= m_capacity)
            return;
        // Doubling keeps the moves few while the text grows a sentence at a time.
        const std::size_t grown = std::max({ capacity, m_capacity * 2, std::size_t { 64 } });
        void* values = std::realloc(m_values, grown * sizeof(T));
        if (!values)
            throw std::bad_alloc();
        m_values = static_cast<T*>(values);
        m_capacity = grown;
    }

    T* m_values = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace nuruka
