#include "qmsp_platform.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

// The library never changes the floating-point environment: subnormals must
// survive arithmetic, or the filters' own denormal protection is untested.
TEST(Platform, SubnormalsAreNotFlushed)
{
    volatile float tiny = std::numeric_limits<float>::min();
    volatile float half = tiny * 0.5f;
    EXPECT_EQ(std::fpclassify(half), FP_SUBNORMAL);
}

TEST(Platform, MultiplyAddIsNotContracted)
{
    // a*b is 1 - 2^-60, which rounds to 1 in double; a fused multiply-add
    // would keep it and give -2^-60 instead of 0.
    volatile double a = 1.0 + 0x1p-30, b = 1.0 - 0x1p-30, c = -1.0;
    double r = a * b + c;
    EXPECT_EQ(r, 0.0);
}
