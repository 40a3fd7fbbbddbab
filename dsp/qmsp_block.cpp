/*
 * Supplies the base behaviour of blocks and filters, where a filter setter stores a changed value
 * and then retunes through the virtual update_coefficients.
 */
#include "qmsp_block.h"

void qmsp_block::set_sample_rate(float rate)
{
    sample_rate = rate;
    sample_period = 1.0f / rate;
    samples_per_ms = rate * 0.001f;
}

void qmsp_block::set_parameter(int, float) {}

void qmsp_block::process_block(float* out, const float* in, uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i)
        out[i] = process(in[i]);
}

void qmsp_block::set_bypass(bool) {}

void qmsp_filter::set_sample_rate(float rate)
{
    // The rate must be stored first, because overrides of update_coefficients may derive their
    // coefficients from it.
    qmsp_block::set_sample_rate(rate);
    reset();
    update_coefficients();
}

void qmsp_filter::set_cutoff(float hz)
{
    if (hz == cutoff)
        return;
    cutoff = hz;
    update_coefficients();
}

void qmsp_filter::set_resonance(float r)
{
    if (r == resonance)
        return;
    resonance = r;
    update_coefficients();
}

void qmsp_filter::set_resonance_normalized(float x)
{
    set_resonance(x);
}
