// qmsp_butterworth_low_pass, qmsp_butterworth_high_pass: second-order
// Butterworth sections as C-style kernels.
//
// The bilinear transform of the analogue Butterworth pair with the cutoff
// prewarped: c = tan(pi f T), T the process-wide sample period of qmsp_globals,
// read by set_frequency, update and init. Everything is single precision with
// sqrt(2) as the float 1.41421354. Frequency in Hz, from above 0 to below half
// the sample rate; the sections start at 1000 Hz. Outputs that are zero or
// subnormal are stored as exactly 0 so a decaying tail never runs on denormals.
#pragma once

#include "qmsp_kernel.h"
#include "qmsp_subnormal.h"

// Both sections share this layout.
struct qmsp_butterworth_section
{
    float frequency; // Hz
    float b0, b1, b2, a1, a2;
    float x1, x2, y1, y2;
    float output;
};

struct qmsp_butterworth_low_pass : qmsp_butterworth_section
{
};
struct qmsp_butterworth_high_pass : qmsp_butterworth_section
{
};

// y = b2 x2 + b1 x1 + b0 x - a2 y2 - a1 y1, zero and subnormal results flushed.
inline float qmsp_butterworth_section_tick(qmsp_butterworth_section* s, float x)
{
    const float y = qmsp_flush_subnormal(s->b2 * s->x2 + s->b1 * s->x1 + s->b0 * x - s->a2 * s->y2 -
                                         s->a1 * s->y1);
    s->x2 = s->x1;
    s->x1 = x;
    s->y2 = s->y1;
    s->y1 = y;
    s->output = y;
    return y;
}

void qmsp_butterworth_low_pass_init(qmsp_butterworth_low_pass* s);
void qmsp_butterworth_low_pass_destroy(qmsp_butterworth_low_pass* s);
void qmsp_butterworth_low_pass_set_frequency(qmsp_butterworth_low_pass* s, float hz);
void qmsp_butterworth_low_pass_update(qmsp_butterworth_low_pass* s);
void qmsp_butterworth_low_pass_clear(qmsp_butterworth_low_pass* s);
inline float qmsp_butterworth_low_pass_tick(qmsp_butterworth_low_pass* s, float x)
{
    return qmsp_butterworth_section_tick(s, x);
}
inline float qmsp_butterworth_low_pass_output(const qmsp_butterworth_low_pass* s)
{
    return s->output;
}

void qmsp_butterworth_high_pass_init(qmsp_butterworth_high_pass* s);
void qmsp_butterworth_high_pass_destroy(qmsp_butterworth_high_pass* s);
void qmsp_butterworth_high_pass_set_frequency(qmsp_butterworth_high_pass* s, float hz);
void qmsp_butterworth_high_pass_update(qmsp_butterworth_high_pass* s);
void qmsp_butterworth_high_pass_clear(qmsp_butterworth_high_pass* s);
inline float qmsp_butterworth_high_pass_tick(qmsp_butterworth_high_pass* s, float x)
{
    return qmsp_butterworth_section_tick(s, x);
}
inline float qmsp_butterworth_high_pass_output(const qmsp_butterworth_high_pass* s)
{
    return s->output;
}
