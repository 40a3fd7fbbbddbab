/*
 * Checks a two-state second-order section and the all-pass derived from it, through exact sample
 * values, coefficients and measured frequency responses. One double-precision reference evaluates
 * the section's transfer function from its own coefficients; the other builds an all-pass from
 * pole radius and angle alone, so it shares no coefficient with the filter. Responses are measured
 * by recording the output for an impulse and evaluating that record at one frequency. State and
 * tuning are checked apart: reset clears the state and keeps the coefficients, while a new sample
 * rate on the all-pass clears the state and recomputes them.
 */
#include "qmsp_filter_chamberlin.h"

#include "measured_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{

using cd = std::complex<double>;

// H(z) = c4 (c2 + c3 z^-1 + z^-2) / (1 - c0 z^-1 - c1 z^-2) on the unit circle.
cd section_response(const qmsp_filter_chamberlin& s, double hz, double rate)
{
    const cd z1 = std::polar(1.0, -2.0 * measured::kPi * hz / rate);
    return double(s.c4) * (double(s.c2) + double(s.c3) * z1 + z1 * z1) /
           (1.0 - double(s.c0) * z1 - double(s.c1) * z1 * z1);
}

// A second-order all-pass with poles at radius r and angle theta, in double.
cd all_pass_reference(double hz, double q, double rate, double at_hz)
{
    // For 1000 Hz, Q 0.707 at 44100 Hz, r is 0.90415 and r squared 0.817486, the c2 that the
    // construction test expects.
    const double r = std::exp(-measured::kPi * hz / (rate * q));
    const double theta = 2.0 * measured::kPi * hz / rate;
    const cd z1 = std::polar(1.0, -2.0 * measured::kPi * at_hz / rate);
    const double a1 = -2.0 * r * std::cos(theta), a2 = r * r;
    // The numerator is the denominator with its coefficients reversed, which makes the magnitude 1
    // at every frequency; only the phase tells one tuning from another.
    return (a2 + a1 * z1 + z1 * z1) / (1.0 + a1 * z1 + a2 * z1 * z1);
}

struct AllPassCase
{
    float rate, hz, q;
};
constexpr AllPassCase kAllPassCases[] = {
    {44100.0f, 1000.0f, 0.707f},
    {44100.0f, 200.0f, 4.0f},
    {48000.0f, 5000.0f, 1.5f},
    {96000.0f, 15000.0f, 0.5f},
};

} // namespace

TEST(FilterChamberlin, NewSectionIsSilent)
{
    qmsp_filter_chamberlin s;
    for (float x : {1.0f, -3.0f, 0.5f, 100.0f})
        EXPECT_EQ(s.process(x), 0.0f);
}

TEST(FilterChamberlin, FixedOldestTapGivesDelayAndComb)
{
    // With c4 alone set, the transfer function shrinks to z^-2; c2 = 1 adds the direct path. At n
    // = 2 the comb gives -3 + 1 = -2.
    qmsp_filter_chamberlin delay;
    delay.set_c4(1.0f);
    qmsp_filter_chamberlin comb;
    comb.set_c4(1.0f);
    comb.set_c2(1.0f);
    const float input[] = {1.0f, 2.0f, -3.0f, 0.5f, 4.0f, 0.0f, 0.0f};
    for (int n = 0; n < 7; ++n)
    {
        const float two_back = n >= 2 ? input[n - 2] : 0.0f;
        EXPECT_EQ(delay.process(input[n]), two_back) << n;
        EXPECT_EQ(comb.process(input[n]), input[n] + two_back) << n;
    }
}

TEST(FilterChamberlin, ResponseFollowsItsTransferFunction)
{
    qmsp_filter_chamberlin s;
    // These poles have radius sqrt(0.8), about 0.894, so 4000 samples hold the whole audible and
    // numerical tail. At DC the gain is 0.25 * 0.8 / 0.2 = 1.
    s.set_c0(1.6f);
    s.set_c1(-0.8f);
    s.set_c2(0.3f);
    s.set_c3(-0.5f);
    s.set_c4(0.25f);
    const auto h = measured::impulse_response([&](float x) { return s.process(x); }, 4000);
    for (double f : {0.0, 100.0, 2000.0, 5000.0, 15000.0, 22050.0})
    {
        SCOPED_TRACE(f);
        EXPECT_LT(std::abs(measured::response(h, f, 44100.0) - section_response(s, f, 44100.0)),
                  1e-5);
    }
}

