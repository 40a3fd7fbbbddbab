#include "qmsp_shaper.h"

void qmsp_saturation_curve_init(qmsp_saturation_curve* c)
{
    c->k = 1.0f;
    c->output = 0.0f;
}

void qmsp_saturation_curve_destroy(qmsp_saturation_curve*) {}

void qmsp_saturation_curve_set(qmsp_saturation_curve* c, int id, float value)
{
    if (id == kQmspCurveExponentId)
        c->k = value;
}

float qmsp_saturation_curve_get(const qmsp_saturation_curve* c, int id)
{
    return id == kQmspCurveExponentId ? c->k : 0.0f;
}

void qmsp_sample_hold_init(qmsp_sample_hold* h)
{
    h->rate = 1.0f;
    h->phase = 0.0f;
    h->held = 0.0f;
}

void qmsp_sample_hold_destroy(qmsp_sample_hold*) {}

void qmsp_sample_hold_set(qmsp_sample_hold* h, int id, float value)
{
    if (id == kQmspHoldRateId)
        h->rate = value;
}

float qmsp_sample_hold_get(const qmsp_sample_hold* h, int id)
{
    return id == kQmspHoldRateId ? h->rate : 0.0f;
}

void qmsp_bitcrusher_init(qmsp_bitcrusher* b)
{
    b->shift = 0;
    b->output = 0.0f;
    b->hold_length = 100;
    b->countdown = 1;
    b->held = 0;
}

void qmsp_bitcrusher_destroy(qmsp_bitcrusher*) {}

void qmsp_bitcrusher_set(qmsp_bitcrusher* b, int id, float value)
{
    if (id == kQmspFilterTypeId)
    {
        // Depths outside 1..24 would shift by a negative or too wide count;
        // they are held to the widest meaningful range of shifts (a NaN depth
        // shifts by 0).
        const int32_t shift = qmsp_truncate<int32_t>(24.0f - value);
        b->shift = shift < 0 ? 0 : (shift > 63 ? 63 : shift);
    }
    else if (id == kQmspHoldLengthId)
    {
        // A negative length captures on every sample, as 0 does; stored as 0 so
        // that the countdown never runs below the int range.
        const int32_t length = qmsp_truncate<int32_t>(value);
        b->hold_length = length < 0 ? 0 : length;
    }
}

float qmsp_bitcrusher_get(const qmsp_bitcrusher* b, int id)
{
    return id == kQmspFilterTypeId ? float(24 - b->shift) : 0.0f;
}
