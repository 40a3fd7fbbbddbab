#include "qmsp_filter_creakbox.h"

#include <cmath>

double creakbox_warp_table[65];

namespace
{
constexpr double kHalfPi = M_PI / 2.0;

double warp(double x)
{
    return std::sin(kHalfPi * std::sin(kHalfPi * std::sin(kHalfPi * std::sin(x))));
}

bool fill_warp_table()
{
    for (int k = 0; k <= 64; ++k)
        creakbox_warp_table[k] = warp(kHalfPi * (k / 64.0));
    return true;
}

long double clamp_unit(long double v)
{
    return v < -1 ? -1 : (v > 1 ? 1 : v);
}
} // namespace

void build_creakbox_warp_table()
{
    // Every instance needs the same values; building them once keeps later
    // constructions from writing a table that other audio threads are reading.
    static const bool built = fill_warp_table();
    (void)built;
}

// Built when the module loads, so that the core reads a full table even where
// no filter has been constructed yet; constructions still ask for it, which
// covers a filter built by another file's static initialiser.
namespace
{
const bool warp_table_built_at_load = (build_creakbox_warp_table(), true);
}

long double creakbox_ladder::tick_direct(long double f, long double r, long double x,
                                         long double cutoff_hz)
{
    using namespace creakbox_detail;
    const long double F = clamp(f, kMinCutoff, kMaxCutoff);
    const double g = warp(double(F * kHalfPi));
    const long double R = clamp(r, 0, 1);
    const long double cn = cutoff_hz / 44100;
    return step({F, feedback(F, R, g, cn, (F / kLowCutoff) * 0.1f + 0.9f)}, x);
}

qmsp_filter_creakbox::qmsp_filter_creakbox()
{
    build_creakbox_warp_table();
    core.reset();
    cutoff = 1000.0f;
    normalized_cutoff = sample_period * 1000.0f;
    input_offset = 1e-12f;
    update_coefficients();
}

void qmsp_filter_creakbox::set_cutoff(float hz)
{
    const float normalized = hz * sample_period;
    // The tuning stays when neither the cutoff nor its normalized value moved (after
    // a rate change the second does, for the same cutoff).
    const bool unchanged = hz == cutoff && normalized == normalized_cutoff;
    if (hz != cutoff)
        cutoff = hz;
    normalized_cutoff = normalized;
    if (!unchanged)
        update_coefficients();
}

void qmsp_filter_creakbox::update_coefficients()
{
    const creakbox_ladder::tuning t = creakbox_ladder::tune(normalized_cutoff, resonance, cutoff);
    core_cutoff = float(t.F);
    core_feedback = t.q;
}

void qmsp_filter_creakbox_process_pair(qmsp_filter_creakbox& left, qmsp_filter_creakbox& right,
                                       float* __restrict l, float* __restrict r, int32_t count)
{
    if (count <= 0)
        return;
    // Six values stay on the eight-register x87 stack for the run: both states and
    // both feedback factors. The cutoffs are floats, read from memory once per step
    // (volatile, so that the compiler does not pin them in two more registers and
    // spill a feedback factor, reloading its 80 bits at every use); the two chains
    // are written one after the other, so only one needs temporaries at a time.
    long double s0l = left.core.s0, s1l = left.core.s1;
    long double s0r = right.core.s0, s1r = right.core.s1;
    const long double ql = left.core_feedback, qr = right.core_feedback;
    const volatile float& Fl = left.core_cutoff;
    const volatile float& Fr = right.core_cutoff;
    const float offsetL = left.input_offset, offsetR = right.input_offset;
    const int32_t last = count - 1;
    for (int32_t j = 0; j < last; ++j)
    {
        l[j] = float(creakbox_ladder::step_held(s0l, s1l, Fl, ql, l[j] + offsetL));
        r[j] = float(creakbox_ladder::step_held(s0r, s1r, Fr, qr, r[j] + offsetR));
    }
    // The last sample also forms S2, so that the stored state is the filters' own
    // step's.
    long double s2l, s2r;
    l[last] = float(creakbox_ladder::step_held(s0l, s1l, Fl, ql, l[last] + offsetL, &s2l));
    r[last] = float(creakbox_ladder::step_held(s0r, s1r, Fr, qr, r[last] + offsetR, &s2r));
    left.core.s0 = s0l;
    left.core.s1 = s1l;
    left.core.s2 = s2l;
    right.core.s0 = s0r;
    right.core.s1 = s1r;
    right.core.s2 = s2r;
}

void creakbox_pole_reset(creakbox_pole_state* state)
{
    state->s = 0;
}

long double creakbox_pole_tick(creakbox_pole_state* state, long double g, long double x)
{
    state->s = state->s + (x - state->s) * g;
    return state->s;
}

long double creakbox_svf_step(creakbox_svf_state* state, long double f, long double r,
                              long double x)
{
    const long double high = x - (1 - r) * state->band - state->low;
    const long double band = high * f + state->band;
    const long double low = state->low + f * band;
    state->high = high;
    state->band = band;
    state->low = low;
    return clamp_unit(band);
}

long double creakbox_highpass3_tick(creakbox_highpass3_state* state, long double f, long double x)
{
    state->l1 = state->l1 + (x - state->l1) * f;
    const long double h1 = x - state->l1;
    state->l2 = state->l2 + (h1 - state->l2) * f;
    const long double h2 = h1 - state->l2;
    state->l3 = state->l3 + (h2 - state->l3) * f;
    const long double h3 = h2 - state->l3;
    return clamp_unit(h3);
}
