// Filterpod: a four-pole ladder low-pass and a cookbook low-pass biquad run in
// parallel on the same input and summed, scaled by 0.707.
//
// Both halves are C-style kernels (qmsp_ladder, qmsp_biquad) that take their
// sample period from qmsp_globals. This filter computes their coefficients inside
// a qmsp_rate_scope of its own rate (44100 Hz until set_sample_rate), so that
// instances at different rates in one process keep their own tuning; it still
// writes the process-wide record when it is given a rate, for other users of the
// kernels.
//   cutoff     Hz, the same for both kernels.
//   resonance  0..1: the ladder gets 9.2 r + 0.5 (res' = 3.68 r + 0.2), the
//              biquad Q = 20 r + 0.5. At r = 0 the biquad is a Q 0.5 low-pass.
// The ladder computes in double, the biquad and the sum in single precision.
// Quirk kept: set_sample_rate retunes both kernels but does not clear their state.
#pragma once

#include "qmsp_biquad.h"
#include "qmsp_block.h"
#include "qmsp_ladder.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class qmsp_filterpod : public qmsp_filter
{
  public:
    // Both kernels tuned to the inherited default cutoff and resonance; the owner
    // sets its own before the first sample.
    qmsp_filterpod();
    ~qmsp_filterpod() override;
    qmsp_filterpod(const qmsp_filterpod&) = delete;
    qmsp_filterpod& operator=(const qmsp_filterpod&) = delete;

    void reset() override;
    // Stores the rate in the block's fields and in qmsp_globals, then retunes both
    // kernels for it.
    void set_sample_rate(float rate) override;
    float process(float x) override;
    void update_coefficients() override;

    qmsp_ladder ladder;
    qmsp_biquad biquad;
};

inline float qmsp_filterpod::process(float x)
{
    const float b = qmsp_biquad_tick(&biquad, x);
    const float a = qmsp_ladder_tick(&ladder, x);
    return (a + b) * 0.707f;
}

// Two filterpods stepped together, the left in the low lane and the right in the
// high lane of SSE2 registers: the engine runs a left and a right filter of one
// stage on the same samples, and their two recursions are independent. Each lane
// performs the scalar step's operations in the same order and precision (a
// packed IEEE operation rounds each lane as the scalar one does), so both
// filters' outputs and states are theirs to the bit; process() above stays the
// reference. The pair holds both filters' state and coefficients for a run of
// samples in which no setter is called, and store() writes the state back.
// left and right are two different filters.
#if defined(__SSE2__)
class qmsp_filterpod_pair
{
  public:
    qmsp_filterpod_pair(qmsp_filterpod& left, qmsp_filterpod& right);
    // Lanes 0 and 1 of x are the left and right inputs, lanes 2 and 3 zero; returns
    // the two outputs in lanes 0 and 1, zeros above.
    __m128 process(__m128 x);
    // The same on two floats, each replaced by its filter's output.
    void process(float& l, float& r);
    // This pair and then `next` on the same two floats, as process(l, r) followed by
    // next.process(l, r): this pair's outputs reach next in registers.
    void process_into(qmsp_filterpod_pair& next, float& l, float& r);
    // Both filters' poles, offsets, histories and last outputs, as their own steps
    // would have left them.
    void store();

  private:
    // Two floats into lanes 0 and 1, zeros above; and the two lanes back.
    static __m128 lanes(float l, float r) { return _mm_unpacklo_ps(_mm_set_ss(l), _mm_set_ss(r)); }
    static void split(__m128 v, float& l, float& r)
    {
        l = _mm_cvtss_f32(v);
        r = _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
    }
    static void split(__m128d v, double& l, double& r)
    {
        _mm_storel_pd(&l, v);
        _mm_storeh_pd(&r, v);
    }

    qmsp_filterpod& left;
    qmsp_filterpod& right;
    // Ladder: the poles, their coefficients and each record's alternating offset.
    __m128d in1, in2, in3, in4, out1, out2, out3, out4;
    __m128d fb, drive, pole_gain, one_minus_f, offset;
    // Biquad: the direct-form-I history and the step's products, lanes 2 and 3 zero.
    // last is the last output, apart from y1: a retune may have rewritten y1
    // since (qmsp_df1_history.h), and a run of no samples keeps the record's.
    __m128 x1, x2, y1, y2, last;
    __m128 b0, b1, b2, a1, a2;
};

