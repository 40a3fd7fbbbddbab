/*
 * Gives the caller-set section its starting settings and derives the all-pass's c0 and c2 from
 * centre frequency and Q.
 */
#include "qmsp_filter_chamberlin.h"

#include <cmath>

qmsp_filter_chamberlin::qmsp_filter_chamberlin()
{
    cutoff = 1000.0f;
    resonance = 0.0f;
}

qmsp_filter_chamberlin_allpass::qmsp_filter_chamberlin_allpass(float hz, float q)
{
    c4 = 1.0f;
    cutoff = hz;
    resonance = q;
    update_coefficients();
}

void qmsp_filter_chamberlin_allpass::update_coefficients()
{
    const float t = 3.1415927f * cutoff / sample_rate;
    // The log of the pole radius; c2 is that radius squared.
    const float e = -t / resonance;
    c0 = 2.0f * std::cos(2.0f * t) * std::exp(e);
    c2 = std::exp(2.0f * e);
}
