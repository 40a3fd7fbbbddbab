/*
 * Turns the settings of two state-variable filters into the f, damping and weights that their
 * inline ticks read for each sample. Both share the tuning formula and the read-back of settings,
 * but derive damping differently. The sample rate is read only when tuning runs, so after a rate
 * change f stays as it was until the frequency is set again or, for the oversampled filter, the
 * update function is called.
 */
#include "qmsp_svf.h"

#include "qmsp_truncate.h"

#include <cmath>

namespace
{

constexpr double kPi = 3.141592653589793;

// 2 sin(pi F / (2 rate)), 2 rate formed in float, at most 0.25.
double tuning(float hz)
{
    const float twice_rate = 2.0f * float(qmsp_globals::sample_rate);
    const double f = 2.0 * std::sin(kPi * double(hz) / double(twice_rate));
    // The cap is reached at about 0.08 of the rate, near 3830 Hz at 48000; settings from there up
    // to the rate all tune alike.
    return f > 0.25 ? 0.25 : f;
}

// Reads f and q, so both must be current before the call. For f in 0..0.25 the term 2/f - f/2 is
// at least 7.875, leaving the resonance to decide: q = 0.5 gives 2 (1 - 0.841) = 0.318.
void oversampled_damping(qmsp_svf_oversampled* s)
{
    // fmin passes over a NaN term (a negative q has no fourth root). Above a
    // resonance of 10 the last term turns negative, and a negative damping feeds
    // energy in on every pass until the state overflows to infinity and NaN for
    // good; it is held at 0, the edge of self-oscillation that 10 reaches.
    s->damping = std::fmax(0.0, std::fmin(2.0, std::fmin(2.0 / s->f - s->f / 2.0,
                                                         2.0 * (1.0 - std::pow(s->q, 0.25)))));
}

void morph_weights(qmsp_svf_oversampled* s, float m)
{
    // Each branch writes just two weights, so those of the previous position have to be zeroed
    // first. The pair sums to 1: m = 0.5 gives low 0.5 and band 0.5.
    s->low_weight = s->band_weight = s->high_weight = s->notch_weight = 0.0f;
    if (m < 0.333333343f)
    {
        s->low_weight = 3.0f * m;
        s->notch_weight = 1.0f - 3.0f * m;
    }
    else if (m < 0.666666687f)
    {
        s->low_weight = 2.0f - 3.0f * m;
        s->band_weight = 3.0f * m - 1.0f;
    }
    else
    {
        s->band_weight = 3.0f - 3.0f * m;
        s->high_weight = 3.0f * m - 2.0f;
    }
}

// Both sections keep their frequency, resonance and mode under the same ids.
template <typename Section> float stored_value(const Section* s, int id)
{
    switch (id)
    {
    case kQmspFrequencyId:
        return s->frequency;
    case kQmspResonanceId:
        return s->resonance;
    case kQmspFilterTypeId:
        return float(s->mode);
    default:
        return 0.0f;
    }
}

} // namespace

void qmsp_svf_init(qmsp_svf* s)
{
    s->frequency = 1000.0f;
    s->f = tuning(1000.0f);
    s->resonance = 0.0f;
    // The value the setter derives from resonance 0: 1 / (0 + 0.5).
    s->damping = 2.0;
    s->low = s->high = s->band = s->notch = 0.0;
    s->band_state = s->low_state = 0.0;
    s->mode = qmsp_svf_low;
    s->output = 0.0f;
}

void qmsp_svf_destroy(qmsp_svf*) {}

void qmsp_svf_set(qmsp_svf* s, int id, float value)
{
    switch (id)
    {
    case kQmspFrequencyId:
        s->frequency = value;
        s->f = tuning(value);
        break;
    case kQmspResonanceId:
        s->resonance = value;
        // The comparison also turns a NaN into 0. A resonance of 1.5 gives a damping of 0.5.
        s->damping = 1.0 / ((value > 0.0f ? double(value) : 0.0) + 0.5);
        break;
    case kQmspFilterTypeId:
        s->mode = qmsp_truncate<int32_t>(value);
        break;
    default:
        break;
    }
}

float qmsp_svf_get(const qmsp_svf* s, int id)
{
    return stored_value(s, id);
}

void qmsp_svf_clear(qmsp_svf* s)
{
    s->low = s->high = s->band = s->notch = 0.0;
    s->band_state = s->low_state = 0.0;
    s->output = 0.0f;
}

void qmsp_svf_oversampled_init(qmsp_svf_oversampled* s)
{
    s->frequency = 1000.0f;
    s->resonance = 0.0f;
    s->q = 0.0;
    s->f = tuning(1000.0f);
    oversampled_damping(s);
    s->low = s->high = s->band = s->notch = 0.0;
    s->mode = qmsp_svf_low;
    s->morph = 0.0f;
    morph_weights(s, 0.0f);
    s->output = 0.0f;
    s->enabled = true;
}

void qmsp_svf_oversampled_destroy(qmsp_svf_oversampled*) {}

void qmsp_svf_oversampled_set(qmsp_svf_oversampled* s, int id, float value)
{
    switch (id)
    {
    case kQmspMorphId:
        s->morph = value;
        morph_weights(s, value);
        // Neither the morph position nor the mode enters the damping, so both cases skip the
        // recomputation below.
        return;
    case kQmspFilterTypeId:
        s->mode = qmsp_truncate<int32_t>(value);
        return;
    case kQmspFrequencyId:
        s->frequency = value;
        s->f = tuning(value);
        break;
    case kQmspResonanceId:
        s->resonance = value;
        // Scaled so that a resonance of 10 becomes q = 1, where the damping reaches 0.
        s->q = double(value) * 0.1;
        break;
    case kQmspEnableId:
        s->enabled = value > 0.0f;
        break;
    default:
        break;
    }
    oversampled_damping(s);
}

float qmsp_svf_oversampled_get(const qmsp_svf_oversampled* s, int id)
{
    return stored_value(s, id);
}

void qmsp_svf_oversampled_update(qmsp_svf_oversampled* s)
{
    s->f = tuning(s->frequency);
    oversampled_damping(s);
}

void qmsp_svf_oversampled_clear(qmsp_svf_oversampled* s)
{
    // The next sample starts from low and band; settings, weights and the enable switch are kept.
    s->low = s->high = s->band = s->notch = 0.0;
    s->output = 0.0f;
}
