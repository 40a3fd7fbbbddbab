// Moog-flavoured filters: a four-pole ladder low-pass in double precision and a
// resonant band-pass biquad with its own resonance curve.
//
// qmsp_filter_qm_moog follows the well-known "Moog VCF, variation 2" ladder: four
// one-pole stages out = in + 0.3 in_prev + (1 - f) out, feedback from the last
// stage, a driven input clipped to +-0.99, and the tuning f = 1.16 fc with the
// feedback gain trimmed by (1 - 0.15 f^2). Every sample is computed in double.
//   cutoff     Hz (the engine sends 20..20000); f is not limited, so above about
//              19 kHz at 44.1 kHz one_minus_f turns slightly negative, as designed.
//   resonance  holds res' = 0.4 r for set_resonance(r); set_resonance_normalized
//              maps 0..1 to r = 0..10.5, so res' runs 0..4.2 and the ladder
//              self-oscillates near the top of that range.
// The input drive is 2 + 0.75 res', so the small-signal DC gain is
// (2 + 0.75 res') / (1 + fb), not 1: part of the ladder's sound.
// A cutoff change rescales the stages' states to the new f (qmsp_ladder_stages.h):
// a moving cutoff then cannot blow the ladder up.
// Denormals: an offset of 1e-5 whose sign flips on every sample is added after
// the clip. Each ladder flips its own offset rather than one shared by the whole
// process, so instances on different audio threads never touch a common cache
// line and one instance's output never depends on what others run.
//
// qmsp_filter_moog_bandpass is the constant-0-dB-peak band-pass of the RBJ
// cookbook with alpha = sin(w0) / ((r + 0.01) / 0.01), i.e. Q = 50 r + 0.5
// (Q 3 at r = 0.05, Q 48 at r = 0.95). Single precision. Both output
// histories are flushed to 0 when subnormal; the returned sample never is.
// Flushing only the older history is not enough: a ringing high-Q band-pass
// then settles into an endless cycle of subnormal outputs. A coefficient change
// carries the history over to the new coefficients (qmsp_df1_history.h).
// qmsp_filter_moog_bandpass_gain_comp scales the output by 1.4 r + 2.24.
#pragma once

#include "qmsp_block.h"
#include "qmsp_df1_history.h"
#include "qmsp_ladder_stages.h"
#include "qmsp_subnormal.h"

class qmsp_filter_qm_moog : public qmsp_filter
{
  public:
    qmsp_filter_qm_moog();
    // Takes the source's cutoff and res', but the block's default rate and a
    // cleared state; the coefficients follow this filter's own sample period.
    qmsp_filter_qm_moog(const qmsp_filter_qm_moog& other);
    qmsp_filter_qm_moog& operator=(const qmsp_filter_qm_moog&) = delete;

    void reset() override;
    float process(float x) override;
    // r is unscaled: stores res' = r * 0.1 * 4 (float) and retunes only the feedback.
    void set_resonance(float r) override;
    // 0..1 -> r = 0..10.5 (res' 0..4.2).
    void set_resonance_normalized(float x) override { set_resonance(10.5f * x); }
    // The ladder coefficients from the stored cutoff; always recomputes.
    void update_coefficients() override;

    double fc = 0.0;                                       // 2 cutoff sample_period
    double in1 = 0.0, in2 = 0.0, in3 = 0.0, in4 = 0.0;     // each stage's previous input
    double out1 = 0.0, out2 = 0.0, out3 = 0.0, out4 = 0.0; // each stage's output
    double f = 0.0;                                        // 1.16 fc
    double fb = 0.0;                                       // res' (1 - 0.15 f^2)
    double one_minus_f = 0.0;                              // 1 - f
    double f4 = 0.0;                                       // f^4

    // Anti-denormal offset, +-1e-5, flipped on every processed sample.
    double qm_moog_denormal_offset = 1e-5;
};

inline float qmsp_filter_qm_moog::process(float x)
{
    const double res = resonance;
    const double in = x;

    // u = x (2 + 0.75 res') - fb out4, written as the ladder's drive plus feedback.
    double u = (in - out4 * fb) + in * (1.0 + 0.75 * res);
    if (u < -0.99)
        u = -0.99;
    else if (u > 0.99)
        u = 0.99;
    const double d = qm_moog_denormal_offset;
    qm_moog_denormal_offset = -d;
    u = u + d;

    const double t = f4 * 0.35013 * u;
    out1 = t + 0.3 * in1 + one_minus_f * out1;
    in1 = t;
    out2 = out1 + 0.3 * in2 + one_minus_f * out2;
    in2 = out1;
    out3 = out2 + 0.3 * in3 + one_minus_f * out3;
    in3 = out2;
    out4 = out3 + 0.3 * in4 + one_minus_f * out4;
    in4 = out3;
    return float(out4);
}

class qmsp_filter_moog_bandpass : public qmsp_filter
{
  public:
    qmsp_filter_moog_bandpass();

    void reset() override;
    float process(float x) override;
    // Recomputes alpha and the coefficients from the stored w0 and cos_w0.
    void set_resonance(float r) override;
    // 0..1 -> r = 0.9 x^2 + 0.05, from 0.05 to 0.95.
    void set_resonance_normalized(float x) override { set_resonance(x * (0.9f * x) + 0.05f); }
    void update_coefficients() override;

    float w0 = 0.0f; // 2 pi cutoff / sample_rate
    // Coefficients divided by a0; the x[n-1] coefficient of a band-pass is 0.
    float b0 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float cos_w0 = 0.0f;
    float alpha = 0.0f;
    float x1 = 0.0f, x2 = 0.0f; // previous input and the one before
    float y1 = 0.0f;            // previous output
    float y2 = 0.0f;            // the output before, flushed to 0 when subnormal

  private:
    void compute_band_pass_coefficients(float sin_w0);
};

inline float qmsp_filter_moog_bandpass::process(float x)
{
    const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;

    y2 = qmsp_flush_subnormal(y1);
    y1 = qmsp_flush_subnormal(y);
    x2 = x1;
    x1 = x;
    return y;
}

class qmsp_filter_moog_bandpass_gain_comp : public qmsp_filter_moog_bandpass
{
  public:
    // The band-pass step scaled by 1.4 r + 2.24: 2.31 at r 0.05, 3.57 at r 0.95.
    float process(float x) override
    {
        return qmsp_filter_moog_bandpass::process(x) * (resonance * 1.4f + 2.24f);
    }
};
