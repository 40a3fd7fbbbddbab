// qmsp_filter_stilson_moog: a four-stage ladder after Tim Stilson and Julius
// Smith's digital model of the Moog ladder ("Analyzing the Moog VCF with
// Considerations for Digital Implementation", ICMC 1996).
//
// Each stage is (1 + p)(1 + z^-1) / (1 + p z^-1) with its values limited to
// +-0.95 by a branch-free clamp; a cubic in the cutoff (as a fraction of half the
// sample rate) gives p, and the low-pass output is fed back, one sample late,
// through resonance x a gain from stilson_gain_table, which holds for each p the
// loop gain at the edge of self-oscillation. Three outputs are formed on every
// sample: low-pass, input minus low-pass, and a band output; set_output picks
// the one process returns (input minus low-pass after construction).
//
// Units: cutoff in Hz, resonance 0..1 (above 1 it is held at 1; a negative value
// is kept and gives negative feedback). Single precision.
//
// Kept on purpose: the ladder's low-pass has a DC gain of 4 at resonance 0;
// set_cutoff always recomputes, and a new sample rate takes effect only at the
// next set_cutoff. The cubic leaves -1..1 below about 0.0011 x the rate (48 Hz at
// 44.1 kHz); p is held to -1..1 there, where the stages would otherwise run away
// to their limits and the table has no rows. At p = -1 a stage holds its state.
#pragma once

#include "qmsp_block.h"

#include <cmath>

// Feedback gain at the edge of self-oscillation for p = (row - 99) / 99, rows 0..198.
constexpr int kStilsonGainTableSize = 199;
extern const float stilson_gain_table[kStilsonGainTableSize];

class qmsp_filter_stilson_moog : public qmsp_filter
{
  public:
    qmsp_filter_stilson_moog();

    void reset() override;
    float process(float x) override;
    // Always recomputes p and the feedback gain, also for an unchanged cutoff.
    void set_cutoff(float hz) override;
    // Stores min(r, 1) and looks up the feedback gain for the current p.
    void set_resonance(float r) override;
    // 0 low-pass, 1 input minus low-pass, 2 band; other values keep the selection.
    virtual void set_output(int which);

    float p = 0.0f;    // stage coefficient, -1..1
    float gain = 0.0f; // resonance x table value
    float low_pass_output = 0.0f;
    float high_pass_output = 0.0f;
    float band_output = 0.0f;
    float feedback_sample = 0.0f; // last low-pass output x gain
    float stage[4] = {};
    float qmsp_filter_stilson_moog::*selected_output = &qmsp_filter_stilson_moog::high_pass_output;

  private:
    // 0.5 (|t + 0.95| - |t - 0.95|): t clamped to -0.95..0.95 without a branch.
    static float limit(float t) { return 0.5f * (std::fabs(t + 0.95f) - std::fabs(t - 0.95f)); }
};

inline float qmsp_filter_stilson_moog::process(float x)
{
    float v = (x - feedback_sample) * 0.25f;
    for (float& s_i : stage)
    {
        const float s = s_i;
        const float t = limit(v + p * (v - s));
        s_i = t;
        v = limit(s + t);
    }
    low_pass_output = v;
    high_pass_output = x - v;
    band_output = 3.0f * stage[2] - v;
    feedback_sample = v * gain;
    return this->*selected_output;
}
