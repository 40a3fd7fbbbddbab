// Float-to-integer truncation for the kernels' modes, counts and quantisers.
//
// A plain conversion of a float whose truncated value does not fit the integer
// type (a NaN, an infinity, a huge setting or sample) is undefined behaviour.
// These truncate toward zero like the plain conversion wherever it is defined,
// saturate at the type's ends beyond them and give 0 for a NaN.
#pragma once

#include <limits>

template <typename Int> inline Int qmsp_truncate(float x)
{
    using limits = std::numeric_limits<Int>;
    // max() + 1 and min() are powers of two (or 0), exact as floats.
    constexpr float above = float(limits::max() / 2 + 1) * 2.0f;
    constexpr float lowest = float(limits::min());
    if (!(x == x))
        return 0;
    if (x >= above)
        return limits::max();
    if (x <= lowest)
        return limits::min();
    return Int(x);
}
