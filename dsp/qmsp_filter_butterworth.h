// The Butterworth family.
//
// qmsp_filter_butterworth                 base: holds the bilinear-transform
//                                         constants wc = 2 pi fc and
//                                         k = wc / tan(pi fc / rate) (the cutoff
//                                         prewarped, so the digital response meets
//                                         the analogue one exactly at fc) and runs a
//                                         direct-form biquad with double
//                                         coefficients; it computes no coefficients
//                                         itself and so outputs 0.
// qmsp_filter_butterworth_first_order_*   first-order sections, the bilinear
//                                         transforms of wc/(s + wc) (low-pass) and
//                                         s/(s + wc) (high-pass), 3 dB down at fc.
//                                         Their stored output is flushed to 0 when
//                                         zero or subnormal; the returned sample
//                                         is not.
// qmsp_filter_butterworth_fourth_order_*  two RBJ biquads with the pole-pair Qs of a
// qmsp_filter_butterworth_fifth_order_*   fourth-order Butterworth (0.54, 1.31), or
//                                         of a fifth-order one (0.618, 1.618) after
//                                         a first-order low-pass. The sections use
//                                         the library's own biquad bandwidth term,
//                                         so the cascades are not maximally flat:
//                                         that is their sound.
//
// Cutoffs in Hz, usable above 0 and below half the sample rate (0 makes k = 0/0).
// Samples are float; the first-order and base steps compute in double.
//
// Kept on purpose: the base and first-order history is cleared only at
// construction (neither reset nor a new rate clears it); a composite forwards a
// new rate to its sections, which clears the biquads but not the first-order
// section, and leaves its own block fields alone.
#pragma once

#include "qmsp_block.h"
#include "qmsp_filter_rbj.h"
#include "qmsp_subnormal.h"

class qmsp_filter_butterworth : public qmsp_filter
{
  public:
    explicit qmsp_filter_butterworth(float hz);

    float process(float x) override
    {
        const double y =
            b0 * double(x) + b1 * double(x1) + b2 * double(x2) - a1 * double(y1) - a2 * double(y2);
        y2 = y1;
        y1 = float(y);
        x2 = x1;
        x1 = x;
        return y1;
    }
    // wc and k only.
    void update_coefficients() override;

    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
    double a1 = 0.0, a2 = 0.0; // subtracted
    double wc = 0.0;           // 2 pi cutoff, rad/s
    double k = 0.0;            // wc / tan(pi cutoff / rate)
    float y1 = 0.0f, y2 = 0.0f;
    float x1 = 0.0f, x2 = 0.0f;
};

class qmsp_filter_butterworth_first_order : public qmsp_filter_butterworth
{
  public:
    explicit qmsp_filter_butterworth_first_order(float hz);

    float process(float x) override
    {
        const float y = float(b0 * double(x) + b1 * double(x1) - a1 * double(y1));
        y1 = qmsp_flush_subnormal(y);
        x1 = x;
        return y;
    }
    // on: b0 = 1, b1 = a1 = 0, the history keeps running; off: the coefficients
    // for the stored cutoff again, history untouched.
    void set_bypass(bool on) override;
    // a1 = (wc - k) / (wc + k); b0 and b1 stay.
    void update_coefficients() override;
};

class qmsp_filter_butterworth_first_order_low_pass : public qmsp_filter_butterworth_first_order
{
  public:
    explicit qmsp_filter_butterworth_first_order_low_pass(float hz);
    void update_coefficients() override;
};

class qmsp_filter_butterworth_first_order_high_pass : public qmsp_filter_butterworth_first_order
{
  public:
    explicit qmsp_filter_butterworth_first_order_high_pass(float hz);
    void update_coefficients() override;
};

class qmsp_filter_butterworth_fourth_order_low_pass : public qmsp_filter
{
  public:
    qmsp_filter_butterworth_fourth_order_low_pass();

    void set_sample_rate(float rate) override;
    float process(float x) override { return stage1.process(stage2.process(x)); }
    void set_cutoff(float hz) override;

    qmsp_filter_rbj_low_pass stage1; // Q 0.54
    qmsp_filter_rbj_low_pass stage2; // Q 1.31, runs first
};

class qmsp_filter_butterworth_fourth_order_high_pass : public qmsp_filter
{
  public:
    qmsp_filter_butterworth_fourth_order_high_pass();

    void set_sample_rate(float rate) override;
    float process(float x) override { return stage1.process(stage2.process(x)); }
    void set_cutoff(float hz) override;

    qmsp_filter_rbj_high_pass stage1; // Q 0.54
    qmsp_filter_rbj_high_pass stage2; // Q 1.31, runs first
};

class qmsp_filter_butterworth_fifth_order_low_pass : public qmsp_filter
{
  public:
    qmsp_filter_butterworth_fifth_order_low_pass();

    void set_sample_rate(float rate) override;
    float process(float x) override
    {
        return stage1.process(stage2.process(first_order_stage.process(x)));
    }
    void set_cutoff(float hz) override;

    qmsp_filter_rbj_low_pass stage1;                                         // Q 0.618
    qmsp_filter_rbj_low_pass stage2;                                         // Q 1.618, runs second
    qmsp_filter_butterworth_first_order_low_pass first_order_stage{1000.0f}; // runs first
};
