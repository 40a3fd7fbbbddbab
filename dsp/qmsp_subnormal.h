// Subnormal flushing for filter and follower outputs that feed back into state.
#pragma once

#include <cstdint>
#include <cstring>

// A value whose exponent bits are all clear (zero or subnormal) becomes exactly
// 0, so a settled recursion never runs on denormals.
inline float qmsp_flush_subnormal(float y)
{
    uint32_t bits;
    std::memcpy(&bits, &y, sizeof bits);
    return (bits & 0x7f800000u) == 0 ? 0.0f : y;
}
