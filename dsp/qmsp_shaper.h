// Small sample shapers as C-style kernels:
//
// qmsp_saturation_curve  y = sign(x) (1 - (1 - |x|)^k) inside -1..1, sign(x)
//                        outside: k = 1 passes the signal, larger k bends it
//                        toward full scale (kQmspCurveExponentId). Double
//                        precision inside, float out.
// qmsp_sample_hold       captures the input whenever its phase, advanced by
//                        kQmspHoldRateId per sample, reaches 1, and holds it
//                        between captures (rate 1: every sample).
// qmsp_bitcrusher        quantises to 24-bit integers, clears the low
//                        24 - depth bits (kQmspFilterTypeId is the depth,
//                        1..24) and holds a capture for kQmspHoldLengthId + 1
//                        samples. Kept on purpose: between captures the output
//                        is the held sample ORed bitwise with the current one,
//                        which gives the crusher its grit.
#pragma once

#include "qmsp_kernel.h"
#include "qmsp_truncate.h"

#include <cmath>
#include <cstdint>

struct qmsp_saturation_curve
{
    float k; // exponent
    float output;
};

void qmsp_saturation_curve_init(qmsp_saturation_curve* c);
void qmsp_saturation_curve_destroy(qmsp_saturation_curve* c);
void qmsp_saturation_curve_set(qmsp_saturation_curve* c, int id, float value);
float qmsp_saturation_curve_get(const qmsp_saturation_curve* c, int id);

inline float qmsp_saturation_curve_tick(qmsp_saturation_curve* c, float x)
{
    const float s = x < 0.0f ? -1.0f : 1.0f;
    const float a = std::fabs(x);
    if (a >= 1.0f)
        c->output = s;
    else
        // 1 - (1 - a)^k as e^(k ln(1 - a))
        c->output = s * float(1.0 - std::exp(double(c->k) * std::log(1.0 - double(a))));
    return c->output;
}

inline float qmsp_saturation_curve_output(const qmsp_saturation_curve* c)
{
    return c->output;
}

struct qmsp_sample_hold
{
    float rate; // phase advance per sample
    float phase;
    float held;
};

void qmsp_sample_hold_init(qmsp_sample_hold* h);
void qmsp_sample_hold_destroy(qmsp_sample_hold* h);
void qmsp_sample_hold_set(qmsp_sample_hold* h, int id, float value);
float qmsp_sample_hold_get(const qmsp_sample_hold* h, int id);

inline float qmsp_sample_hold_tick(qmsp_sample_hold* h, float x)
{
    h->phase += h->rate;
    if (h->phase >= 1.0f)
    {
        h->held = x;
        h->phase -= 1.0f;
        return x;
    }
    return h->held;
}

inline float qmsp_sample_hold_output(const qmsp_sample_hold* h)
{
    return h->held;
}

struct qmsp_bitcrusher
{
    int32_t shift; // low bits cleared
    float output;
    int32_t hold_length;
    int32_t countdown;
    int64_t held; // the captured sample as a 24-bit integer
};

void qmsp_bitcrusher_init(qmsp_bitcrusher* b);
void qmsp_bitcrusher_destroy(qmsp_bitcrusher* b);
void qmsp_bitcrusher_set(qmsp_bitcrusher* b, int id, float value);
float qmsp_bitcrusher_get(const qmsp_bitcrusher* b, int id);

inline float qmsp_bitcrusher_tick(qmsp_bitcrusher* b, float x)
{
    const int32_t c = b->countdown;
    b->countdown = c - 1;
    // A NaN sample quantises to 0, one far beyond full scale to the widest integer.
    const int64_t q = qmsp_truncate<int64_t>(x * 8388608.0f);
    int64_t r;
    // The setter stores no negative hold length; a countdown below 0 all the
    // same (a record written by hand) captures at once rather than counting
    // down for ever.
    if (c <= 0)
    {
        b->held = q;
        b->countdown = b->hold_length;
        r = q;
    }
    else
        r = b->held;
    r |= q;
    // Arithmetic shift right, then back left through unsigned arithmetic (a
    // left shift of a negative value is undefined).
    r = int64_t(uint64_t(r >> b->shift) << b->shift);
    b->output = float(double(r) * 1.1920928955e-07);
    return b->output;
}

inline float qmsp_bitcrusher_output(const qmsp_bitcrusher* b)
{
    return b->output;
}
