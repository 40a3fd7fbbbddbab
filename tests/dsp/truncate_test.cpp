/*
 * Runs qmsp_truncate from float to three integer types over tables of inputs and expected results.
 * The tables concentrate on the ends of each range, where a plain cast of a value that does not
 * fit would be undefined behaviour.
 */
#include "qmsp_truncate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{

// Truncation toward zero where the value fits, the type's ends beyond it, 0 for NaN.
template <typename Int> struct TruncateCase
{
    float x;
    Int expected;
};

constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr uint64_t kMaxU64 = std::numeric_limits<uint64_t>::max();

// 2147483648 is 2^31, one past the maximum, so it saturates, while -2^31 fits exactly. 2147483520
// is the largest float below 2^31 and must come through unchanged.
const TruncateCase<int32_t> kInt32Cases[] = {
    {3.9f, 3},
    {-3.9f, -3},
    {-0.0f, 0},
    {NAN, 0},
    {INFINITY, kMax32},
    {-INFINITY, kMin32},
    {2147483648.0f, kMax32},
    {-2147483648.0f, kMin32},
    {2147483520.0f, 2147483520},
    {-1e20f, kMin32},
};
// As a float, 9.2233720e18 rounds to 2^63, just past the maximum; its negative is exactly the
// minimum.
const TruncateCase<int64_t> kInt64Cases[] = {
    {8388607.5f, 8388607},
    {-1099511627776.0f, -1099511627776},
    {NAN, 0},
    {9.2233720e18f, kMax64},
    {-9.2233720e18f, kMin64},
    {1e30f, kMax64},
    {-INFINITY, kMin64},
};
// Negative inputs end at 0, and 1.8446744e19 rounds to 2^64, one past the maximum.
const TruncateCase<uint64_t> kUInt64Cases[] = {
    {441.0f, 441}, {-0.5f, 0}, {-7.0f, 0}, {NAN, 0}, {1.8446744e19f, kMaxU64}, {INFINITY, kMaxU64},
};

} // namespace

TEST(Truncate, TruncatesTowardZeroAndSaturatesBeyondTheRange)
{
    for (const auto& c : kInt32Cases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(qmsp_truncate<int32_t>(c.x), c.expected);
    }
    for (const auto& c : kInt64Cases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(qmsp_truncate<int64_t>(c.x), c.expected);
    }
    for (const auto& c : kUInt64Cases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(qmsp_truncate<uint64_t>(c.x), c.expected);
    }
}
