/*
 * Turns the settings of a second-order filter (frequency, Q, bandwidth, gain, type) into the five
 * coefficients its step uses. A changed setting goes through an update, which derives the angle
 * and its sine and cosine, then alpha, then the raw coefficients, and last their products with
 * 1/a0. Setting a value also adapts the stored history to the new coefficients. Setting raw
 * coefficients directly, copying them or updating by hand leaves the history as it is.
 */
#include "qmsp_biquad.h"
#include "qmsp_df1_history.h"
#include "qmsp_truncate.h"

#include <cmath>

namespace
{
constexpr double kTwoPi = 2.0 * 3.14159265358979323846;

// Reads w0 and sin_w0, so both must already belong to the current frequency. With w0 at pi/2 the
// sine is 1: a Q of 1 gives alpha 0.5, a bandwidth of 1 octave gives sinh(0.3466 * 1.5708), about
// 0.572.
void compute_alpha(qmsp_biquad* b)
{
    switch (b->alpha_source)
    {
    case kQmspAlphaFromQ:
        b->alpha = b->sin_w0 / (b->q + b->q);
        break;
    case kQmspAlphaFromBandwidth:
        b->alpha = float(std::sinh(std::log(2.0) * 0.5 * double(b->bandwidth) * double(b->w0) /
                                   double(b->sin_w0)) *
                         double(b->sin_w0));
        break;
    default: // slope: alpha keeps its value
        break;
    }
}

// Fills in the raw coefficients, not yet divided by a0. Low pass with c = 0 and alpha 0.5 gives b
// = 0.5, 1, 0.5 and a = 1.5, 0, 0.5; both sums are 2, so the gain at 0 Hz is 1.
void compute_coefficients(qmsp_biquad* b)
{
    const float c = b->cos_w0;
    const float s = b->sin_w0;
    const float al = b->alpha;
    const float A = b->shelf_amplitude;
    switch (b->type)
    {
    case kQmspBiquadLowPass:
        b->b0 = (1.0f - c) / 2.0f;
        b->b1 = 1.0f - c;
        b->b2 = (1.0f - c) / 2.0f;
        b->a0 = 1.0f + al;
        b->a1 = -2.0f * c;
        b->a2 = 1.0f - al;
        break;
    case kQmspBiquadHighPass:
        b->b0 = (1.0f + c) / 2.0f;
        b->b1 = -1.0f - c;
        b->b2 = (1.0f + c) / 2.0f;
        b->a0 = 1.0f + al;
        b->a1 = -2.0f * c;
        b->a2 = 1.0f - al;
        break;
    // The gain at the centre is (s / 2) / alpha, which equals Q when alpha comes from Q: a Q of 4
    // peaks at 4. The other band pass has alpha itself on top and so peaks at 1.
    case kQmspBiquadBandPassSkirt:
        b->b0 = s / 2.0f;
        b->b1 = 0.0f;
        b->b2 = -s / 2.0f;
        b->a0 = 1.0f + al;
        b->a1 = -2.0f * c;
        b->a2 = 1.0f - al;
        break;
    case kQmspBiquadNotch:
        b->b0 = 1.0f;
        b->b1 = -2.0f * c;
        b->b2 = 1.0f;
        b->a0 = 1.0f + al;
        b->a1 = -2.0f * c;
        b->a2 = 1.0f - al;
        break;
    // A multiplies alpha above and divides it below, so the centre gain is A squared. At 0 dB A is
    // 1, numerator and denominator match, and the filter is flat.
    case kQmspBiquadPeaking:
        b->b0 = 1.0f + al * A;
        b->b1 = -2.0f * c;
        b->b2 = 1.0f - al * A;
        b->a0 = 1.0f + al / A;
        b->a1 = -2.0f * c;
        b->a2 = 1.0f - al / A;
        break;
    // The numerator is the denominator in reverse order, which keeps the gain at 1 for every
    // frequency and changes only the phase.
    case kQmspBiquadAllPass:
        b->b0 = 1.0f - al;
        b->b1 = -2.0f * c;
        b->b2 = 1.0f + al;
        b->a0 = 1.0f + al;
        b->a1 = -2.0f * c;
        b->a2 = 1.0f - al;
        break;
    case kQmspBiquadBandPassPeak:
        b->b0 = al;
        b->b1 = 0.0f;
        b->b2 = -al;
        b->a0 = 1.0f + al;
        b->a1 = -2.0f * c;
        b->a2 = 1.0f - al;
        break;
    // The gain is A squared at 0 Hz and 1 at half the sample rate.
    case kQmspBiquadLowShelf:
    {
        const float S = 2.0f * std::sqrt(A) * al;
        b->shelf_term = S;
        b->b0 = A * ((A + 1.0f) - (A - 1.0f) * c + S);
        b->b1 = 2.0f * A * ((A - 1.0f) - (A + 1.0f) * c);
        b->b2 = A * ((A + 1.0f) - (A - 1.0f) * c - S);
        b->a0 = (A + 1.0f) + (A - 1.0f) * c + S;
        b->a1 = -2.0f * ((A - 1.0f) + (A + 1.0f) * c);
        b->a2 = (A + 1.0f) + (A - 1.0f) * c - S;
        break;
    }
    // The low shelf mirrored by flipping the sign of each cosine term: gain 1 at 0 Hz, A squared
    // at half the sample rate.
    case kQmspBiquadHighShelf:
    {
        const float S = 2.0f * std::sqrt(A) * al;
        b->shelf_term = S;
        b->b0 = A * ((A + 1.0f) + (A - 1.0f) * c + S);
        b->b1 = -2.0f * A * ((A - 1.0f) + (A + 1.0f) * c);
        b->b2 = A * ((A + 1.0f) + (A - 1.0f) * c - S);
        b->a0 = (A + 1.0f) - (A - 1.0f) * c + S;
        b->a1 = 2.0f * ((A - 1.0f) - (A + 1.0f) * c);
        b->a2 = (A + 1.0f) - (A - 1.0f) * c - S;
        break;
    }
    default: // an unknown type keeps the coefficients it had
        break;
    }
}
// The products of the step: each coefficient times 1/a0, in the step's operand order.
void normalize_coefficients(qmsp_biquad* b)
{
    const float i = b->inverse_a0;
    b->step_b0 = b->b0 * i;
    b->step_b1 = b->b1 * i;
    b->step_b2 = b->b2 * i;
    b->step_a1 = b->a1 * i;
    b->step_a2 = i * b->a2;
}

// Returned by value, so a set taken before an update still holds the old numbers after it.
qmsp_df1_coefficients step_coefficients(const qmsp_biquad* b)
{
    return {b->step_b0, b->step_b1, b->step_b2, b->step_a1, b->step_a2};
}
} // namespace

