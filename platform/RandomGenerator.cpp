/*
 * Draws list indices from one engine, whose sequence starts over at each seeding.
 */
#include "RandomGenerator.h"

#include <chrono>

namespace nuruka {

void RandomGenerator::randomize()
{
    m_engine.seed(static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

std::size_t RandomGenerator::next(std::size_t count)
{
    // For 0, count - 1 would wrap to the largest size_t.
    if (count == 0)
        return 0;
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_engine);
}

RandomGenerator& RandomGenerator::global()
{
    static RandomGenerator generator;
    return generator;
}

} // namespace nuruka
