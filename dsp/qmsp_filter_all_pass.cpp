/*
 * Tunes the all-pass stages from cutoff, bandwidth and sample rate. The base constructor only
 * stores its settings, so each derived constructor ends by computing its own coefficients.
 */
#include "qmsp_filter_all_pass.h"

#include <cmath>

namespace
{
constexpr double kPi = 3.141592653589793;
}

qmsp_filter_all_pass::qmsp_filter_all_pass(float hz, float bandwidth_hz) : bandwidth(bandwidth_hz)
{
    cutoff = hz;
    resonance = 0.0f;
}

void qmsp_filter_all_pass::set_bandwidth(float hz)
{
    if (hz == bandwidth)
        return;
    bandwidth = hz;
    update_coefficients();
}

qmsp_filter_all_pass_one_pole::qmsp_filter_all_pass_one_pole()
    : qmsp_filter_all_pass(1000.0f, 1.0f), pi_over_sample_rate(float(kPi / double(sample_rate)))
{
    update_coefficients();
}

void qmsp_filter_all_pass_one_pole::set_sample_rate(float rate)
{
    qmsp_block::set_sample_rate(rate);
    // Must be refreshed before the update, which reads this factor instead of the rate.
    pi_over_sample_rate = float(kPi / double(rate));
    update_coefficients();
}

void qmsp_filter_all_pass_one_pole::update_coefficients()
{
    const float t = std::tan(cutoff * pi_over_sample_rate);
    // At a quarter of the sample rate t is 1 and the coefficient 0, leaving a pure one-sample
    // delay.
    coefficient = (t - 1.0f) / (t + 1.0f);
}

qmsp_filter_all_pass_two_pole::qmsp_filter_all_pass_two_pole(float hz, float bandwidth_hz)
    : qmsp_filter_all_pass(hz, bandwidth_hz)
{
    update_coefficients();
}

void qmsp_filter_all_pass_two_pole::update_coefficients()
{
    const float t = std::tan(float(double(bandwidth) * kPi / double(sample_rate)));
    c = (t - 1.0f) / (t + 1.0f);
    d = -std::cos(float(double(cutoff) * 2.0 * kPi / double(sample_rate)));
    // The numerator mirrors the denominator 1, a1, a2, which keeps the magnitude at 1.
    b0 = -c;
    b1 = d * (1.0f - c);
    b2 = 1.0f;
    a1 = d * (1.0f - c);
    a2 = -c;
}