TEST(FilterChamberlin, CoefficientChangeActsOnTheNextSampleWithoutClearing)
{
    qmsp_filter_chamberlin s;
    s.set_c4(1.0f);
    s.process(1.0f);
    s.process(2.0f);
    // The history now holds 2 and 1. Opening the direct tap gives 3 + 1; a setter that cleared the
    // state would give 3.
    s.set_c2(1.0f);
    EXPECT_EQ(s.process(3.0f), 3.0f + 1.0f);
    EXPECT_EQ(s.s1, 3.0f);
    s.reset();
    EXPECT_EQ(s.s1, 0.0f);
    EXPECT_EQ(s.s2, 0.0f);
    // The inherited setters store and change nothing audible.
    s.set_cutoff(123.0f);
    s.set_resonance(4.0f);
    EXPECT_EQ(s.cutoff, 123.0f);
    EXPECT_EQ(s.c2, 1.0f);
}

TEST(FilterChamberlinAllpass, CoefficientsAtConstruction)
{
    qmsp_filter_chamberlin_allpass a(1000.0f, 0.707f);
    EXPECT_NEAR(a.c0, 1.78998f, 1e-5f);
    EXPECT_NEAR(a.c2, 0.817486f, 1e-6f);
    EXPECT_EQ(a.c4, 1.0f);
    EXPECT_EQ(a.c1, 0.0f);
    EXPECT_EQ(a.c3, 0.0f);
    // A quarter of the default 44100 Hz puts the poles at 90 degrees, where the cosine in c0
    // vanishes.
    qmsp_filter_chamberlin_allpass quarter(11025.0f, 2.0f);
    EXPECT_NEAR(quarter.c0, 0.0f, 1e-6f);
}

// Unit magnitude (the impulse response carries the impulse's energy) and the
// phase of an all-pass with its poles at exp(-pi fc / (rate Q)), angle 2 pi fc / rate.
TEST(FilterChamberlinAllpass, UnitMagnitudeAndThePhaseOfItsPoles)
{
    for (const auto& c : kAllPassCases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.hz << " Hz, Q " << c.q);
        qmsp_filter_chamberlin_allpass a(c.hz, c.q);
        a.set_sample_rate(c.rate);
        // By Parseval the energy of the impulse response is the mean of the squared magnitude over
        // frequency, hence 1 for an all-pass.
        const auto h = measured::impulse_response([&](float x) { return a.process(x); }, 100000);
        EXPECT_NEAR(measured::energy(h), 1.0, 1e-4);
        for (double ratio : {0.1, 0.5, 0.9, 1.0, 1.1, 2.0})
        {
            const double f = ratio * c.hz;
            if (f >= c.rate / 2)
                continue;
            SCOPED_TRACE(f);
            const cd measured = measured::response(h, f, c.rate);
            EXPECT_NEAR(std::abs(measured), 1.0, 1e-3);
            // The argument of the quotient is the phase difference itself, without the 2 pi jumps
            // that subtracting two arguments could bring.
            EXPECT_NEAR(std::arg(measured / all_pass_reference(c.hz, c.q, c.rate, f)), 0.0, 2e-3);
        }
    }
}

TEST(FilterChamberlinAllpass, SettersRecomputeOnlyOnAChange)
{
    qmsp_filter_chamberlin_allpass a(1000.0f, 0.707f);
    // 0.5 serves as a marker: it survives as long as no setter recomputes c0.
    a.set_c0(0.5f);
    a.set_cutoff(1000.0f);
    a.set_resonance(0.707f);
    EXPECT_EQ(a.c0, 0.5f);
    a.set_cutoff(2000.0f);
    EXPECT_NE(a.c0, 0.5f);
    const float c2 = a.c2;
    a.set_resonance(2.0f);
    EXPECT_GT(a.c2, c2); // narrower: poles nearer the circle
    // NaN must count as a change and reach the coefficients.
    a.set_cutoff(NAN);
    EXPECT_TRUE(std::isnan(a.c0));
}

TEST(FilterChamberlinAllpass, SampleRateClearsAndRetunes)
{
    qmsp_filter_chamberlin_allpass a(1000.0f, 0.707f);
    a.process(1.0f);
    a.process(0.5f);
    a.set_sample_rate(48000.0f);
    EXPECT_EQ(a.s1, 0.0f);
    EXPECT_EQ(a.s2, 0.0f);
    const float t = 3.1415927f * 1000.0f / 48000.0f;
    EXPECT_FLOAT_EQ(a.c0, 2.0f * std::cos(2.0f * t) * std::exp(-t / 0.707f));
    EXPECT_FLOAT_EQ(a.c2, std::exp(-2.0f * t / 0.707f));
    // Q 0: a pure two-sample delay, still of unit magnitude.
    qmsp_filter_chamberlin_allpass delay(1000.0f, 0.0f);
    // In the formula above, t / 0 is infinite and exp(-infinity) is exactly 0, so exact comparison
    // holds.
    EXPECT_EQ(delay.c0, 0.0f);
    EXPECT_EQ(delay.c2, 0.0f);
}
