#include "PositionIndex.h"

namespace nuruka {

void PositionIndex::clear()
{
    m_entries.clear();
    m_stepStart = 0;
    m_step = 0;
}

void PositionIndex::push_back(std::size_t position)
{
    // The new entry comes after the step's start, which never passes the end.
    m_entries.push_back(position - m_step);
}

void PositionIndex::replace(
    std::size_t first, std::size_t last, std::span<const std::size_t> inserted, std::size_t shift)
{
    moveStepTo(last);
    m_entries.replace(first, last - first, inserted);
    m_stepStart = first + inserted.size();
    m_step += shift;
}

void PositionIndex::moveStepTo(std::size_t entry)
{
    if (entry > m_stepStart) {
        add(m_stepStart, entry, m_step);
    } else if (m_stepStart - entry <= size() - m_stepStart) {
        add(entry, m_stepStart, 0 - m_step);
    } else {
        // Taking the step back over more entries than it still has to pass costs more than
        // finishing it.
        add(m_stepStart, size(), m_step);
        m_step = 0;
    }
    m_stepStart = entry;
}

void PositionIndex::add(std::size_t first, std::size_t last, std::size_t amount)
{
    if (amount == 0)
        return;
    for (const std::span<std::size_t> piece : m_entries.pieces(first, last)) {
        for (std::size_t& entry : piece)
            entry += amount;
    }
}

} // namespace nuruka
