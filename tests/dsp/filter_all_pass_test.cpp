/*
 * Checks the first-order and second-order all-pass filters by measuring their impulse responses.
 * An all-pass leaves magnitudes alone and shifts only phase, so the tests look for unit energy and
 * unit magnitude and compare phase with a formula or a known angle. Other tests fix when
 * coefficients are recomputed: on a changed cutoff or bandwidth, and on any call that sets the
 * sample rate. Neither a new rate on the one-pole nor a reset on the two-pole clears the history.
 */
#include "qmsp_filter_all_pass.h"

#include "measured_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{

constexpr double kPi = measured::kPi;

struct OnePoleCase
{
    float rate, hz;
};
constexpr OnePoleCase kOnePoleCases[] = {
    {44100.0f, 1000.0f}, {44100.0f, 100.0f}, {48000.0f, 8000.0f}, {96000.0f, 30000.0f}};

// The first-order all-pass from the bilinear transform: its phase is
// -2 atan(tan(w/2) / tan(pi fc / rate)), -90 degrees at the cutoff.
double one_pole_phase(double f, double fc, double rate)
{
    // At f = fc the quotient is 1 and atan(1) is pi / 4, which gives -pi / 2.
    return -2.0 * std::atan(std::tan(kPi * f / rate) / std::tan(kPi * fc / rate));
}

double wrap(double phase)
{
    // Brings a phase difference into -pi to pi, so that two equal angles a full turn apart compare
    // as 0.
    return std::remainder(phase, 2.0 * kPi);
}

} // namespace

TEST(FilterAllPass, BaseClassPassesItsInput)
{
    qmsp_filter_all_pass a(500.0f, 20.0f);
    EXPECT_EQ(a.cutoff, 500.0f);
    EXPECT_EQ(a.bandwidth, 20.0f);
    for (float x : {1.0f, -0.25f, 7.0f})
        EXPECT_EQ(a.process(x), x);
}

TEST(FilterAllPassOnePole, CoefficientAtConstructionAndImpulse)
{
    qmsp_filter_all_pass_one_pole a;
    EXPECT_FLOAT_EQ(a.pi_over_sample_rate, 7.1237926e-05f);
    // With t = tan(pi * 1000 / 44100) = 0.07136 the coefficient is (t - 1) / (t + 1) = -0.8668.
    EXPECT_NEAR(a.coefficient, -0.8667884f, 1e-6f);
    const float c = a.coefficient;
    EXPECT_EQ(a.process(1.0f), c);
    // The output is c * x + x1 - c * y1. After an impulse x1 is 1 and y1 is c, leaving 1 - c * c,
    // about 0.249.
    EXPECT_FLOAT_EQ(a.process(0.0f), 1.0f - c * c);
    a.set_cutoff(500.0f);
    EXPECT_NEAR(a.coefficient, -0.9311841f, 1e-6f);
}

TEST(FilterAllPassOnePole, UnitMagnitudeAndBilinearPhase)
{
    for (const auto& c : kOnePoleCases)
    {
        SCOPED_TRACE(c.hz);
        qmsp_filter_all_pass_one_pole a;
        a.set_sample_rate(c.rate);
        a.set_cutoff(c.hz);
        const auto h = measured::impulse_response([&](float x) { return a.process(x); }, 50000);
        // By Parseval's theorem, unit magnitude at all frequencies means that the squared response
        // sums to 1.
        EXPECT_NEAR(measured::energy(h), 1.0, 1e-4);
        for (double ratio : {0.01, 0.3, 1.0, 1.5, 3.0})
        {
            const double f = ratio * c.hz;
            // Skips points at or above half the rate, such as 3 * 8000 = 24000 Hz at 48000 Hz.
            if (f >= c.rate / 2)
                continue;
            SCOPED_TRACE(f);
            const auto r = measured::response(h, f, c.rate);
            EXPECT_NEAR(std::abs(r), 1.0, 1e-3);
            EXPECT_NEAR(wrap(std::arg(r) - one_pole_phase(f, c.hz, c.rate)), 0.0, 2e-3);
        }
        EXPECT_NEAR(std::arg(measured::response(h, c.hz, c.rate)), -kPi / 2, 2e-3);
    }
}

