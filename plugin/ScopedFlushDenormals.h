// ScopedFlushDenormals: flush-to-zero and denormals-are-zero for one scope.
//
// Hosts differ in the floating-point mode they run plug-ins in. Without these two
// bits a decaying recursion spends its last stretch in subnormal numbers, each
// operation on them many times slower than on normal ones, and the same settings
// sound different in the last bits from host to host. The audio callback therefore
// sets both for its own duration and puts back the host's whole control and status
// register, exactly as it found it, when the scope ends.
//
// The SSE register governs float and double arithmetic only. The x87 unit, where
// the "3 pole LP" ladder runs in extended precision, has no such mode; that ladder
// stays clear of subnormals by its own input offset and the extended exponent range.
#pragma once

#include <xmmintrin.h>

namespace Steinberg
{
namespace Vst
{

class ScopedFlushDenormals
{
  public:
    static constexpr unsigned int kFlushToZero = 0x8000;      // MXCSR bit 15
    static constexpr unsigned int kDenormalsAreZero = 0x0040; // MXCSR bit 6

    ScopedFlushDenormals() : hostMode(_mm_getcsr())
    {
        _mm_setcsr(hostMode | kFlushToZero | kDenormalsAreZero);
    }
    ~ScopedFlushDenormals() { _mm_setcsr(hostMode); }

    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

  private:
    const unsigned int hostMode;
};

} // namespace Vst
} // namespace Steinberg
