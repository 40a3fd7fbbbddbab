// Creakbox: a resonant low-pass whose per-sample core runs in x87 extended
// precision (80-bit long double, 64-bit mantissa).
//
// The core is a ladder of four leaky stages around an output integrator: with
// q = 1 - k and F the normalized cutoff, each of a, b, c, d and the feedback
// state S1 is the previous value times (1 - q F), and S0 integrates F times
// their sum. At DC the integrator settles where its input vanishes, so the DC
// gain is exactly 1 at every cutoff and resonance. k rises with the resonance;
// its compensation terms are computed each sample from the cutoff in Hz
// measured against a fixed 44100 Hz, whatever the actual rate.
// The normalized cutoff f = cutoff * sample_period is warped by
// W(F) = sin(h sin(h sin(h sin(h F)))), h = pi/2, read from a 65-entry table
// with linear interpolation; tick_direct evaluates W itself.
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

    void reset() { s0 = s1 = s2 = s3 = s4 = s5 = 0; }
    // f normalized cutoff, r resonance, x input, cutoff_hz the cutoff in Hz.
    long double tick(long double f, long double r, long double x, long double cutoff_hz);
    // The same step with the warp evaluated directly, without the table.
    long double tick_direct(long double f, long double r, long double x, long double cutoff_hz);

  private:
    // The shared part of both ticks once the warp g and cn are known.
    long double step(long double F, long double R, long double x, double g, long double cn,
                     long double k_scale_low);
};

class qmsp_filter_creakbox : public qmsp_filter
{
  public:
    qmsp_filter_creakbox();

    void reset() override { core.reset(); }
    float process(float x) override;
    // Compare-and-store of the cutoff, then normalized_cutoff = hz * sample_period
    // in every case.
    void set_cutoff(float hz) override;

    creakbox_ladder core;
    float normalized_cutoff = 0.0f; // cutoff * sample_period, written only by set_cutoff
    float input_offset = 1e-12f;    // added to every input sample
};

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

inline long double creakbox_ladder::step(long double F, long double R, long double x, double g,
                                         long double cn, long double k_scale_low)
{
    long double k = 1.01f * ((0.023f + 0.42f * cn) * g + R * (0.965f - 0.975f * cn));
    if (F < creakbox_detail::kLowCutoff)
        k = k * k_scale_low;
    const long double q = 1 - k;

    const long double u = x - q * s1 - s0;
    const long double a = F * u + s1;
    const long double b = a - (q * a) * F;
    const long double c = b - (q * b) * F;
    const long double d = c - F * (q * c);
    s2 = q * -d;
    s1 = s2 * F + d;
    s0 = ((((F * a + s0) + F * b) + F * c) + F * d) + F * s1;
    return s0;
}

inline long double creakbox_ladder::tick(long double f, long double r, long double x,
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
    return step(F, R, x, g, cn, 2 * F + 0.9f);
}

inline float qmsp_filter_creakbox::process(float x)
{
    const float in = x + input_offset;
    return float(core.tick(normalized_cutoff, resonance, in, cutoff));
}