void qmsp_biquad_init(qmsp_biquad* biquad)
{
    *biquad = qmsp_biquad{};
    biquad->shelf_amplitude = 1.0f;
    biquad->alpha_source = kQmspAlphaFromQ;
    biquad->q = 1.0f;
    biquad->type = kQmspBiquadLowPass;
    biquad->frequency = 1000.0f;
    qmsp_biquad_update(biquad);
}

void qmsp_biquad_destroy(qmsp_biquad*) {}

// A value equal to the stored one returns early, which spares the trigonometry and leaves the
// history alone.
void qmsp_biquad_set(qmsp_biquad* b, int id, float value)
{
    switch (id)
    {
    case kQmspFrequencyId:
        if (value == b->frequency)
            return;
        b->frequency = value;
        break;
    case kQmspResonanceId:
        if (value == b->q)
            return;
        b->q = value;
        b->alpha_source = kQmspAlphaFromQ;
        break;
    case kQmspFilterTypeId:
        if (value == float(b->type))
            return;
        b->type = qmsp_truncate<int32_t>(value);
        break;
    case kQmspGainDbId:
        if (value == b->gain)
            return;
        b->gain = value;
        // Divided by 40, not 20, because the peak and shelf formulas apply A twice: 12 dB gives A
        // = 10^0.3, about 1.995, and A squared is about 3.98, which is 12 dB.
        b->shelf_amplitude = float(std::pow(10.0, double(value / 40.0f)));
        break;
    case kQmspShelfSlopeId:
        if (value == b->slope)
            return;
        b->slope = value;
        b->alpha_source = kQmspAlphaFromSlope;
        break;
    case kQmspBandwidthId:
        if (value == b->bandwidth)
            return;
        b->bandwidth = value;
        b->alpha_source = kQmspAlphaFromBandwidth;
        break;
    default:
        break;
    }
    // A new setting carries the history over to the new coefficients, so that a
    // moving frequency or Q cannot pump energy into it.
    const qmsp_df1_coefficients before = step_coefficients(b);
    // Overwrites the step coefficients in place, so the old ones have to be captured before this
    // call. It does not touch x1 to y2, which the carry then converts.
    qmsp_biquad_update(b);
    qmsp_df1_carry_history(before, step_coefficients(b), b->x1, b->x2, b->y1, b->y2);
}