inline __m128 qmsp_filterpod_pair::process(__m128 x)
{
    // Biquad, as qmsp_biquad_tick:
    // y = ((b0 i) x + (b1 i) x1) + (b2 i) x2 - (a1 i) y1 - (i a2) y2.
    __m128 y = _mm_add_ps(_mm_mul_ps(b0, x), _mm_mul_ps(b1, x1));
    y = _mm_add_ps(y, _mm_mul_ps(b2, x2));
    y = _mm_sub_ps(y, _mm_mul_ps(a1, y1));
    y = _mm_sub_ps(y, _mm_mul_ps(a2, y2));
    // As qmsp_flush_subnormal: all exponent bits clear gives +0.
    const __m128i exponent = _mm_and_si128(_mm_castps_si128(y), _mm_set1_epi32(0x7f800000));
    y = _mm_andnot_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(exponent, _mm_setzero_si128())), y);
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    last = y;

    // Ladder, as qmsp_ladder_tick. max(lo, v) is v < lo ? lo : v and min(hi, v) is
    // v > hi ? hi : v: a NaN passes both, as it passes the scalar clip.
    const __m128d in = _mm_cvtps_pd(x);
    __m128d v = _mm_add_pd(_mm_sub_pd(in, _mm_mul_pd(fb, out4)), _mm_mul_pd(drive, in));
    v = _mm_min_pd(_mm_set1_pd(0.99), _mm_max_pd(_mm_set1_pd(-0.99), v));
    v = _mm_add_pd(v, offset);
    offset = _mm_xor_pd(offset, _mm_set1_pd(-0.0)); // the sign flips on every tick
    const __m128d p = _mm_mul_pd(pole_gain, v);
    const __m128d k = _mm_set1_pd(0.3);
    out1 = _mm_add_pd(_mm_mul_pd(out1, one_minus_f), _mm_add_pd(_mm_mul_pd(in1, k), p));
    in1 = p;
    out2 = _mm_add_pd(_mm_mul_pd(out2, one_minus_f), _mm_add_pd(_mm_mul_pd(in2, k), out1));
    in2 = out1;
    out3 = _mm_add_pd(_mm_mul_pd(out3, one_minus_f), _mm_add_pd(_mm_mul_pd(in3, k), out2));
    in3 = out2;
    out4 = _mm_add_pd(_mm_mul_pd(out4, one_minus_f), _mm_add_pd(_mm_mul_pd(in4, k), out3));
    in4 = out3;
    const __m128 a = _mm_cvtpd_ps(out4);

    // (a + b) 0.707, as process().
    return _mm_mul_ps(_mm_add_ps(a, y), _mm_set1_ps(0.707f));
}

inline void qmsp_filterpod_pair::process(float& l, float& r)
{
    split(process(lanes(l, r)), l, r);
}

inline void qmsp_filterpod_pair::process_into(qmsp_filterpod_pair& next, float& l, float& r)
{
    // process() leaves lanes 2 and 3 zero, as next.process expects of its input.
    split(next.process(process(lanes(l, r))), l, r);
}
#else
// Without SSE2, each filter's own step.
class qmsp_filterpod_pair
{
  public:
    qmsp_filterpod_pair(qmsp_filterpod& left, qmsp_filterpod& right) : left(left), right(right) {}
    void process(float& l, float& r)
    {
        l = left.qmsp_filterpod::process(l);
        r = right.qmsp_filterpod::process(r);
    }
    void process_into(qmsp_filterpod_pair& next, float& l, float& r)
    {
        process(l, r);
        next.process(l, r);
    }
    void store() {}

  private:
    qmsp_filterpod& left;
    qmsp_filterpod& right;
};
#endif

// Runs count samples of left on l and of right on r, in place, as count calls of
// each one's process would.
void qmsp_filterpod_process_pair(qmsp_filterpod& left, qmsp_filterpod& right, float* __restrict l,
                                 float* __restrict r, int32_t count);
