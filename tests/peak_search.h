// For the tests that drive a filter or the engine through seeded random use and look for
// the largest value it reaches: a seeded draw, and a maximum that a NaN cannot slip
// past. Shared by the test folders (included by path).
#pragma once

#include <cstdint>

// The larger of the two; a NaN, once seen, stays (std::fmax would drop it).
inline double larger(double a, double b)
{
    return b > a || b != b ? b : a;
}

// The next draw from [0, 1) of a linear congruential sequence, advancing seed: the same
// draws on every machine, unlike the standard library's distributions.
inline double uniform(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1 << 24);
}
