#include "CVeltraneLFO.h"

#include <cmath>

namespace
{
constexpr int kPatternSteps = 16;

// The four step patterns, step 0 first; bipolar, unlike the waveforms.
constexpr float kLfoPatterns[4][kPatternSteps] = {
    {1.0f, -0.3f, -0.5f, 0.0f, 0.9f, -0.3f, 0.3f, -0.1f, -0.4f, 0.75f, -0.1f, 0.3f, -0.1f, -0.4f,
     0.0f, 0.3f},
    {-0.3f, 0.5f, -0.3f, 0.6f, 0.2f, 0.7f, -0.2f, 0.8f, 0.2f, 0.9f, 0.2f, 1.0f, 0.2f, 0.2f, 0.64f,
     -0.3f},
    {1.0f, 0.0f, 0.0f, 1.0f, -0.1f, 0.5f, 0.5f, -0.1f, 0.7f, -0.2f, -0.2f, 1.0f, 0.0f, 0.0f, 0.0f,
     1.0f},
    {0.9f, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.9f, 0.0f, 0.7f, 0.7f, -0.4f,
     1.0f},
};

// Value of waveform `shape` (0..7) at x = i / length, one cycle over 0..1.
float waveform_value(int shape, float x)
{
    switch (shape)
    {
    case 0: // sine, raised to 0..1
    {
        const float angle = (float)((double)x * M_PI * 2.0);
        return (std::sin(angle) + 1.0f) * 0.5f;
    }
    case 1: // triangle
        return x <= 0.5f ? x + x : -2.0f * x + 2.0f;
    case 2: // ramp up
        return x;
    case 3: // ramp down
        return 1.0f - x;
    case 4: // square
        return x < 0.5f ? 1.0f : 0.0f;
    case 5: // 33% pulse; the threshold is the float 0.33333, not 1/3
        return x < 0.33333f ? 1.0f : 0.0f;
    case 6: // 25% pulse
        return x < 0.25f ? 1.0f : 0.0f;
    default: // spike: a parabola up to 1 at mid-cycle, then (1 - x^2) * 4/3 down to 0
        return x < 0.5f ? (x * 4.0f) * x : ((1.0f - x * x) * 4.0f) / 3.0f;
    }
}
} // namespace

CVeltraneLFO::CVeltraneLFO() : qmsp_oscillator_wavetable_multi(kLfoShapeCount, kLfoTableLength)
{
    for (int shape = 0; shape < kLfoFirstPatternShape; ++shape)
    {
        float* values = tables[shape];
        for (int i = 0; i < kLfoTableLength; ++i)
            values[i] = waveform_value(shape, (float)i / (float)kLfoTableLength);
    }
    const int stepLength = kLfoTableLength / kPatternSteps;
    for (int pattern = 0; pattern < 4; ++pattern)
    {
        float* values = tables[kLfoFirstPatternShape + pattern];
        for (int step = 0; step < kPatternSteps; ++step)
            for (int i = 0; i < stepLength; ++i)
                values[step * stepLength + i] = kLfoPatterns[pattern][step];
    }
    currentValue = 0.0f;
}
