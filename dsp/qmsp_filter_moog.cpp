/*
 * Sets up and retunes a ladder low-pass and a band-pass biquad; the per-sample steps are inline in
 * the header. In both, a cutoff change recomputes everything and adapts the running state to the
 * new tuning, while a resonance change redoes only what depends on it. Setters therefore rely on
 * values left by the last update_coefficients.
 */
#include "qmsp_filter_moog.h"

#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979323846;
}

// --- Ladder -----------------------------------------------------------------------

qmsp_filter_qm_moog::qmsp_filter_qm_moog()
{
    reset();
    cutoff = 20.0f;
    resonance = 0.0f;
    update_coefficients();
}

qmsp_filter_qm_moog::qmsp_filter_qm_moog(const qmsp_filter_qm_moog& other) : qmsp_filter()
{
    reset();
    cutoff = other.cutoff;
    resonance = other.resonance;
    update_coefficients();
}

// Coefficients and the current sign of the denormal offset survive a reset.
void qmsp_filter_qm_moog::reset()
{
    in1 = in2 = in3 = in4 = 0.0;
    out1 = out2 = out3 = out4 = 0.0;
}

// Compares after scaling, since resonance holds 0.4 r: r = 5 is stored as 2. The stages need no
// rescaling because f stays put.
void qmsp_filter_qm_moog::set_resonance(float r)
{
    const float scaled = r * 0.1f * 4.0f;
    if (scaled == resonance)
        return;
    resonance = scaled;
    fb = double(scaled) * (1.0 - 0.15 * f * f);
}

void qmsp_filter_qm_moog::update_coefficients()
{
    // Must be read before f is overwritten; the rescaling at the end needs both tunings.
    const double previous = f;
    fc = 2.0 * double(cutoff) * double(sample_period);
    f = 1.16 * fc;
    fb = double(resonance) * (1.0 - 0.15 * f * f);
    one_minus_f = 1.0 - f;
    f4 = (f * f) * (f * f);
    qmsp_ladder_rescale_stages(previous, f, in1, out1, in2, out2, in3, out3, in4);
}

// --- Band-pass --------------------------------------------------------------------

qmsp_filter_moog_bandpass::qmsp_filter_moog_bandpass()
{
    cutoff = 1000.0f;
    // Q = 50 * 0.2 + 0.5 = 10.5.
    resonance = 0.2f;
    update_coefficients();
}

void qmsp_filter_moog_bandpass::reset()
{
    x1 = x2 = y1 = y2 = 0.0f;
}

void qmsp_filter_moog_bandpass::set_resonance(float r)
{
    if (r == resonance)
        return;
    resonance = r;
    compute_band_pass_coefficients(std::sin(w0));
}

void qmsp_filter_moog_bandpass::update_coefficients()
{
    w0 = float(2.0 * kPi * double(cutoff) / double(sample_rate));
    cos_w0 = std::cos(w0);
    compute_band_pass_coefficients(std::sin(w0));
}

void qmsp_filter_moog_bandpass::compute_band_pass_coefficients(float sin_w0)
{
    // (r + 0.01) / 0.01 is 100 r + 1 up to rounding: Q = 50 r + 0.5.
    alpha = sin_w0 / ((resonance + 0.01f) / 0.01f);
    const float a0 = 1.0f + alpha;
    const qmsp_df1_coefficients next = {alpha / a0, 0.0f, -alpha / a0, -2.0f * cos_w0 / a0,
                                        (1.0f - alpha) / a0};
    // A moving centre or Q must not pump energy into the narrow band's ringing.
    qmsp_df1_carry_history({b0, 0.0f, b2, a1, a2}, next, x1, x2, y1, y2);
    // Stored only now, because the history carry-over above reads the old set from these members.
    b0 = next.b0;
    b2 = next.b2;
    a1 = next.a1;
    a2 = next.a2;
}
