// CVeltrane_filter_914: the "914 BP" filter type, the library's resonant band-pass
// with a steep level compensation on top of the gain-compensated variant's own.
//
// The band-pass peaks at 0 dB with r from 0.05 to 0.95 (Q = 50r + 0.5). Its output
// is scaled by g1 = 1.4r + 2.24 (the base class's compensation) and then by
// g2 = (r - 0.05) * 2.8 + 1.78, so the peak gain runs from 4.112 at resonance 0 to
// 15.351 at resonance 1: the narrow, loud band of the product's sound, on purpose.
#pragma once

#include "qmsp_filter_moog.h"

#include <cmath>

class CVeltrane_filter_914 : public qmsp_filter_moog_bandpass_gain_comp
{
  public:
    ~CVeltrane_filter_914() override = default;

    float process(float x) override
    {
        const float g2 = (resonance - 0.05f) * 2.8f + 1.78f;
        const float y = g2 * qmsp_filter_moog_bandpass_gain_comp::process(x);
        // A ring that has decayed to near the smallest normal float never reaches 0
        // by itself: under flush-to-zero the damping product a2 y2 vanishes before
        // a1 y1 does, and the recursion cycles there for ever. Once both histories
        // lie below kSettled (some 600 dB under full scale) the ring is over and
        // ends in exact zeros, whatever the floating-point mode. Both together: a
        // history cleared beside one that still rings can feed the ring instead.
        if (std::fabs(y1) < kSettled && std::fabs(y2) < kSettled)
            y1 = y2 = 0.0f;
        return y;
    }

    static constexpr float kSettled = 1e-30f;
};
