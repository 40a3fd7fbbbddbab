/*
 * Keeps the per-step factors in line with the lag's settings: each setter stores its value, then
 * calls the virtual update_coefficients, which qmsp_smoother overrides to refresh the rise factor
 * alone.
 */
#include "qmsp_smoother.h"

#include <cmath>

qmsp_smoother_lag_processor::qmsp_smoother_lag_processor()
{
    // Matches the default rise and fall times of 0.005 s at interval 1.
    rise_coefficient = std::exp(-1.0f / (sample_rate * 0.005f));
    fall_coefficient = rise_coefficient;
}

void qmsp_smoother_lag_processor::set_sample_rate(float rate)
{
    qmsp_block::set_sample_rate(rate);
    reset();
    update_coefficients();
}

void qmsp_smoother_lag_processor::set_rise_time(float seconds)
{
    rise_time = seconds;
    update_coefficients();
}

void qmsp_smoother_lag_processor::set_fall_time(float seconds)
{
    fall_time = seconds;
    update_coefficients();
}

void qmsp_smoother_lag_processor::set_interval(int samples)
{
    interval = samples;
    update_coefficients();
}

// With 0.005 s, interval 16 and 48000 Hz this counts 15 steps, so the factor is exp(-1/15) =
// 0.936.
float qmsp_smoother_lag_processor::coefficient_for(float seconds) const
{
    // Samples per time constant, counted in steps of `interval` samples.
    return std::exp(-1.0f / ((seconds / float(interval)) * sample_rate));
}

void qmsp_smoother_lag_processor::update_coefficients()
{
    rise_coefficient = coefficient_for(rise_time);
    fall_coefficient = coefficient_for(fall_time);
}

void qmsp_smoother::update_coefficients()
{
    rise_coefficient = coefficient_for(rise_time);
}
