#pragma once

#include <cstdint>
#include <random>

class TMemo;

// A user typing without mercy: letters, Enter, Backspace, Ctrl+letters that are no menu shortcut
// and input-method commits, mixed at random, each of which must append exactly one sentence.
class KeystrokeMix
{
public:
    explicit KeystrokeMix(std::uint64_t seed)
        : m_random(seed)
    { }

    void typeOne(TMemo& memo);

private:
    std::mt19937_64 m_random;
};
