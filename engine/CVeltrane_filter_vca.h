// CVeltrane_filter_vca: the "VCA" filter type, a level control driven by the cutoff.
//
// The cutoff in Hz maps linearly onto a gain over the range given by set_range
// (20..20000 Hz: 0 at 20 Hz, 1 at 20 kHz, 0.0991 at 2 kHz), and a one-pole smoother
// glides the gain once per sample so that the engine's 32-sample cutoff steps do
// not click. The resonance is stored and has no effect.
//
// Quirks kept on purpose: the gain smoother keeps its 44.1 kHz coefficient (0.005 s)
// whatever rate the filter is given, and the inherited cutoff field is never
// written. The mapping is linear and bounded, so any cutoff is stable.
#pragma once

#include "qmsp_block.h"
#include "qmsp_smoother.h"

class CVeltrane_filter_vca : public qmsp_filter
{
  public:
    CVeltrane_filter_vca();
    ~CVeltrane_filter_vca() override = default;

    float process(float x) override;
    // gain = (hz - low) / (high - low), recomputed every time.
    void set_cutoff(float hz) override;
    // The frequency range that maps onto gains 0 to 1.
    void set_range(float low, float high);

    float gainOffset = -20.0f;          // minus the range's lowest frequency
    float gainScale = 1.0f / 19980.0f;  // one over the range's width
    float gain = 0.0f;                  // target gain
    qmsp_smoother gainSmoother;
};

inline float CVeltrane_filter_vca::process(float x)
{
    return x * gainSmoother.process(gain);
}
