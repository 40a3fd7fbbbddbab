// qmsp_svf, qmsp_svf_oversampled: Chamberlin state-variable filters as C-style
// kernels (after Hal Chamberlin, "Musical Applications of Microprocessors").
//
// Both tune with f = 2 sin(pi F / (2 rate)), capped at 0.25 to keep the
// recursion stable, F the frequency in Hz (kQmspFrequencyId) and the rate the
// process-wide one of qmsp_globals. That is the tuning of a filter run twice per
// sample: the oversampled kernel meets F, while the single-pass qmsp_svf, which
// shares the formula, sits an octave lower, at F/2 (kept as the library's sound).
//
// qmsp_svf: damping 1/(resonance + 0.5), a negative resonance counting as 0
// (at -0.5 the damping would divide by zero, below it turn negative and let the
// recursion run away); outputs low, high, band, notch
// (kQmspFilterTypeId 0..3; any other mode outputs 0 and stores nothing).
//
// qmsp_svf_oversampled: two passes per sample (the second with zero input),
// damping min(2, 2/f - f/2, 2 (1 - (resonance/10)^0.25)), never below 0 (a
// resonance above 10 damps like 10 instead of running away), a soft clip
// y / (1 + 0.28 y^2) on the output, modes low, high, band, notch, peak (0..4;
// others give the first pass's high output), a morph tick that blends notch ->
// low -> band -> high as kQmspMorphId goes 0 -> 1, and an enable switch
// (kQmspEnableId) for the mode tick. Each of its two ticks adds a process-wide
// 1e-15 offset whose sign flips on every call, against denormals.
#pragma once

#include "qmsp_kernel.h"

#include <cstdint>
#include <initializer_list>

enum qmsp_svf_mode : int32_t
{
    qmsp_svf_low = 0,
    qmsp_svf_high = 1,
    qmsp_svf_band = 2,
    qmsp_svf_notch = 3,
    qmsp_svf_peak = 4, // oversampled kernel only
};

struct qmsp_svf
{
    float frequency; // Hz
    float resonance;
    double f;
    double damping;
    double low, high, band, notch; // outputs of the last sample
    double band_state, low_state;
    int32_t mode;
    float output;
};

void qmsp_svf_init(qmsp_svf* s);
void qmsp_svf_destroy(qmsp_svf* s);
void qmsp_svf_set(qmsp_svf* s, int id, float value);
float qmsp_svf_get(const qmsp_svf* s, int id);
void qmsp_svf_clear(qmsp_svf* s);

inline float qmsp_svf_tick(qmsp_svf* s, float x)
{
    s->low = s->f * s->band_state + s->low_state;
    s->high = double(x) - s->low - s->damping * s->band_state;
    s->band = s->f * s->high + s->band_state;
    s->notch = s->high + s->low;
    s->low_state = s->low;
    s->band_state = s->band;
    switch (s->mode)
    {
    case qmsp_svf_low:
        return s->output = float(s->low);
    case qmsp_svf_high:
        return s->output = float(s->high);
    case qmsp_svf_band:
        return s->output = float(s->band);
    case qmsp_svf_notch:
        return s->output = float(s->notch);
    default:
        return 0.0f;
    }
}

struct qmsp_svf_oversampled
{
    float frequency; // Hz
    float resonance;
    double f;
    double q; // resonance * 0.1
    double damping;
    double low, high, band, notch; // state after the last sample
    int32_t mode;
    float morph;
    float low_weight, high_weight, band_weight, notch_weight;
    float output;
    bool enabled;
};

// The alternating anti-denormal offsets, one per tick, shared by every record.
struct qmsp_svf_oversampled_offsets
{
    static inline qmsp_shared_float mode_tick{1e-15f};
    static inline qmsp_shared_float morph_tick{1e-15f};
};

void qmsp_svf_oversampled_init(qmsp_svf_oversampled* s);
void qmsp_svf_oversampled_destroy(qmsp_svf_oversampled* s);
void qmsp_svf_oversampled_set(qmsp_svf_oversampled* s, int id, float value);
float qmsp_svf_oversampled_get(const qmsp_svf_oversampled* s, int id);
// f again from the stored frequency and the current rate, then the damping.
void qmsp_svf_oversampled_update(qmsp_svf_oversampled* s);
void qmsp_svf_oversampled_clear(qmsp_svf_oversampled* s);

// One state-variable pass; the two passes of a sample.
struct qmsp_svf_pass
{
    double low, high, band, notch;
};

inline void qmsp_svf_oversampled_run(qmsp_svf_oversampled* s, float x, float o, qmsp_svf_pass* p1,
                                     qmsp_svf_pass* p2)
{
    const double in = double((x + o) * 0.5f);
    p1->notch = in - s->damping * s->band;
    p1->low = s->low + s->f * s->band - double(o);
    p1->high = p1->notch - p1->low;
    p1->band = s->f * p1->high + s->band;

    p2->notch = -s->damping * p1->band;
    p2->low = p1->low + s->f * p1->band;
    p2->high = p2->notch - p2->low;
    p2->band = s->f * p2->high + p1->band;

    s->low = p2->low;
    s->high = p2->high;
    s->band = p2->band;
    s->notch = p2->notch;
}

// y / (1 + 0.28 y^2), stored as the output.
inline float qmsp_svf_oversampled_clip(qmsp_svf_oversampled* s, double y)
{
    s->output = float(y / (1.0 + double(0.28f) * y * y));
    return s->output;
}

inline double qmsp_svf_select(const qmsp_svf_pass& p, int32_t mode)
{
    switch (mode)
    {
    case qmsp_svf_low:
        return p.low;
    case qmsp_svf_high:
        return p.high;
    case qmsp_svf_band:
        return p.band;
    case qmsp_svf_notch:
        return p.notch;
    default: // qmsp_svf_peak
        return p.low - p.high;
    }
}

inline float qmsp_svf_oversampled_tick(qmsp_svf_oversampled* s, float x)
{
    const float o = qmsp_svf_oversampled_offsets::mode_tick;
    qmsp_svf_oversampled_offsets::mode_tick = -o;
    if (!s->enabled)
        return 0.0f;
    qmsp_svf_pass p1, p2;
    qmsp_svf_oversampled_run(s, x, o, &p1, &p2);
    const bool known_mode = s->mode >= qmsp_svf_low && s->mode <= qmsp_svf_peak;
    const double y =
        known_mode ? qmsp_svf_select(p1, s->mode) + qmsp_svf_select(p2, s->mode) : p1.high;
    return qmsp_svf_oversampled_clip(s, y);
}

inline float qmsp_svf_oversampled_tick_morph(qmsp_svf_oversampled* s, float x)
{
    const float o = qmsp_svf_oversampled_offsets::morph_tick;
    qmsp_svf_oversampled_offsets::morph_tick = -o;
    qmsp_svf_pass p1, p2;
    qmsp_svf_oversampled_run(s, x, o, &p1, &p2);
    double y = 0.0;
    for (const qmsp_svf_pass* p : {&p1, &p2})
        y += double(s->low_weight) * p->low + double(s->high_weight) * p->high +
             double(s->band_weight) * p->band + double(s->notch_weight) * p->notch;
    return qmsp_svf_oversampled_clip(s, y);
}

inline float qmsp_svf_oversampled_output(const qmsp_svf_oversampled* s)
{
    return s->output;
}

inline float qmsp_svf_output(const qmsp_svf* s)
{
    return s->output;
}
