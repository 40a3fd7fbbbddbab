#include "qmsp_filter_ms20.h"

#include "filter_measure.h"
#include "process_rate_fixture.h"
#include "qmsp_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

using filter_measure::kPi;

namespace
{

// The MS-20 filters tune from their own rate; every test still starts and ends
// with the process-wide record at 44100 Hz, to show that it is not read.
class Ms20 : public AtDefaultSampleRate
{
};

// A bilinear one-pole low-pass prewarped to fc, in double:
// H(z) = g (1 + z^-1) / ((1 + g) + (g - 1) z^-1), g = tan(pi fc / fs).
std::complex<double> one_pole(double fc, double f, double fs)
{
    const double g = std::tan(kPi * fc / fs);
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / fs);
    return g * (1.0 + z1) / ((1.0 + g) + (g - 1.0) * z1);
}

struct Case
{
    float rate, cutoff;
};
constexpr Case kCases[] = {
    {44100.0f, 100.0f}, {44100.0f, 1000.0f}, {48000.0f, 5000.0f}, {96000.0f, 15000.0f}};

} // namespace

TEST_F(Ms20, WithoutFeedbackTheLowPassIsTwoOnePolesAndMinus6dBAtTheCutoff)
{
    for (const Case& c : kCases)
    {
        qmsp_filter_ms20_lp lp;
        qmsp_filter_ms20_hp hp;
        lp.set_sample_rate(c.rate);
        hp.set_sample_rate(c.rate);
        lp.set_cutoff(c.cutoff);
        hp.set_cutoff(c.cutoff);
        const int settle = int(20.0f * c.rate / c.cutoff) + 1000;
        for (double ratio : {0.25, 1.0, 3.0})
        {
            SCOPED_TRACE(std::to_string(int(c.rate)) + " Hz, cutoff " +
                         std::to_string(int(c.cutoff)) + ", f/fc " + std::to_string(ratio));
            const double f = ratio * c.cutoff;
            const std::complex<double> h = std::pow(one_pole(c.cutoff, f, c.rate), 2);
            const double low = filter_measure::sine_gain([&](float x) { return lp.process(x); }, f,
                                                         c.rate, settle);
            const double high = filter_measure::sine_gain([&](float x) { return hp.process(x); }, f,
                                                          c.rate, settle);
            EXPECT_NEAR(low, std::abs(h), 1e-3 * std::abs(h) + 1e-5);
            EXPECT_NEAR(high, std::abs(1.0 - h), 1e-3 * std::abs(1.0 - h) + 1e-5);
            if (ratio == 1.0)
            {
                EXPECT_NEAR(20.0 * std::log10(low), -6.0206, 0.01);
            }
        }
    }
}

TEST_F(Ms20, HighPassOfAConstantSettlesToZero)
{
    qmsp_filter_ms20_hp hp;
    hp.set_cutoff(200.0f);
    float y = 1.0f;
    for (int n = 0; n < 20000; ++n)
        y = hp.process(0.5f);
    EXPECT_NEAR(y, 0.0f, 1e-6f);
}

// The limiter passes ky with slope 1 up to +-0.6 and with slope 0.25 beyond.
// With input_gain 1 and pole 0, stage 1 of a silent input outputs -fb.
TEST_F(Ms20, FeedbackLimiterPoints)
{
    struct Point
    {
        float ky, fb;
    };
    constexpr Point points[] = {{0.0f, 0.0f}, {0.3f, 0.3f},    {0.6f, 0.6f}, {-0.6f, -0.6f},
                                {1.0f, 0.7f}, {-2.0f, -0.95f}, {4.6f, 1.6f}, {-1.0f, -0.7f}};
    for (const Point& p : points)
    {
        SCOPED_TRACE(p.ky);
        qmsp_filter_ms20_lp lp;
        lp.set_resonance_normalized(0.4f); // feedback 1: ky is stage2_out
        lp.input_gain = 1.0f;
        lp.pole = 0.0f;
        lp.stage2_out = p.ky;
        lp.process(0.0f);
        EXPECT_FLOAT_EQ(-lp.stage1_out, p.fb);
    }
}

