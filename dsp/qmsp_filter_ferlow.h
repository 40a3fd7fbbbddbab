// The Ferlow family: first-order (one-pole, one-zero) low-pass and shelving
// filters whose pole and zero sit at e(f) = exp(-pi f T), T the sample period.
//
// Step: y = g0 x + p y1 + g1 x1, H(z) = (g0 + g1 z^-1) / (1 - p z^-1).
//
// qmsp_filter_ferlow_low_pass    p = e(fc), g0 = g1 = (1 - p)/2: gain 1 at DC and
//                                0 at half the rate. The mapping uses pi, not
//                                2 pi, so the -3 dB point lies near fc/2 (499.6 Hz
//                                for 1000 Hz at 44.1 kHz); kept as the library's
//                                sound.
// qmsp_filter_ferlow_low_shelf   zero and pole at fc and fc G or fc/G
//                                (G = 10^(dB/20)), g0 = -1: DC gain
//                                (1 - e_z)/(1 - e_p), Nyquist about 1, and the
//                                output inverted in polarity (kept on purpose).
// qmsp_filter_ferlow_high_shelf  normalised to gain 1 at DC, about G at Nyquist.
// qmsp_filter_ferlow_shelf       the shelf base: places only the zero (g1) and
//                                otherwise keeps p = 1, g0 = -1, an integrator.
//
// Cutoff in Hz, usable above 0; gain in dB, any value. Single precision, with
// the exponent -pi f T formed in double.
#pragma once

#include "qmsp_block.h"

class qmsp_filter_ferlow : public qmsp_filter
{
  public:
    qmsp_filter_ferlow();

    void reset() override
    {
        x1 = 0.0f;
        y1 = 0.0f;
    }
    float process(float x) override
    {
        // The history terms first: when pole and zero coincide they cancel exactly
        // and a 0 dB shelf returns its input (negated for the low shelf) bit for bit.
        const float y = g0 * x + (p * y1 + g1 * x1);
        y1 = y;
        x1 = x;
        return y;
    }
    void update_coefficients() override = 0;

    float p = 1.0f;  // weight of the last output (the pole)
    float g0 = 1.0f; // weight of the current input
    float g1 = 1.0f; // weight of the last input
    float x1 = 0.0f;
    float y1 = 0.0f;

  protected:
    // exp(-pi f T): the exponent in double, rounded to float, the exponential in float.
    float pole_or_zero(float hz) const;
};

class qmsp_filter_ferlow_low_pass : public qmsp_filter_ferlow
{
  public:
    qmsp_filter_ferlow_low_pass();
    void update_coefficients() override;
};

class qmsp_filter_ferlow_shelf : public qmsp_filter_ferlow
{
  public:
    qmsp_filter_ferlow_shelf();
    void update_coefficients() override;
    // Stores the gain and recomputes, every time.
    virtual void set_gain_db(float db);

    float gain_db = 0.0f;
    float pole_frequency = 1000.0f; // Hz
    float zero_frequency = 1000.0f; // Hz

  protected:
    // Pole and zero of the low shelf (and of this base) for the stored gain.
    void place_low_shelf();
};

class qmsp_filter_ferlow_low_shelf : public qmsp_filter_ferlow_shelf
{
  public:
    qmsp_filter_ferlow_low_shelf();
    void update_coefficients() override;
};

class qmsp_filter_ferlow_high_shelf : public qmsp_filter_ferlow_shelf
{
  public:
    qmsp_filter_ferlow_high_shelf();
    void update_coefficients() override;
};
