// RBJ biquads: second-order sections in direct form I with the low-pass,
// high-pass, band-pass (0 dB peak), notch and shelving forms of Robert
// Bristow-Johnson's "Audio EQ Cookbook", and the 4-pole high-pass cascade.
//
// Units: cutoff in Hz (not clamped, also above Nyquist), resonance is Q (must be
// positive), shelf gain in dB, shelf slope S as in the cookbook. Samples, coefficients
// and state are single precision; w0 is formed in double and rounded.
//
// Quirks kept on purpose:
//  - alpha = sin(w0) * sinh(1 / (2Q)), not the cookbook's sin(w0) / (2Q). The two
//    agree for large Q; for small Q this alpha is much larger, so the notch at its
//    lowest setting (Q 0.2) is far wider than a cookbook notch.
//  - Denormal protection: an offset of 1e-12 whose sign flips on every sample is
//    added to the older output history y2 only, never to y1 or the returned
//    sample. It keeps the recursion about 1e-12 away from zero, so silent input
//    never leaves subnormal state behind, and each object flips its own offset.
//  - process_plain() runs without the offset; there a decaying output is flushed
//    to zero once it falls below the smallest normal float, so its state never
//    turns subnormal either.
// Coefficient changes: the history is rewritten for the new coefficients so that the
// section continues from the same state of the equivalent state-variable filter
// (qmsp_df1_history.h). A fixed setting runs exactly the cookbook section; a moving
// cutoff can no longer pump energy into the section's history.
#pragma once

#include "qmsp_block.h"
#include "qmsp_df1_history.h"
#include "qmsp_subnormal.h"

class qmsp_filter_rbj : public qmsp_filter
{
  public:
    qmsp_filter_rbj();

    void reset() override;
    float process(float x) override;
    // on: pass-through coefficients; off: clear the state and retune.
    void set_bypass(bool on) override;
    // Q from 1 to 11.
    void set_resonance_normalized(float x) override;
    // The common terms w0, sin, cos and alpha; no coefficients in the base.
    void update_coefficients() override;
    // The biquad step without the anti-denormal offset.
    virtual float process_plain(float x);

    // Coefficients, already divided by a0.
    float a1 = 0.0f, a2 = 0.0f;
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f;
    // Direct form I history: x1, x2 inputs; y1 output; y2 older output plus offset.
    float x1 = 0.0f, x2 = 0.0f;
    float y1 = 0.0f, y2 = 0.0f;
    // Shelves only.
    float gain_db = 0.0f;
    float slope = 0.0f;
    float shelf_gain = 0.0f;
    // Common terms.
    float w0 = 0.0f;
    float cos_w0 = 0.0f, sin_w0 = 0.0f;
    float alpha = 0.0f;
    float beta = 0.0f; // shelves only
    float denormal_offset = 1e-12f;

  protected:
    // w0, sin_w0 and cos_w0 only (the shelves use no alpha).
    void update_angle_terms();
    void update_common_terms();
    // Every change of the coefficients goes through here: the history is carried
    // over to the new ones (qmsp_df1_history.h), so that a moving cutoff cannot
    // pump energy into the section.
    void store_coefficients(const qmsp_df1_coefficients& c);
    // The pass-band and notch rows of the coefficient table; c = cos w0.
    void set_low_pass_coefficients();
    void set_high_pass_coefficients();
    void set_band_pass_coefficients();
    void set_notch_coefficients();
};

inline float qmsp_filter_rbj::process(float x)
{
    const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1 + denormal_offset;
    y1 = y;
    denormal_offset = -denormal_offset;
    return y;
}

inline float qmsp_filter_rbj::process_plain(float x)
{
    // No offset keeps this recursion away from zero, so a subnormal output is flushed.
    const float y = qmsp_flush_subnormal(b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2);
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

class qmsp_filter_rbj_low_pass : public qmsp_filter_rbj
{
  public:
    qmsp_filter_rbj_low_pass();
    void update_coefficients() override;
};

class qmsp_filter_rbj_high_pass : public qmsp_filter_rbj
{
  public:
    qmsp_filter_rbj_high_pass();
    void update_coefficients() override;
};

// Band-pass with a constant 0 dB peak at the centre frequency.
class qmsp_filter_rbj_band_pass : public qmsp_filter_rbj
{
  public:
    qmsp_filter_rbj_band_pass();
    void update_coefficients() override;
    // Q from 1 to 8.
    void set_resonance_normalized(float x) override;
};

// The band-pass with an output gain that grows with Q: (Q - 0.8) * 0.2 + 1.2,
// 1.24 at Q 1 and 2.64 at Q 8. The histories hold the uncompensated values.
class qmsp_filter_rbj_band_pass_gain_comp : public qmsp_filter_rbj_band_pass
{
  public:
    float process(float x) override
    {
        return qmsp_filter_rbj::process(x) * ((resonance - 0.8f) * 0.2f + 1.2f);
    }
};

class qmsp_filter_rbj_notch : public qmsp_filter_rbj
{
  public:
    qmsp_filter_rbj_notch();
    void update_coefficients() override;
    // Q from 0.2 to 4.2.
    void set_resonance_normalized(float x) override;
};

// Shelf base: shelf_gain A = 10^(gain_db / 40), beta = sqrt((A^2 + 1) / S - (A - 1)^2).
// A slope that makes the root's argument negative gives NaN coefficients.
class qmsp_filter_rbj_shelf : public qmsp_filter_rbj
{
  public:
    qmsp_filter_rbj_shelf();
    void update_coefficients() override;
    // Both recompute even when the value is unchanged.
    virtual void set_gain_db(float db);
    virtual void set_slope(float s);

  protected:
    void update_shelf_terms();
};

class qmsp_filter_rbj_low_shelf : public qmsp_filter_rbj_shelf
{
  public:
    qmsp_filter_rbj_low_shelf();
    void update_coefficients() override;
};

class qmsp_filter_rbj_high_shelf : public qmsp_filter_rbj_shelf
{
  public:
    qmsp_filter_rbj_high_shelf();
    void update_coefficients() override;
};

// Low-pass (mode 0), high-pass (1) or band-pass (2). Any other mode keeps the
// coefficients of the previous one.
class qmsp_filter_rbj_multimode : public qmsp_filter_rbj
{
  public:
    qmsp_filter_rbj_multimode();
    void update_coefficients() override;
    // A new mode clears the histories, then retunes.
    virtual void set_mode(int m);

    int32_t mode = 0;
};

// Two high-pass biquads in series, 24 dB per octave: the input passes stage2
// (Q fixed at 1) first, then stage1, which carries the resonance (Q 1 to 13).
// Cutoff and Q live only in the stages; the cascade's own fields are unused.
class qmsp_filter_4PHP : public qmsp_filter
{
  public:
    qmsp_filter_4PHP();

    void reset() override;
    void set_sample_rate(float rate) override;
    float process(float x) override { return stage1.process(stage2.process(x)); }
    void set_cutoff(float hz) override;
    void set_resonance(float q) override;
    void set_resonance_normalized(float x) override;

    qmsp_filter_rbj_high_pass stage1;
    qmsp_filter_rbj_high_pass stage2;
};