float qmsp_biquad_get(const qmsp_biquad*, int)
{
    return 0.0f;
}

// Each stage reads what the one before it stored, so the order is fixed. The sample period is read
// only here: after it changes, coefficients stay tuned to the old rate until this runs again. For
// 1000 Hz at 48000 Hz, w0 is about 0.131.
void qmsp_biquad_update(qmsp_biquad* b)
{
    const float period = qmsp_globals::sample_period;
    b->w0 = float(double(b->frequency) * kTwoPi * double(period));
    b->cos_w0 = std::cos(b->w0);
    b->sin_w0 = std::sin(b->w0);
    compute_alpha(b);
    compute_coefficients(b);
    b->inverse_a0 = 1.0f / b->a0;
    normalize_coefficients(b);
}

// Takes the a values before the b values, and a0 must not be zero. The settings are not changed to
// match, so the next update replaces these coefficients with ones computed from the settings.
void qmsp_biquad_set_coefficients(qmsp_biquad* b, float a0, float a1, float a2, float b0, float b1,
                                  float b2)
{
    b->a0 = a0;
    b->a1 = a1;
    b->a2 = a2;
    b->b0 = b0;
    b->b1 = b1;
    b->b2 = b2;
    b->inverse_a0 = 1.0f / a0;
    normalize_coefficients(b);
}

// Silences the filter's memory only; settings and coefficients stay.
void qmsp_biquad_clear(qmsp_biquad* b)
{
    b->x1 = b->x2 = b->y1 = b->y2 = 0.0f;
    b->last_output = 0.0f;
}

// Copies the derived values along with the settings, so the target needs no update. The type, the
// alpha source and the history remain the target's own, and a later update of the target computes
// with that type and source.
void qmsp_biquad_copy_coefficients(const qmsp_biquad* from, qmsp_biquad* to)
{
    to->frequency = from->frequency;
    to->gain = from->gain;
    to->bandwidth = from->bandwidth;
    to->q = from->q;
    to->slope = from->slope;
    to->shelf_amplitude = from->shelf_amplitude;
    to->w0 = from->w0;
    to->sin_w0 = from->sin_w0;
    to->cos_w0 = from->cos_w0;
    to->alpha = from->alpha;
    to->shelf_term = from->shelf_term;
    to->inverse_a0 = from->inverse_a0;
    to->a0 = from->a0;
    to->a1 = from->a1;
    to->a2 = from->a2;
    to->b0 = from->b0;
    to->b1 = from->b1;
    to->b2 = from->b2;
    to->step_b0 = from->step_b0;
    to->step_b1 = from->step_b1;
    to->step_b2 = from->step_b2;
    to->step_a1 = from->step_a1;
    to->step_a2 = from->step_a2;
}
