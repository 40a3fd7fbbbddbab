// Assumptions about the target's arithmetic that the DSP library depends on.
#pragma once

#include <cfloat>
#include <limits>

// The "3 pole LP" ladder computes in the x87 80-bit extended format; its
// stability and its sound depend on the 64-bit mantissa.
static_assert(std::numeric_limits<long double>::digits == 64 && LDBL_MAX_EXP == 16384,
              "long double must be the 80-bit x87 extended format");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "float and double must be IEEE 754 binary32 and binary64");