TEST_F(Ms20, ResonanceSettersTouchOnlyTheirOwnValues)
{
    qmsp_filter_ms20_lp lp;
    const float gain = lp.input_gain, pole = lp.pole;
    lp.set_resonance_normalized(1.0f);
    EXPECT_EQ(lp.feedback, 2.5f);
    EXPECT_EQ(lp.resonance, 2.5f);
    EXPECT_EQ(lp.input_gain, gain);
    EXPECT_EQ(lp.pole, pole);
    lp.set_resonance(1.0f);
    EXPECT_EQ(lp.feedback, 2.5f);
    EXPECT_EQ(lp.resonance, 1.0f);
}

TEST_F(Ms20, TuningFollowsItsOwnRateNeverTheSharedPeriod)
{
    const auto gain_at = [](double rate)
    {
        const double g = std::tan(kPi * 1000.0 / rate);
        return float(g / (1.0 + g));
    };
    qmsp_filter_ms20_lp lp;
    lp.set_cutoff(1000.0f);
    const float at44 = lp.input_gain;
    EXPECT_FLOAT_EQ(at44, gain_at(44100.0));

    // Another instance's rate in the shared record changes nothing, even on a recompute.
    qmsp_set_global(kQmspSampleRateId, 96000.0f);
    lp.set_cutoff(1000.0f);
    EXPECT_EQ(lp.input_gain, at44);
    qmsp_filter_ms20_lp fresh;
    fresh.set_cutoff(1000.0f);
    EXPECT_EQ(fresh.input_gain, at44);

    // Its own rate retunes it at once.
    lp.set_sample_rate(48000.0f);
    EXPECT_FLOAT_EQ(lp.input_gain, gain_at(48000.0));

    // The same cutoff again still recomputes.
    lp.input_gain = 0.0f;
    lp.set_cutoff(1000.0f);
    EXPECT_FLOAT_EQ(lp.input_gain, gain_at(48000.0));
}

TEST_F(Ms20, CopyKeepsTuningAndFeedbackButNotState)
{
    qmsp_filter_ms20_hp source;
    source.set_cutoff(3000.0f);
    source.set_resonance_normalized(0.8f);
    source.set_sample_rate(96000.0f);
    source.process(0.7f);
    const qmsp_filter_ms20_hp copy(source);
    EXPECT_EQ(copy.sample_rate, 44100.0f);
    EXPECT_EQ(copy.cutoff, 3000.0f);
    EXPECT_EQ(copy.feedback, source.feedback);
    EXPECT_EQ(copy.pole, source.pole);
    EXPECT_EQ(copy.input_gain, source.input_gain);
    EXPECT_EQ(copy.stage2_out, 0.0f);
    EXPECT_EQ(copy.stage1_in, 0.0f);
}

TEST_F(Ms20, NoStateStaysSubnormalAfterTheSignalStops)
{
    // Unprotected, low cutoffs leave the stages stuck on the smallest subnormals:
    // their decay factor rounds a few ulps of 1.4e-45 back onto themselves.
    for (float cutoff : {30.0f, 200.0f, 2000.0f, 12000.0f})
        for (float x : {0.0f, 0.6f, 1.0f})
        {
            SCOPED_TRACE(std::to_string(cutoff) + " " + std::to_string(x));
            qmsp_filter_ms20_lp lp;
            lp.set_cutoff(cutoff);
            lp.set_resonance_normalized(x);
            using filter_measure::subnormal;
            EXPECT_FALSE(filter_measure::leaves_subnormal_state(
                [&](float in) { return lp.process(in); },
                [&]
                {
                    return subnormal(lp.stage1_in) || subnormal(lp.stage1_out) ||
                           subnormal(lp.stage2_in) || subnormal(lp.stage2_out);
                }));
        }
}
