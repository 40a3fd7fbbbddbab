/*
 * Computes coefficients for the two Butterworth sections, which share one layout and one tick and
 * differ only in these formulas. Each path turns a frequency into a prewarped tangent and hands it
 * to the low-pass or high-pass function. Setting a frequency or updating keeps the history, while
 * init and clear zero it.
 */
#include "qmsp_butterworth.h"

#include <cmath>

namespace
{

constexpr float kSqrt2 = 1.41421354f;
constexpr double kPi = 3.1415926535897929;

// tan(pi f T): the argument formed in double, rounded to float.
float prewarped(float hz)
{
    return std::tan(float(kPi * double(hz) * double(float(qmsp_globals::sample_period))));
}

void low_pass_coefficients(qmsp_butterworth_section* s, float c)
{
    const float C = 1.0f / c;
    // b0 comes first because the other coefficients are scaled by it. At a quarter of the sample
    // rate c = 1, giving b0 = 0.2929, b1 = 0.5858, a1 = 0 and a2 = 0.1716, hence unity gain at
    // zero frequency.
    s->b0 = 1.0f / (1.0f + kSqrt2 * C + C * C);
    s->b1 = 2.0f * s->b0;
    s->b2 = s->b0;
    s->a1 = 2.0f * (1.0f - C * C) * s->b0;
    s->a2 = (1.0f - kSqrt2 * C + C * C) * s->b0;
}

void high_pass_coefficients(qmsp_butterworth_section* s, float c)
{
    // Uses c where the low-pass uses 1 / c; a1 and a2 still match the low-pass at the same
    // frequency, apart from rounding.
    s->b0 = 1.0f / (1.0f + kSqrt2 * c + c * c);
    s->b1 = -2.0f * s->b0;
    s->b2 = s->b0;
    s->a1 = 2.0f * (c * c - 1.0f) * s->b0;
    s->a2 = (1.0f - kSqrt2 * c + c * c) * s->b0;
}

void clear_section(qmsp_butterworth_section* s)
{
    s->x1 = s->x2 = s->y1 = s->y2 = 0.0f;
    s->output = 0.0f;
}

// The starting tangent, pi * 1000 * T written as T * 3141.59...
float default_prewarped()
{
    return std::tan(float(double(float(qmsp_globals::sample_period)) * 3141.5926535897929));
}

} // namespace

void qmsp_butterworth_low_pass_init(qmsp_butterworth_low_pass* s)
{
    clear_section(s);
    s->frequency = 1000.0f;
    low_pass_coefficients(s, default_prewarped());
}

void qmsp_butterworth_low_pass_destroy(qmsp_butterworth_low_pass*) {}

void qmsp_butterworth_low_pass_set_frequency(qmsp_butterworth_low_pass* s, float hz)
{
    s->frequency = hz;
    low_pass_coefficients(s, prewarped(hz));
}

// Retunes to the current global sample period without changing the stored frequency.
void qmsp_butterworth_low_pass_update(qmsp_butterworth_low_pass* s)
{
    low_pass_coefficients(s, prewarped(s->frequency));
}

void qmsp_butterworth_low_pass_clear(qmsp_butterworth_low_pass* s)
{
    clear_section(s);
}

void qmsp_butterworth_high_pass_init(qmsp_butterworth_high_pass* s)
{
    clear_section(s);
    s->frequency = 1000.0f;
    high_pass_coefficients(s, default_prewarped());
}

void qmsp_butterworth_high_pass_destroy(qmsp_butterworth_high_pass*) {}

void qmsp_butterworth_high_pass_set_frequency(qmsp_butterworth_high_pass* s, float hz)
{
    s->frequency = hz;
    high_pass_coefficients(s, prewarped(hz));
}

void qmsp_butterworth_high_pass_update(qmsp_butterworth_high_pass* s)
{
    high_pass_coefficients(s, prewarped(s->frequency));
}

void qmsp_butterworth_high_pass_clear(qmsp_butterworth_high_pass* s)
{
    clear_section(s);
}
