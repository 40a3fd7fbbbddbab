// qmsp_filter_chamberlin: a two-pole, two-zero section in canonical form whose
// five coefficients the caller sets directly, and qmsp_filter_chamberlin_allpass,
// a second-order all-pass built on the same step (after Hal Chamberlin's
// canonical second-order sections, "Musical Applications of Microprocessors").
//
// Generic step, one internal value v per sample:
//   v = c4 x + c0 s1 + c1 s2,  y = c2 v + c3 s1 + s2
//   H(z) = c4 (c2 + c3 z^-1 + z^-2) / (1 - c0 z^-1 - c1 z^-2)
// The oldest state enters the output with weight 1, so the last numerator
// coefficient is fixed and c4 sets the overall level. A new section has every
// coefficient 0 and outputs silence; cutoff and resonance play no part in it.
//
// All-pass: c1 = -c2, c3 = -c0, c4 = 1, so that
//   H(z) = (c2 - c0 z^-1 + z^-2) / (1 - c0 z^-1 + c2 z^-2),
// poles at radius exp(-pi fc / (rate Q)) and angle 2 pi fc / rate: fc (Hz) is the
// centre of the phase transition, fc/Q its width in Hz (resonance holds Q).
// Stable for fc above 0 and below half the rate with Q positive.
//
// Single precision throughout. Coefficient setters never touch the states.
#pragma once

#include "qmsp_block.h"

class qmsp_filter_chamberlin : public qmsp_filter
{
  public:
    qmsp_filter_chamberlin();

    void reset() override
    {
        s1 = 0.0f;
        s2 = 0.0f;
    }
    float process(float x) override
    {
        const float v = c4 * x + c0 * s1 + c1 * s2;
        const float y = c2 * v + c3 * s1 + s2;
        s2 = s1;
        s1 = v;
        return y;
    }

    virtual void set_c0(float c) { c0 = c; }
    virtual void set_c1(float c) { c1 = c; }
    virtual void set_c2(float c) { c2 = c; }
    virtual void set_c3(float c) { c3 = c; }
    virtual void set_c4(float c) { c4 = c; }

    float c0 = 0.0f; // feedback weight of s1
    float c1 = 0.0f; // feedback weight of s2
    float c2 = 0.0f; // output weight of the new internal value
    float c3 = 0.0f; // output weight of s1
    float c4 = 0.0f; // input gain
    float s1 = 0.0f; // internal value one sample back
    float s2 = 0.0f; // internal value two samples back
};

class qmsp_filter_chamberlin_allpass : public qmsp_filter_chamberlin
{
  public:
    // Centre frequency in Hz and Q; coefficients for the starting 44100 Hz.
    qmsp_filter_chamberlin_allpass(float hz, float q);

    float process(float x) override
    {
        const float c0_s1 = c0 * s1;
        const float v = x + c0_s1 - c2 * s2;
        const float y = c2 * v - c0_s1 + s2;
        s2 = s1;
        s1 = v;
        return y;
    }
    // c0 = 2 cos(2t) e^(-t/Q), c2 = e^(-2t/Q), t = pi fc / rate.
    void update_coefficients() override;
};
