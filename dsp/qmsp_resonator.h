// qmsp_resonator: a two-pole resonator with unity gain at 0 Hz.
//
// Poles at radius e^(w d / 2) and angle w, where w = 2 pi f / rate and
// d = -1/Q; the input gain 1 - b1 + b2 brings the response at 0 Hz to exactly 1,
// so the peak near f rises with Q. Frequency in Hz (kQmspFrequencyId), Q
// (kQmspResonanceId; at or below 0.001 the damping is fixed at d = -1000).
// Coefficients and states are double precision, the output float; the rate is
// the process-wide one of qmsp_globals, read when the frequency is set.
#pragma once

#include "qmsp_kernel.h"

struct qmsp_resonator
{
    float frequency; // Hz
    float q;
    double b1, b2, gain;
    double d; // -1/Q
    double w; // radians per sample
    double y1, y2;
    float output;
};

void qmsp_resonator_init(qmsp_resonator* r);
void qmsp_resonator_destroy(qmsp_resonator* r);
// Every set recomputes the coefficients, also for an id the resonator ignores.
void qmsp_resonator_set(qmsp_resonator* r, int id, float value);
float qmsp_resonator_get(const qmsp_resonator* r, int id);
void qmsp_resonator_clear(qmsp_resonator* r);

inline float qmsp_resonator_tick(qmsp_resonator* r, float x)
{
    const double y = double(x) * r->gain + (r->b1 * r->y1 - r->b2 * r->y2);
    r->output = float(y);
    r->y2 = r->y1;
    r->y1 = double(r->output);
    return r->output;
}
