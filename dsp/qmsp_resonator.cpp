/*
 * Turns the frequency and resonance settings into the coefficients the inline tick reads. The
 * setter keeps the raw value for reading back, derives w or d from it, then recomputes b1, b2 and
 * gain together. Clearing drops the signal history but leaves the tuning.
 */
#include "qmsp_resonator.h"

#include <cmath>

namespace
{

void resonator_coefficients(qmsp_resonator* r)
{
    r->b1 = 2.0 * std::cos(r->w) * std::exp(r->w * r->d / 2.0);
    r->b2 = std::exp(r->w * r->d);
    r->gain = 1.0 - r->b1 + r->b2;
}

} // namespace

void qmsp_resonator_init(qmsp_resonator* r)
{
    r->frequency = 1000.0f;
    r->q = 1.0f;
    r->d = -1.0;
    // 6283.185307179586 is 2 pi times the 1000 Hz stored above.
    r->w = 6283.185307179586 / double(float(qmsp_globals::sample_rate));
    resonator_coefficients(r);
    r->y1 = r->y2 = 0.0;
    r->output = 0.0f;
}

void qmsp_resonator_destroy(qmsp_resonator*) {}

void qmsp_resonator_set(qmsp_resonator* r, int id, float value)
{
    if (id == kQmspFrequencyId)
    {
        r->frequency = value;
        r->w = double(value) * 6.283185307179586 / double(float(qmsp_globals::sample_rate));
    }
    else if (id == kQmspResonanceId)
    {
        r->q = value;
        // Near 0, -1/Q grows without bound, and below 0 it turns positive, which would put the
        // poles outside the unit circle.
        r->d = value <= 0.001f ? -1000.0 : -1.0 / double(value);
    }
    resonator_coefficients(r);
}

float qmsp_resonator_get(const qmsp_resonator* r, int id)
{
    if (id == kQmspFrequencyId)
        return r->frequency;
    if (id == kQmspResonanceId)
        return r->q;
    return 0.0f;
}

void qmsp_resonator_clear(qmsp_resonator* r)
{
    r->y1 = r->y2 = 0.0;
    r->output = 0.0f;
}
