// CVeltraneLFO: the engine's one low-frequency oscillator, shared by both filters.
//
// A multi-table wavetable oscillator with twelve tables of 4096 samples: eight
// unipolar waveforms (0..1) and four bipolar 16-step patterns (-0.5..1), indexed by
// the LFO Shape parameter. The engine reads one value per 32-sample control tick,
// either by stepping the phase (free running, tick) or at a phase handed over from
// the host's tempo (synced, process). Either read stores its value in currentValue.
//
// Quirks kept on purpose: neither read interpolates between table entries (the step
// patterns must stay steps, and a control-rate LFO gains nothing from it), and the
// oscillator keeps its 44.1 kHz sample period whatever the host's rate.
#pragma once

#include "qmsp_oscillator_wavetable.h"

#include <cstdint>

constexpr int kLfoTableLength = 4096;
constexpr int kLfoShapeCount = 12;
// Shapes 8 to 11 are the step patterns.
constexpr int kLfoFirstPatternShape = 8;

class CVeltraneLFO : public qmsp_oscillator_wavetable_multi
{
  public:
    CVeltraneLFO();
    ~CVeltraneLFO() override = default;

    // Synced read at phase x in cycles (0..1; 1 reads entry 0).
    float process(float x) override;
    // Free-running step by the increment.
    float tick() override;

    float currentValue = 0.0f;
};

inline float CVeltraneLFO::process(float x)
{
    const float pos = (float)table_size * x;
    phase = pos;
    const int32_t index = (int32_t)pos & table_mask;
    currentValue = table[index];
    return currentValue;
}

inline float CVeltraneLFO::tick()
{
    const float pos = phase + increment;
    int32_t index = (int32_t)pos;
    fraction = pos - (float)index;
    index &= table_mask;
    phase = (float)index + fraction;
    currentValue = table[index];
    return currentValue;
}