TEST(FilterAllPassOnePole, QuarterRateIsAOneSampleDelay)
{
    qmsp_filter_all_pass_one_pole a;
    // A quarter of 44100 Hz makes the tangent 1 and the coefficient 0, so the output is just the
    // previous input.
    a.set_cutoff(11025.0f);
    EXPECT_NEAR(a.coefficient, 0.0f, 1e-6f);
    a.process(1.0f);
    EXPECT_NEAR(a.process(0.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(a.process(0.0f), 0.0f, 1e-6f);
}

TEST(FilterAllPassOnePole, SampleRateRetunesAndKeepsHistory)
{
    qmsp_filter_all_pass_one_pole a;
    a.process(1.0f);
    const float x1 = a.x1, y1 = a.y1;
    // Unlike the plain filter base, which resets on a new rate, this stage only retunes.
    a.set_sample_rate(48000.0f);
    EXPECT_EQ(a.x1, x1);
    EXPECT_EQ(a.y1, y1);
    // Pi over the rate is rounded to float before the multiplication, as in the filter's own float
    // field.
    const float t = std::tan(float(kPi / 48000.0) * 1000.0f);
    EXPECT_FLOAT_EQ(a.coefficient, (t - 1.0f) / (t + 1.0f));
}

TEST(FilterAllPassOnePole, CopiedCoefficientLastsUntilTheNextUpdate)
{
    qmsp_filter_all_pass_one_pole source, stage;
    source.set_cutoff(3000.0f);
    stage.set_cutoff(500.0f);
    const float own = stage.coefficient;
    // Copies the coefficient alone. The stage keeps its cutoff of 500 Hz, so any later
    // recomputation undoes the copy.
    stage.copy_coefficient(source);
    EXPECT_EQ(stage.coefficient, source.coefficient);
    EXPECT_EQ(stage.cutoff, 500.0f);
    // A bandwidth change on a one-pole stage recomputes from its own cutoff.
    stage.set_bandwidth(1.0f);
    EXPECT_EQ(stage.coefficient, source.coefficient); // unchanged bandwidth: nothing
    stage.set_bandwidth(2.0f);
    EXPECT_EQ(stage.coefficient, own);
    stage.copy_coefficient(source);
    // The rate is the one already in force, yet setting it recomputes without comparing.
    stage.set_sample_rate(44100.0f);
    EXPECT_EQ(stage.coefficient, own);
}

TEST(FilterAllPassTwoPole, CoefficientsAtOneKilohertz)
{
    qmsp_filter_all_pass_two_pole a(1000.0f, 100.0f);
    // c comes from the bandwidth, as (t - 1) / (t + 1) with t = tan(pi * 100 / 44100). d is -cos(2
    // pi * 1000 / 44100), from the cutoff.
    EXPECT_NEAR(a.c, -0.985853f, 1e-6f);
    EXPECT_NEAR(a.d, -0.989867f, 1e-6f);
    EXPECT_NEAR(a.b1, -1.965731f, 1e-6f);
    // The numerator is the denominator in reverse order, which is what makes the magnitude 1. b1
    // is d * (1 - c) = -0.989867 * 1.985853.
    EXPECT_EQ(a.a1, a.b1);
    EXPECT_EQ(a.b0, -a.c);
    EXPECT_EQ(a.a2, -a.c);
    EXPECT_EQ(a.b2, 1.0f);
}

struct TwoPoleCase
{
    float rate, hz, bandwidth;
};
constexpr TwoPoleCase kTwoPoleCases[] = {
    {44100.0f, 1000.0f, 100.0f}, {44100.0f, 5000.0f, 2000.0f}, {96000.0f, 300.0f, 50.0f}};

// Unit magnitude everywhere; the phase falls through -180 degrees at the
// cutoff, and a narrower bandwidth turns it closer to the cutoff.
TEST(FilterAllPassTwoPole, UnitMagnitudeAndHalfTurnAtTheCutoff)
{
    for (const auto& c : kTwoPoleCases)
    {
        SCOPED_TRACE(c.hz);
        qmsp_filter_all_pass_two_pole wide(c.hz, 2.0f * c.bandwidth), narrow(c.hz, c.bandwidth);
        wide.set_sample_rate(c.rate);
        narrow.set_sample_rate(c.rate);
        const auto h =
            measured::impulse_response([&](float x) { return narrow.process(x); }, 50000);
        const auto h_wide =
            measured::impulse_response([&](float x) { return wide.process(x); }, 50000);
        EXPECT_NEAR(measured::energy(h), 1.0, 1e-3);
        for (double ratio : {0.1, 0.8, 1.0, 1.2, 3.0})
        {
            SCOPED_TRACE(ratio);
            EXPECT_NEAR(measured::magnitude(h, ratio * c.hz, c.rate), 1.0, 2e-3);
        }
        // Half a turn may come out as pi or -pi, so the sign is dropped.
        EXPECT_NEAR(std::fabs(std::arg(measured::response(h, c.hz, c.rate))), kPi, 5e-3);
        // A quarter bandwidth below the cutoff both phases lie between 0 and -pi, so they compare
        // without wrapping. The narrow filter has turned less there.
        const double below = c.hz - 0.25 * c.bandwidth;
        EXPECT_GT(std::arg(measured::response(h, below, c.rate)),
                  std::arg(measured::response(h_wide, below, c.rate)));
    }
}

TEST(FilterAllPassTwoPole, BandwidthSetterComparesFirst)
{
    qmsp_filter_all_pass_two_pole a(1000.0f, 100.0f);
    // A marker: it stays 0 unless the setter recomputes.
    a.c = 0.0f;
    a.set_bandwidth(100.0f);
    EXPECT_EQ(a.c, 0.0f);
    a.set_bandwidth(200.0f);
    EXPECT_NE(a.c, 0.0f);
    EXPECT_EQ(a.bandwidth, 200.0f);
    a.process(1.0f);
    a.reset(); // the history survives reset
    EXPECT_EQ(a.x1, 1.0f);
}
