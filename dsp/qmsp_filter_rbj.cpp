/*
 * Turns cutoff, Q, shelf gain and slope into biquad coefficients normalised by a0. A retune first
 * refreshes the shared terms (w0, its sine and cosine, then alpha or beta), then fills one
 * response's coefficient row and hands it to store_coefficients, which adapts the sample history
 * before replacing the old set. That order matters, because the rows read the shared terms from
 * fields rather than computing them. The 4-pole high-pass owns no coefficients and forwards its
 * settings to two such sections.
 */
#include "qmsp_filter_rbj.h"

#include <cmath>
#include <initializer_list>

namespace
{
constexpr double kTwoPi = 6.283185307179586;
} // namespace

qmsp_filter_rbj::qmsp_filter_rbj()
{
    // Only the tuning is set here; the coefficients keep their pass-through initial values until a
    // derived constructor computes a row.
    cutoff = 1000.0f;
    resonance = 0.707f;
}

void qmsp_filter_rbj::reset()
{
    x1 = x2 = 0.0f;
    y1 = y2 = 0.0f;
}

void qmsp_filter_rbj::set_bypass(bool on)
{
    if (on)
    {
        // Written directly, not through store_coefficients, so the history is left as it is; with
        // these values the output equals the input.
        b0 = 1.0f;
        b1 = b2 = a1 = a2 = 0.0f;
        return;
    }
    // Clearing comes before retuning, so samples gathered during pass-through do not enter the
    // recursion.
    reset();
    update_coefficients();
}

void qmsp_filter_rbj::set_resonance_normalized(float x)
{
    set_resonance(1.0f + 10.0f * x);
}

void qmsp_filter_rbj::update_coefficients()
{
    update_common_terms();
}

void qmsp_filter_rbj::update_angle_terms()
{
    w0 = float(kTwoPi * double(cutoff) / double(sample_rate));
    sin_w0 = std::sin(w0);
    cos_w0 = std::cos(w0);
}

void qmsp_filter_rbj::update_common_terms()
{
    update_angle_terms();
    // At Q 0.707 the sinh factor is about 0.768, against 0.707 for the plain 1 / (2Q). Q must not
    // be 0, since it is the divisor.
    alpha = sin_w0 * std::sinh(1.0f / (resonance + resonance));
}

void qmsp_filter_rbj::store_coefficients(const qmsp_df1_coefficients& c)
{
    // Must run before the assignments below, because it needs the outgoing coefficients as well as
    // the new ones.
    qmsp_df1_carry_history({b0, b1, b2, a1, a2}, c, x1, x2, y1, y2);
    b0 = c.b0;
    b1 = c.b1;
    b2 = c.b2;
    a1 = c.a1;
    a2 = c.a2;
}

void qmsp_filter_rbj::set_low_pass_coefficients()
{
    const float n = 1.0f / (1.0f + alpha), c = cos_w0;
    // The middle coefficient is twice this, which gives gain 1 at DC and a zero at Nyquist.
    const float b = (1.0f - c) / 2.0f * n;
    store_coefficients({b, (1.0f - c) * n, b, -2.0f * c * n, (1.0f - alpha) * n});
}

void qmsp_filter_rbj::set_high_pass_coefficients()
{
    const float n = 1.0f / (1.0f + alpha), c = cos_w0;
    // Mirror of the low-pass: the three feed-forward terms cancel at DC, and the gain at Nyquist
    // is 1.
    const float b = (1.0f + c) / 2.0f * n;
    store_coefficients({b, -(1.0f + c) * n, b, -2.0f * c * n, (1.0f - alpha) * n});
}

void qmsp_filter_rbj::set_band_pass_coefficients()
{
    const float n = 1.0f / (1.0f + alpha), c = cos_w0;
    store_coefficients({alpha * n, 0.0f, -alpha * n, -2.0f * c * n, (1.0f - alpha) * n});
}

