// Creakbox: a resonant low-pass whose per-sample core runs in x87 extended
// precision (80-bit long double, 64-bit mantissa).
//
// The core is a ladder of four leaky stages around an output integrator: with
// q = 1 - k and F the normalized cutoff, each of a, b, c, d and the feedback
// state S1 is the previous value times (1 - q F), and S0 integrates F times
// their sum. At DC the integrator settles where its input vanishes, so the DC
// gain is exactly 1 at every cutoff and resonance. k rises with the resonance;
// its compensation terms come from the cutoff in Hz measured against a fixed
// 44100 Hz, whatever the actual rate.
// The normalized cutoff f = cutoff * sample_period is warped by
// W(F) = sin(h sin(h sin(h sin(h F)))), h = pi/2, read from a 65-entry table
// with linear interpolation; tick_direct evaluates W itself. The filter computes
// the clamps, the warp and k once per change of cutoff or resonance, in the same
// precision and order as tick does per sample, so its output is tick's to the bit.
//   cutoff     Hz; the core clamps f to 0.01..0.7 (about 441 Hz and up at 44.1 kHz).
//   resonance  0..1 (clamped in the core).
// Denormals: 1e-12 is added to every input sample; in extended precision the
// state never comes near the subnormal range.
//
// Quirks kept on purpose: the normalized cutoff is written only by set_cutoff,
// so a rate change keeps the old one until the next set_cutoff; S2 is written
// and never read, S3 to S5 are only ever cleared.
// NaN: the clamps are written so that a NaN cutoff or resonance lands on the
// lower bound; a plain max/min lets it through to the float-to-int conversion
// of the table index and a read far outside the table.
#pragma once

#include "qmsp_block.h"

#include <cstdint>

// W(k/64) for k = 0..64, computed in double.
extern double creakbox_warp_table[65];

// Fills creakbox_warp_table. The table is process-wide and built once, when the
// module loads or by an earlier first call (a thread-safe function-local static);
// later calls, such as every construction's, only return.
void build_creakbox_warp_table();

struct creakbox_ladder
{
    // S0 the output integrator, S1 the feedback state, S2 written and never read,
    // S3..S5 only cleared.
    long double s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0;

    // What the step needs of the cutoff and the resonance: F, the normalized cutoff
    // clamped to the core's range, and q = 1 - k, the feedback factor.
    struct tuning
    {
        long double F, q;
    };

    void reset() { s0 = s1 = s2 = s3 = s4 = s5 = 0; }
    // f normalized cutoff, r resonance, x input, cutoff_hz the cutoff in Hz.
    long double tick(long double f, long double r, long double x, long double cutoff_hz);
    // The same step with the warp evaluated directly, without the table.
    long double tick_direct(long double f, long double r, long double x, long double cutoff_hz);

    // The tuning tick computes from its arguments, warp from the table. It depends on
    // the arguments alone, so a caller whose cutoff and resonance change only now
    // and then computes it once per change and steps with it.
    static tuning tune(long double f, long double r, long double cutoff_hz);
    // One sample with a tuning computed ahead, on this ladder's S0, S1 and S2: the
    // same result as tick.
    long double step(tuning t, long double x);
    // The step on S0 and S1 held by the caller, so that a loop keeps them in
    // registers for a run of samples instead of storing and loading 80-bit values
    // every sample. S2, which nothing reads, is formed only when the caller asks for
    // it (step() does; a paired run only on its last sample). The new S1, S2 F + d
    // with S2 = q (-d), is formed as d - (q d) F, the same number (a negation is
    // exact and rounding to nearest is symmetric).
    static long double step_held(long double& S0, long double& S1, long double F, long double q,
                                 long double x, long double* S2 = nullptr);

  private:
    // q from the clamped cutoff and resonance, the warp g and cn, as both ticks do it.
    static long double feedback(long double F, long double R, double g, long double cn,
                                long double k_scale_low);
};

class qmsp_filter_creakbox : public qmsp_filter
{
  public:
    qmsp_filter_creakbox();

    void reset() override { core.reset(); }
    float process(float x) override;
    // Compare-and-store of the cutoff, then normalized_cutoff = hz * sample_period
    // in every case; the core's tuning follows both.
    void set_cutoff(float hz) override;
    // The core's tuning from the normalized cutoff, the resonance and the cutoff in
    // Hz. Called by every setter that changes one of them, so that the sample loop
    // does none of this work; cutoff, resonance and normalized_cutoff are therefore
    // written through the setters only.
    void update_coefficients() override;

    creakbox_ladder core;
    float normalized_cutoff = 0.0f; // cutoff * sample_period, written only by set_cutoff
    float input_offset = 1e-12f;    // added to every input sample
    // The tuning for the current settings, as tick would compute it every sample;
    // F is stored as the float it is (a clamp of a float to float bounds).
    float core_cutoff = 0.0f;
    long double core_feedback = 0;
};

