// MS-20-style filters: two bilinear one-pole low-passes with a soft-limited
// feedback path from the second stage around both.
//
// Each stage is y[n] = b (x[n] + x[n-1]) - a y[n-1] with b = g / (1 + g),
// a = (g - 1) / (1 + g) and g = tan(pi cutoff T): the bilinear transform of an
// analog one-pole, prewarped so that every stage is exactly -3.01 dB at the
// cutoff and the pair -6.02 dB when the feedback is 0. The stage keeps b x[n-1]
// as its input memory. The feedback ky = k y2 follows ky with slope 1 up to
// +-0.6 and with slope 0.25 beyond; it is subtracted at the first stage's input
// and added at the second stage's input.
//   cutoff     Hz, below half the sample rate (tan blows up at Nyquist).
//   feedback   k = 2.5 x for set_resonance_normalized(x); resonance mirrors it.
// Single precision.
//
// T is the filter's own sample period (44100 Hz until set_sample_rate), so that
// instances at different rates in one process keep their own tuning.
//
// Quirks kept on purpose: set_cutoff recomputes (one tan) every time, even with an
// unchanged value; set_resonance retunes the cutoff coefficients but leaves the
// feedback alone.
//
// Denormals: with silence at the input the stages decay geometrically and would
// settle on subnormal values (rounding can hold the smallest ones forever),
// which costs the audio thread dearly on x86. State values below the smallest
// normal float are therefore replaced by 0, far below anything audible.
#pragma once

#include "qmsp_block.h"
#include "qmsp_subnormal.h"

#include <cmath>

class qmsp_filter_ms20_lp : public qmsp_filter
{
  public:
    qmsp_filter_ms20_lp();
    // The block's defaults and a cleared state, with the source's tuning and feedback.
    qmsp_filter_ms20_lp(const qmsp_filter_ms20_lp& other);
    qmsp_filter_ms20_lp& operator=(const qmsp_filter_ms20_lp&) = delete;

    void reset() override;
    float process(float x) override { return step(x); }
    // Stores hz and recomputes, with no comparison.
    void set_cutoff(float hz) override;
    // feedback = resonance = 2.5 x; the coefficients stay.
    void set_resonance_normalized(float x) override;
    void update_coefficients() override;

    float pole = 0.0f;       // (g - 1) / (g + 1)
    float input_gain = 0.0f; // g / (1 + g)
    float feedback = 0.0f;   // k
    float stage1_in = 0.0f;  // stage 1's previous scaled input
    float stage1_out = 0.0f;
    float stage2_in = 0.0f; // stage 2's previous scaled input
    float stage2_out = 0.0f;

  protected:
    // One step of the structure; returns the new stage2_out.
    float step(float x);
};

class qmsp_filter_ms20_hp : public qmsp_filter_ms20_lp
{
  public:
    // The input minus the low-pass structure's output.
    float process(float x) override { return x - step(x); }
};

inline float qmsp_filter_ms20_lp::step(float x)
{
    static constexpr float kLimit[2] = {-0.6f, 0.6f};

    const float ky = feedback * stage2_out;
    const float c = std::fabs(ky) <= 0.6f ? ky : kLimit[ky > 0.0f];
    const float fb = 0.25f * ky + 0.75f * c;

    float s = (x - fb) * input_gain;
    stage1_out = qmsp_flush_subnormal((stage1_in + s) - pole * stage1_out);
    stage1_in = qmsp_flush_subnormal(s);

    s = (stage1_out + fb) * input_gain;
    stage2_out = qmsp_flush_subnormal((stage2_in + s) - pole * stage2_out);
    stage2_in = qmsp_flush_subnormal(s);
    return stage2_out;
}
