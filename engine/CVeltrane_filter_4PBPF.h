// CVeltrane_filter_4PBPF: the "4 pole BP" filter type. Despite the name it is one
// second-order section: the cookbook band-pass (0 dB peak, Q = 1 + 7x) with two
// level compensations in series, g1 = (Q - 0.8) * 0.2 + 1.2 from the
// gain-compensated base and g2 = (Q - 1) * 0.285 + 1 of its own, giving peak gains
// from 1.24 at resonance 0 to 7.907 at resonance 1. The histories hold the
// uncompensated output, as in the base.
#pragma once

#include "qmsp_filter_rbj.h"

class CVeltrane_filter_4PBPF : public qmsp_filter_rbj_band_pass_gain_comp
{
  public:
    ~CVeltrane_filter_4PBPF() override = default;

    float process(float x) override
    {
        const float g2 = (resonance - 1.0f) * 0.285f + 1.0f;
        return g2 * qmsp_filter_rbj_band_pass_gain_comp::process(x);
    }
};
