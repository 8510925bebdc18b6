#pragma once

#include <cstdint>
#include <random>

namespace nuruka {

// The program-wide source of uniformly distributed integers. Only the main window's creation
// seeds it from the clock; tests seed it themselves.
class RandomGenerator
{
public:
    void randomize();
    void seed(std::uint64_t value) { m_engine.seed(value); }
    // Uniform in 0 .. count - 1; a count of 0 gives 0.
    std::size_t next(std::size_t count);

    static RandomGenerator& global();

private:
    std::mt19937_64 m_engine;
};

} // namespace nuruka