void qmsp_filter_rbj::set_notch_coefficients()
{
    const float n = 1.0f / (1.0f + alpha), c = cos_w0;
    // b1 equals a1 and b0 equals b2, which puts the zeros on the unit circle at w0 while DC and
    // Nyquist keep gain 1.
    store_coefficients({n, -2.0f * c * n, n, -2.0f * c * n, (1.0f - alpha) * n});
}

// --- pass-band and notch types -------------------------------------------------------

qmsp_filter_rbj_low_pass::qmsp_filter_rbj_low_pass()
{
    qmsp_filter_rbj_low_pass::update_coefficients();
}

void qmsp_filter_rbj_low_pass::update_coefficients()
{
    update_common_terms();
    set_low_pass_coefficients();
}

qmsp_filter_rbj_high_pass::qmsp_filter_rbj_high_pass()
{
    qmsp_filter_rbj_high_pass::update_coefficients();
}

void qmsp_filter_rbj_high_pass::update_coefficients()
{
    update_common_terms();
    set_high_pass_coefficients();
}

qmsp_filter_rbj_band_pass::qmsp_filter_rbj_band_pass()
{
    qmsp_filter_rbj_band_pass::update_coefficients();
}

void qmsp_filter_rbj_band_pass::update_coefficients()
{
    update_common_terms();
    set_band_pass_coefficients();
}

void qmsp_filter_rbj_band_pass::set_resonance_normalized(float x)
{
    set_resonance(1.0f + 7.0f * x);
}

qmsp_filter_rbj_notch::qmsp_filter_rbj_notch()
{
    qmsp_filter_rbj_notch::update_coefficients();
}

void qmsp_filter_rbj_notch::update_coefficients()
{
    update_common_terms();
    set_notch_coefficients();
}

void qmsp_filter_rbj_notch::set_resonance_normalized(float x)
{
    set_resonance(0.2f + 4.0f * x);
}

// --- shelves ----------------------------------------------------------------------------

qmsp_filter_rbj_shelf::qmsp_filter_rbj_shelf()
{
    // Has to precede the terms, which divide by the slope, and the field starts at 0. At 0 dB this
    // gives A = 1 and beta = 2.
    slope = 0.5f;
    update_shelf_terms();
}

void qmsp_filter_rbj_shelf::update_coefficients()
{
    update_shelf_terms();
}

void qmsp_filter_rbj_shelf::update_shelf_terms()
{
    // Dividing by 40 makes A the square root of the shelf's linear gain: +12 dB gives A of about 2
    // and a plateau of about 4. At that gain the root below stays real for slopes up to about 5.
    shelf_gain = float(std::pow(10.0, double(gain_db / 40.0f)));
    update_angle_terms();
    const float A = shelf_gain;
    beta = std::sqrt((A * A + 1.0f) / slope - (A - 1.0f) * (A - 1.0f));
}

void qmsp_filter_rbj_shelf::set_gain_db(float db)
{
    gain_db = db;
    // The virtual call reaches the derived shelf's row; the base version refreshes only the terms.
    update_coefficients();
}

void qmsp_filter_rbj_shelf::set_slope(float s)
{
    slope = s;
    update_coefficients();
}

qmsp_filter_rbj_low_shelf::qmsp_filter_rbj_low_shelf()
{
    qmsp_filter_rbj_low_shelf::update_coefficients();
}

void qmsp_filter_rbj_low_shelf::update_coefficients()
{
    update_shelf_terms();
    // At 0 dB, A is 1 and the numerator equals the denominator, so the section is flat. Otherwise
    // the gain is A squared at DC and 1 at Nyquist.
    const float A = shelf_gain, c = cos_w0, bs = beta * sin_w0;
    const float inv_a0 = 1.0f / ((A + 1.0f) + (A - 1.0f) * c + bs);
    store_coefficients({A * ((A + 1.0f) - (A - 1.0f) * c + bs) * inv_a0,
                        2.0f * A * ((A - 1.0f) - (A + 1.0f) * c) * inv_a0,
                        A * ((A + 1.0f) - (A - 1.0f) * c - bs) * inv_a0,
                        -2.0f * ((A - 1.0f) + (A + 1.0f) * c) * inv_a0,
                        ((A + 1.0f) + (A - 1.0f) * c - bs) * inv_a0});
}