// Runs count samples of left on l and of right on r, in place, as count calls of
// each one's process would, leaving the same outputs and state. Two filters whose
// settings do not change during the run, such as the left and the right filter of
// one stage between two control ticks: both keep their state in x87 registers for
// the run, and their two independent recursions overlap in the pipeline.
void qmsp_filter_creakbox_process_pair(qmsp_filter_creakbox& left, qmsp_filter_creakbox& right,
                                       float* __restrict l, float* __restrict r, int32_t count);

// Small extended-precision building blocks on the same kind of state.
struct creakbox_pole_state
{
    long double s = 0;
};
struct creakbox_svf_state
{
    long double high = 0, band = 0, low = 0;
};
struct creakbox_highpass3_state
{
    long double l1 = 0, l2 = 0, l3 = 0;
};
void creakbox_pole_reset(creakbox_pole_state* state);
// s += (x - s) g; returns s.
long double creakbox_pole_tick(creakbox_pole_state* state, long double g, long double x);
// A Chamberlin step; returns the new band clamped to -1..1 (the stored band is not).
long double creakbox_svf_step(creakbox_svf_state* state, long double f, long double r,
                              long double x);
// Three one-pole high-passes in series; returns the last clamped to -1..1.
long double creakbox_highpass3_tick(creakbox_highpass3_state* state, long double f, long double x);

// --- Per-sample core ---------------------------------------------------------------

namespace creakbox_detail
{
// Clamps written so that a NaN fails the first test and lands on the lower bound.
inline long double clamp(long double v, long double lo, long double hi)
{
    v = v >= lo ? v : lo;
    return v <= hi ? v : hi;
}
constexpr long double kMinCutoff = 0.01f;
constexpr long double kMaxCutoff = 0.7f;
constexpr long double kLowCutoff = 0.05f;
} // namespace creakbox_detail

inline long double creakbox_ladder::feedback(long double F, long double R, double g, long double cn,
                                             long double k_scale_low)
{
    long double k = 1.01f * ((0.023f + 0.42f * cn) * g + R * (0.965f - 0.975f * cn));
    if (F < creakbox_detail::kLowCutoff)
        k = k * k_scale_low;
    return 1 - k;
}

inline creakbox_ladder::tuning creakbox_ladder::tune(long double f, long double r,
                                                     long double cutoff_hz)
{
    using namespace creakbox_detail;
    const long double F = clamp(f, kMinCutoff, kMaxCutoff);
    // F <= 0.7 keeps i <= 44: the table's upper part is never read.
    const double D = double(F);
    const int i = int(64.0 * D);
    const double g = creakbox_warp_table[i] +
                     (64.0 * D - i) * (creakbox_warp_table[i + 1] - creakbox_warp_table[i]);
    const long double R = clamp(r, 0, 1);
    const long double cn = cutoff_hz * 2.26757365e-05f;
    return {F, feedback(F, R, g, cn, 2 * F + 0.9f)};
}

inline long double creakbox_ladder::step_held(long double& S0, long double& S1, long double F,
                                              long double q, long double x, long double* S2)
{
    // u = x - q S1 - S0; a = F u + S1; b, c, d each the previous minus q F times it;
    // S2 = q (-d); S1 = S2 F + d; S0 = S0 + F (a + b + c + d + S1), summed left to
    // right. The sum is gathered as each term appears, so that few values are live
    // at once on the eight-register x87 stack.
    const long double a = F * ((x - q * S1) - S0) + S1;
    long double sum = F * a + S0;
    const long double b = a - (q * a) * F;
    sum = sum + F * b;
    const long double c = b - (q * b) * F;
    sum = sum + F * c;
    const long double d = c - F * (q * c);
    sum = sum + F * d;
    if (S2)
        *S2 = q * -d;
    S1 = d - (q * d) * F;
    S0 = sum + F * S1;
    return S0;
}

inline long double creakbox_ladder::step(tuning t, long double x)
{
    return step_held(s0, s1, t.F, t.q, x, &s2);
}

inline long double creakbox_ladder::tick(long double f, long double r, long double x,
                                         long double cutoff_hz)
{
    return step(tune(f, r, cutoff_hz), x);
}

inline float qmsp_filter_creakbox::process(float x)
{
    const float in = x + input_offset;
    // F and q are read from memory on every call (they change only between runs):
    // a compiler that keeps them in registers across the engine's loop over four
    // filters pins all of the x87's eight, and the core's values then spill to the
    // stack through 80-bit stores, the slowest operation in the loop.
    const float F = *static_cast<const volatile float*>(&core_cutoff);
    const long double q = *static_cast<const volatile long double*>(&core_feedback);
    return float(core.step({F, q}, in));
}
