// qmsp_ladder: a C-style four-pole ladder low-pass kernel in double precision.
//
// The same "Moog VCF, variation 2" ladder as qmsp_filter_qm_moog: four one-pole
// stages out = out (1 - f) + (0.3 in_prev + in), feedback fb from the last stage,
// input drive 2 + 0.75 res', clip at +-0.99 before the anti-denormal
// offset, tuning f = 1.16 fc with fc = 2 cutoff T, where T is the period of
// qmsp_globals when the coefficients are computed.
//   kQmspFrequencyId  cutoff in Hz
//   kQmspResonanceId  resonance, scaled by 0.1 * 4 into res' (the feedback)
// Setters compare first and do nothing for an unchanged value (a NaN is always
// a change). A new cutoff rescales the poles' states to it (qmsp_ladder_stages.h),
// so that a moving cutoff cannot blow the ladder up; a recompute for a new period
// keeps them as they are.
// Denormals: an offset of 1e-12 whose sign flips on every tick. Each record
// carries its own rather than one shared by the whole process, so no cache line
// is shared between audio threads and a record's output never depends on what
// other records run.
#pragma once

#include "qmsp_kernel.h"

struct qmsp_ladder
{
    float cutoff;                       // Hz
    float resonance;                    // as set, unscaled
    double fc;                          // 2 cutoff T
    double scaled_resonance;            // res' = resonance * 0.1 * 4
    double in1, in2, in3, in4;          // each pole's input at the previous sample
    double out1, out2, out3, out4;      // each pole's output
    double f;                           // 1.16 fc
    double fb;                          // res' (1 - 0.15 f^2)
    double one_minus_f;                 // 1 - f
    double f4;                          // f^4
    double drive;                       // res' * 0.75 + 1, the input's own gain in the feedback sum
    double pole_gain;                   // f^4 * 0.35013, the gain into the first pole
    float last_output;                  // out4 of the last tick
    double qmsp_ladder_denormal_offset; // +-1e-12, flipped on every tick
};

// Cleared poles and output, 20 Hz and resonance 0 with their coefficients.
void qmsp_ladder_init(qmsp_ladder* ladder);
void qmsp_ladder_destroy(qmsp_ladder* ladder);
// kQmspFrequencyId or kQmspResonanceId; other ids do nothing.
void qmsp_ladder_set(qmsp_ladder* ladder, int id, float value);
// Cutoff for 200, resonance (unscaled) for 201, 0 otherwise.
float qmsp_ladder_get(const qmsp_ladder* ladder, int id);
// Recomputes the coefficients from the stored cutoff and res' for the current
// qmsp_globals period (as setting the cutoff does), after a rate change.
void qmsp_ladder_update(qmsp_ladder* ladder);
// The poles and the last output = 0; parameters, coefficients and offset stay.
void qmsp_ladder_clear(qmsp_ladder* ladder);
float qmsp_ladder_tick(qmsp_ladder* ladder, float x);
// The four poles fed with x - fb out4: no drive, no clip, no offset.
float qmsp_ladder_tick_plain(qmsp_ladder* ladder, float x);
// Cutoff, resonance, fc, res', fb, f, 1 - f, f^4, drive and pole gain; the poles
// of `to` stay.
void qmsp_ladder_copy_coefficients(const qmsp_ladder* from, qmsp_ladder* to);

namespace qmsp_ladder_detail
{
inline float run_poles(qmsp_ladder* l, double v)
{
    const double p = l->pole_gain * v; // f^4 0.35013 v
    l->out1 = l->out1 * l->one_minus_f + (l->in1 * 0.3 + p);
    l->in1 = p;
    l->out2 = l->out2 * l->one_minus_f + (l->in2 * 0.3 + l->out1);
    l->in2 = l->out1;
    l->out3 = l->out3 * l->one_minus_f + (l->in3 * 0.3 + l->out2);
    l->in3 = l->out2;
    l->out4 = l->out4 * l->one_minus_f + (l->in4 * 0.3 + l->out3);
    l->in4 = l->out3;
    l->last_output = float(l->out4);
    return l->last_output;
}
} // namespace qmsp_ladder_detail

inline float qmsp_ladder_tick(qmsp_ladder* ladder, float x)
{
    const double in = x;
    // (res' 0.75 + 1) and f^4 0.35013 change only with the settings: the set
    // functions keep them ready as drive and pole_gain.
    double v = (in - ladder->fb * ladder->out4) + ladder->drive * in;
    if (v < -0.99)
        v = -0.99;
    else if (v > 0.99)
        v = 0.99;
    const double o = ladder->qmsp_ladder_denormal_offset;
    ladder->qmsp_ladder_denormal_offset = -o;
    return qmsp_ladder_detail::run_poles(ladder, v + o);
}

inline float qmsp_ladder_tick_plain(qmsp_ladder* ladder, float x)
{
    const double in = x;
    return qmsp_ladder_detail::run_poles(ladder, in - ladder->fb * ladder->out4);
}
