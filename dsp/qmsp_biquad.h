// qmsp_biquad: a C-style direct-form-I biquad kernel with the nine responses of
// the RBJ Audio EQ Cookbook, in single precision.
//
// The coefficients are the cookbook's, kept unnormalized with 1/a0 beside them;
// w0 = 2 pi frequency T with T the period of qmsp_globals when they are computed.
// alpha comes from the parameter set last among Q (sin w0 / 2Q), bandwidth in
// octaves (the cookbook's sinh form) and slope.
//   kQmspFrequencyId  Hz            kQmspResonanceId  Q
//   kQmspFilterTypeId 0..8 (qmsp_biquad_type); other types keep the coefficients
//   kQmspGainDbId     dB, for peaking and shelves
//   kQmspShelfSlopeId, kQmspBandwidthId
// Setters compare with the stored value first (the type as a float); a setting
// that changes the coefficients carries the history over to them
// (qmsp_df1_history.h). A recompute for a new period keeps the history as it is.
//
// Quirk kept: the slope becomes the source of alpha, but no alpha is computed
// from it; alpha keeps its last value until Q or bandwidth is set again.
// Denormals: the cookbook step has no protection; with silence at the input the
// output history decays into subnormal floats, which stalls x86 cores. The new
// output is therefore replaced by 0 when it falls below the smallest normal
// float, far below anything audible, before it enters the history.
#pragma once

#include "qmsp_kernel.h"
#include "qmsp_subnormal.h"

#include <cstdint>

enum qmsp_biquad_type : int32_t
{
    kQmspBiquadLowPass = 0,
    kQmspBiquadHighPass = 1,
    kQmspBiquadBandPassSkirt = 2, // constant skirt gain, peak gain Q
    kQmspBiquadNotch = 3,
    kQmspBiquadPeaking = 4,
    kQmspBiquadAllPass = 5,
    kQmspBiquadBandPassPeak = 6, // constant 0 dB peak gain
    kQmspBiquadLowShelf = 7,
    kQmspBiquadHighShelf = 8,
};

enum qmsp_biquad_alpha_source : int32_t
{
    kQmspAlphaFromBandwidth = 0,
    kQmspAlphaFromQ = 1,
    kQmspAlphaFromSlope = 2,
};

struct qmsp_biquad
{
    float frequency; // Hz
    float gain;      // dB
    float bandwidth; // octaves
    float q;
    float slope;
    int32_t type; // qmsp_biquad_type
    float last_output;
    float shelf_amplitude; // A = 10^(gain / 40)
    float w0;              // 2 pi frequency T
    float sin_w0, cos_w0;
    float alpha;
    float shelf_term;             // 2 sqrt(A) alpha, shelves only
    float a0, a1, a2, b0, b1, b2; // not normalized
    float inverse_a0;
    int32_t alpha_source; // qmsp_biquad_alpha_source
    float x1, x2, y1, y2;
    // b0, b1, b2, a1 and a2 times inverse a0, the products the step would form on
    // every sample; kept by every function that changes a coefficient or 1/a0.
    float step_b0, step_b1, step_b2, step_a1, step_a2;
};

// A = 1, Q = 1 as alpha source, low-pass at 1000 Hz with its coefficients; the
// history and the last output cleared. Gain, bandwidth and slope start at 0.
void qmsp_biquad_init(qmsp_biquad* biquad);
void qmsp_biquad_destroy(qmsp_biquad* biquad);
// Ids 200, 201, 210, 212, 213, 214 compare first; any id that did not return
// recomputes (an unknown id recomputes from the stored values).
void qmsp_biquad_set(qmsp_biquad* biquad, int id, float value);
// 0 for every id.
float qmsp_biquad_get(const qmsp_biquad* biquad, int id);
// Recomputes from the stored parameters and the current qmsp_globals period.
void qmsp_biquad_update(qmsp_biquad* biquad);
// Stores the six as given, with 1/a0 and the step's products; the history stays as it
// is, as the caller's coefficients may mean anything.
void qmsp_biquad_set_coefficients(qmsp_biquad* biquad, float a0, float a1, float a2, float b0,
                                  float b1, float b2);
void qmsp_biquad_clear(qmsp_biquad* biquad);
float qmsp_biquad_tick(qmsp_biquad* biquad, float x);
float qmsp_biquad_output(const qmsp_biquad* biquad);
// Parameters, A, w0, sin, cos, alpha, shelf term, 1/a0, the six coefficients and
// the step's products; type, alpha source, history and last output of `to` stay.
void qmsp_biquad_copy_coefficients(const qmsp_biquad* from, qmsp_biquad* to);

inline float qmsp_biquad_tick(qmsp_biquad* b, float x)
{
    // y = ((b0 i) x + (b1 i) x1) + (b2 i) x2 - (a1 i) y1 - (i a2) y2, i = 1/a0, with
    // the five products formed ahead.
    float y = ((b->step_b0 * x + b->step_b1 * b->x1) + b->step_b2 * b->x2 - b->step_a1 * b->y1) -
              b->step_a2 * b->y2;
    y = qmsp_flush_subnormal(y);
    b->last_output = y;
    b->x2 = b->x1;
    b->x1 = x;
    b->y2 = b->y1;
    b->y1 = y;
    return y;
}

inline float qmsp_biquad_output(const qmsp_biquad* biquad)
{
    return biquad->last_output;
}
