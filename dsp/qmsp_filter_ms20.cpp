/*
 * Converts cutoff and a normalized resonance into the stage coefficients and the feedback amount
 * that the inline step reads for each sample.
 */
#include "qmsp_filter_ms20.h"

#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979323846;
}

qmsp_filter_ms20_lp::qmsp_filter_ms20_lp()
{
    cutoff = 1000.0f;
    resonance = 0.0f;
    update_coefficients();
}

qmsp_filter_ms20_lp::qmsp_filter_ms20_lp(const qmsp_filter_ms20_lp& other)
    : qmsp_filter(), pole(other.pole), input_gain(other.input_gain), feedback(other.feedback)
{
    cutoff = other.cutoff;
    resonance = other.resonance;
}

void qmsp_filter_ms20_lp::reset()
{
    stage1_in = stage1_out = stage2_in = stage2_out = 0.0f;
}

void qmsp_filter_ms20_lp::set_cutoff(float hz)
{
    cutoff = hz;
    update_coefficients();
}

void qmsp_filter_ms20_lp::set_resonance_normalized(float x)
{
    feedback = 2.5f * x;
    resonance = 2.5f * x;
}

void qmsp_filter_ms20_lp::update_coefficients()
{
    const float p = float(kPi * double(cutoff) * double(sample_period));
    // At a quarter of the sample rate p is pi/4, so g = 1, input_gain = 0.5 and pole = 0: each
    // stage then averages its last two inputs.
    const float g = std::tan(p);
    input_gain = g / (1.0f + g);
    pole = (g - 1.0f) / (1.0f + g);
}