qmsp_filter_rbj_high_shelf::qmsp_filter_rbj_high_shelf()
{
    qmsp_filter_rbj_high_shelf::update_coefficients();
}

void qmsp_filter_rbj_high_shelf::update_coefficients()
{
    update_shelf_terms();
    // The low shelf with the sign of the cosine terms flipped, so the A squared plateau lies at
    // Nyquist and DC stays at 1.
    const float A = shelf_gain, c = cos_w0, bs = beta * sin_w0;
    const float inv_a0 = 1.0f / ((A + 1.0f) - (A - 1.0f) * c + bs);
    store_coefficients({A * ((A + 1.0f) + (A - 1.0f) * c + bs) * inv_a0,
                        -2.0f * A * ((A - 1.0f) + (A + 1.0f) * c) * inv_a0,
                        A * ((A + 1.0f) + (A - 1.0f) * c - bs) * inv_a0,
                        2.0f * ((A - 1.0f) - (A + 1.0f) * c) * inv_a0,
                        ((A + 1.0f) - (A - 1.0f) * c - bs) * inv_a0});
}

// --- multimode ---------------------------------------------------------------------------

qmsp_filter_rbj_multimode::qmsp_filter_rbj_multimode()
{
    qmsp_filter_rbj_multimode::update_coefficients();
}

void qmsp_filter_rbj_multimode::update_coefficients()
{
    update_common_terms();
    switch (mode)
    {
    case 0:
        set_low_pass_coefficients();
        break;
    case 1:
        set_high_pass_coefficients();
        break;
    case 2:
        set_band_pass_coefficients();
        break;
    default:
        // The shared terms have already been refreshed, but the coefficients stay, so later cutoff
        // changes have no audible effect in such a mode.
        break;
    }
}

void qmsp_filter_rbj_multimode::set_mode(int m)
{
    // Selecting the current mode again leaves the running history untouched.
    if (m == mode)
        return;
    mode = m;
    x1 = x2 = 0.0f;
    y1 = y2 = 0.0f;
    update_coefficients();
}

// --- 4-pole high-pass ----------------------------------------------------------------------

qmsp_filter_4PHP::qmsp_filter_4PHP()
{
    // Set on the field and followed by an explicit retune; stage1 keeps its default Q of 0.707.
    stage2.resonance = 1.0f;
    stage2.update_coefficients();
}

void qmsp_filter_4PHP::reset()
{
    stage1.reset();
    stage2.reset();
}

void qmsp_filter_4PHP::set_sample_rate(float rate)
{
    qmsp_block::set_sample_rate(rate);
    for (qmsp_filter_rbj_high_pass* stage : {&stage1, &stage2})
    {
        stage->qmsp_block::set_sample_rate(rate);
        // The rate is stored first and the history cleared before the retune, which is needed
        // because w0 depends on the rate: 1000 Hz is about 0.142 at 44100 Hz but 0.131 at 48000
        // Hz.
        stage->reset();
        stage->update_coefficients();
    }
}

void qmsp_filter_4PHP::set_cutoff(float hz)
{
    stage1.set_cutoff(hz);
    stage2.set_cutoff(hz);
}

void qmsp_filter_4PHP::set_resonance(float q)
{
    stage1.set_resonance(q);
}

void qmsp_filter_4PHP::set_resonance_normalized(float x)
{
    // An x of 0.5 gives stage1 a Q of 7, while stage2 stays at 1.
    set_resonance(1.0f + 12.0f * x);
}
