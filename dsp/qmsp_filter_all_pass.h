// The all-pass family: unit magnitude at every frequency, a phase shift that
// turns around a centre frequency.
//
// qmsp_filter_all_pass           base with a bandwidth in Hz; passes its input.
// qmsp_filter_all_pass_one_pole  first order, H(z) = (a + z^-1) / (1 + a z^-1),
//                                a = (tan(pi fc / rate) - 1) / (tan(pi fc / rate) + 1):
//                                the bilinear transform of (s - wc)/(s + wc), phase
//                                -90 degrees at the cutoff. Its coefficient can be
//                                handed to other stages (copy_coefficient), so a
//                                chain of stages with one setting costs one tangent.
// qmsp_filter_all_pass_two_pole  second order (after Udo Zoelzer, "Digital Audio
//                                Signal Processing"): c from the bandwidth as a is
//                                from fc above, d = -cos(2 pi fc / rate),
//                                H(z) = (-c + d(1 - c) z^-1 + z^-2) /
//                                       (1 + d(1 - c) z^-1 - c z^-2),
//                                phase -180 degrees at the cutoff, the transition as
//                                wide as the bandwidth.
//
// Frequencies in Hz, usable above 0 and below half the sample rate. Single
// precision. Kept on purpose: the history is cleared only at construction,
// neither reset nor a new sample rate clears it, and the one-pole stage retunes
// to a new rate without a reset.
#pragma once

#include "qmsp_block.h"

class qmsp_filter_all_pass : public qmsp_filter
{
  public:
    qmsp_filter_all_pass(float hz, float bandwidth_hz);

    // Compare-and-store on the bandwidth, then update_coefficients.
    virtual void set_bandwidth(float hz);

    float bandwidth; // Hz, used by the second-order class
    float y1 = 0.0f; // last output
    float x1 = 0.0f; // last input
};

class qmsp_filter_all_pass_one_pole : public qmsp_filter_all_pass
{
  public:
    // 1000 Hz (bandwidth 1 Hz, unused) at 44100 Hz.
    qmsp_filter_all_pass_one_pole();

    // New rate and coefficient; the history stays.
    void set_sample_rate(float rate) override;
    float process(float x) override
    {
        const float y = coefficient * x + x1 - coefficient * y1;
        y1 = y;
        x1 = x;
        return y;
    }
    void update_coefficients() override;
    // Takes the other stage's coefficient only; this stage's cutoff stays, so its
    // next update computes from its own cutoff again.
    virtual void copy_coefficient(const qmsp_filter_all_pass_one_pole& other)
    {
        coefficient = other.coefficient;
    }

    float pi_over_sample_rate; // pi / rate, so a cutoff change needs no division
    float coefficient;         // a
};

class qmsp_filter_all_pass_two_pole : public qmsp_filter_all_pass
{
  public:
    qmsp_filter_all_pass_two_pole(float hz, float bandwidth_hz);

    float process(float x) override
    {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        y2 = y1;
        y1 = y;
        x2 = x1;
        x1 = x;
        return y;
    }
    void update_coefficients() override;

    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
    float a1 = 0.0f, a2 = 0.0f; // subtracted
    float c = 0.0f;             // from the bandwidth
    float d = 0.0f;             // from the centre frequency
    float y2 = 0.0f;
    float x2 = 0.0f;
};
