// Saturators: a drive (input gain) followed by a waveshaping curve.
//
// qmsp_saturator_inv_atan shapes t = x * drive with the rational curve
// g(t) = t / (1 + 0.28 t^2), a cheap stand-in for atan near the origin: odd, slope 1
// at 0, peak |g| = 0.9449 at |t| = 1/sqrt(0.28) = 1.8898, and folding back toward 0
// beyond that (large driven values fold rather than flatten; kept on purpose).
// The makeup gain m = (1 - 0.100002 s) (1 + 0.28 s^2) / s makes an input of +-1
// come out as +-(1 - 0.100002 s). Single precision, in the order written. No state;
// a drive of 0 gives an infinite makeup gain and NaN output.
#pragma once

#include "qmsp_block.h"

class qmsp_saturator : public qmsp_block
{
  public:
    float process(float x) override = 0;
    virtual void set_drive(float s) { drive = s; }

    float drive = 0.0f;
};

class qmsp_saturator_inv_atan : public qmsp_saturator
{
  public:
    qmsp_saturator_inv_atan();

    float process(float x) override
    {
        const float t = x * drive;
        return t / ((t * t) * 0.28f + 1.0f) * makeup_gain;
    }
    // Recomputes the makeup gain on every call.
    void set_drive(float s) override;

    float makeup_gain = 0.0f;
};
