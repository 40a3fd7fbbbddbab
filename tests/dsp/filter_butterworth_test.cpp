/*
 * Checks first-order Butterworth filters against their analogue prototypes, and higher-order ones
 * built by chaining sections. The composites pass each sample through their sections in a fixed
 * order and forward cutoff and sample rate to them. History is treated unevenly: a new sample rate
 * clears the biquad sections but not the first-order one, and reset clears neither. Bypass sends
 * samples through unchanged while the history keeps following them.
 */
#include "qmsp_filter_butterworth.h"

#include "measured_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{

using cd = std::complex<double>;
constexpr double kPi = measured::kPi;

struct Case
{
    float rate, hz;
};
constexpr Case kCases[] = {{44100.0f, 1000.0f}, {48000.0f, 100.0f}, {96000.0f, 20000.0f}};

// The analogue prototypes wc/(s + wc) and s/(s + wc) at the frequency the
// bilinear transform with prewarped cutoff maps f onto:
// Omega = k tan(pi f / rate), k = 2 pi fc / tan(pi fc / rate).
cd analog(bool low_pass, double f, double fc, double rate)
{
    const double wc = 2.0 * kPi * fc;
    // At f = fc the tangents cancel and omega equals wc, so both prototypes have magnitude 1 /
    // sqrt(2).
    const double omega = wc / std::tan(kPi * fc / rate) * std::tan(kPi * f / rate);
    const cd s(0.0, omega);
    return (low_pass ? cd(wc) : s) / (s + wc);
}

// Feeds a constant until the transient is gone, so the result is x times the DC gain. The filter
// keeps the history it ends with.
float settle(qmsp_filter& f, float x, int n = 20000)
{
    float y = 0.0f;
    for (int i = 0; i < n; ++i)
        y = f.process(x);
    return y;
}

} // namespace

TEST(FilterButterworthFirstOrder, CoefficientsAtOneKilohertz)
{
    qmsp_filter_butterworth_first_order_low_pass lp(1000.0f);
    // b0 is (1 + a1) / 2 = (1 - 0.8667884) / 2, so b0 + b1 equals 1 + a1 and the DC gain is 1.
    EXPECT_NEAR(lp.b0, 0.0666058, 1e-7);
    EXPECT_EQ(lp.b1, lp.b0);
    EXPECT_NEAR(lp.a1, -0.8667884, 1e-7);
    qmsp_filter_butterworth_first_order_high_pass hp(1000.0f);
    // Here b0 is (1 - a1) / 2, and the opposite b1 cancels DC. Both filters share the same pole.
    EXPECT_NEAR(hp.b0, 0.9333942, 1e-7);
    EXPECT_EQ(hp.b1, -hp.b0);
    EXPECT_EQ(hp.a1, lp.a1);
}

TEST(FilterButterworthFirstOrder, MatchesTheBilinearTransformOfItsPrototype)
{
    for (const auto& c : kCases)
        for (bool low_pass : {true, false})
        {
            SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.hz << " Hz, "
                                            << (low_pass ? "low-pass" : "high-pass"));
            qmsp_filter_butterworth_first_order_low_pass lp(c.hz);
            qmsp_filter_butterworth_first_order_high_pass hp(c.hz);
            // One side is cast to the common base so that the conditional yields a reference to
            // the filter itself.
            qmsp_filter_butterworth_first_order& f =
                low_pass ? static_cast<qmsp_filter_butterworth_first_order&>(lp) : hp;
            f.set_sample_rate(c.rate);
            const auto h =
                measured::impulse_response([&](float x) { return f.process(x); }, 100000);
            for (double ratio : {0.0, 0.05, 0.5, 1.0, 2.0})
            {
                const double hz = ratio * c.hz;
                if (hz >= c.rate / 2)
                    continue;
                SCOPED_TRACE(hz);
                // The difference is taken between complex values, so a phase error fails as well
                // as a wrong magnitude.
                EXPECT_LT(std::abs(measured::response(h, hz, c.rate) -
                                   analog(low_pass, hz, c.hz, c.rate)),
                          1e-5);
            }
            EXPECT_NEAR(measured::magnitude(h, c.hz, c.rate), std::sqrt(0.5), 1e-5);
            // The bilinear transform maps half the sample rate to infinite analogue frequency,
            // where the low-pass is 0 and the high-pass is 1.
            EXPECT_NEAR(measured::magnitude(h, c.rate / 2, c.rate), low_pass ? 0.0 : 1.0, 1e-5);
        }
}

TEST(FilterButterworthFirstOrder, DcThroughLowPassNotHighPass)
{
    qmsp_filter_butterworth_first_order_low_pass lp(1000.0f);
    qmsp_filter_butterworth_first_order_high_pass hp(1000.0f);
    EXPECT_NEAR(settle(lp, 0.8f), 0.8f, 1e-6f);
    EXPECT_NEAR(settle(hp, 0.8f), 0.0f, 1e-6f);
}

TEST(FilterButterworthFirstOrder, SubnormalOutputIsReturnedButNotStored)
{
    qmsp_filter_butterworth_first_order_low_pass lp(1000.0f);
    // Bypass makes the output equal the input, an easy way to get a subnormal output.
    lp.set_bypass(true);
    const float tiny = 1e-40f;
    ASSERT_EQ(std::fpclassify(tiny), FP_SUBNORMAL);
    EXPECT_EQ(lp.process(tiny), tiny);
    // Only the stored output is flushed to zero, which keeps subnormals out of the feedback path.
    // The caller and x1 still get the value.
    EXPECT_EQ(lp.y1, 0.0f);
    EXPECT_EQ(lp.x1, tiny);
}

TEST(FilterButterworthFirstOrder, BypassPassesInputAndRestoresWithoutClearing)
{
    qmsp_filter_butterworth_first_order_high_pass hp(1000.0f);
    const double b0 = hp.b0, a1 = hp.a1;
    hp.process(0.5f);
    hp.set_bypass(true);
    for (float x : {0.25f, -1.0f, 3.0f})
        EXPECT_EQ(hp.process(x), x);
    hp.set_bypass(false);
    EXPECT_EQ(hp.b0, b0);
    EXPECT_EQ(hp.a1, a1);
    // Bypassed samples enter the history. A next input of 3 would give 0.9333942 * (3 - 3) +
    // 0.8667884 * 3 = 2.60, as the filter continues from there instead of starting at rest.
    EXPECT_EQ(hp.x1, 3.0f);
    EXPECT_EQ(hp.y1, 3.0f);
}

TEST(FilterButterworthFirstOrder, ResetAndSampleRateKeepTheHistory)
{
    qmsp_filter_butterworth_first_order_low_pass lp(1000.0f);
    lp.process(1.0f);
    const float y1 = lp.y1;
    lp.reset();
    lp.set_sample_rate(48000.0f);
    EXPECT_EQ(lp.y1, y1);
    EXPECT_EQ(lp.x1, 1.0f);
    // k is wc / tan(pi fc / rate), the prewarping factor, and must follow the new rate.
    EXPECT_DOUBLE_EQ(lp.k, 2.0 * kPi * 1000.0 / std::tan(kPi * 1000.0 / 48000.0));
}

TEST(FilterButterworth, BaseClassOutputsZero)
{
    qmsp_filter_butterworth b(1000.0f);
    EXPECT_DOUBLE_EQ(b.wc, 2.0 * kPi * 1000.0);
    for (float x : {1.0f, -2.0f, 0.5f})
        EXPECT_EQ(b.process(x), 0.0f);
    // The shared first-order class works out the pole only. The numerator stays 0 until a low-pass
    // or high-pass subclass fills it in.
    qmsp_filter_butterworth_first_order first(1000.0f);
    EXPECT_EQ(first.b0, 0.0);
    EXPECT_NE(first.a1, 0.0);
}

TEST(FilterButterworthComposites, SectionsCarryTheirQsAndPassBandGain)
{
    qmsp_filter_butterworth_fourth_order_low_pass lp4;
    // Rounded Butterworth values: 1 / (2 cos 22.5°) = 0.541 and 1 / (2 cos 67.5°) = 1.307. The
    // fifth order has 0.618 and 1.618, from 36° and 72°.
    EXPECT_EQ(lp4.stage1.resonance, 0.54f);
    EXPECT_EQ(lp4.stage2.resonance, 1.31f);
    EXPECT_NEAR(settle(lp4, 1.0f), 1.0f, 1e-5f);
    qmsp_filter_butterworth_fourth_order_high_pass hp4;
    EXPECT_EQ(hp4.stage1.resonance, 0.54f);
    EXPECT_EQ(hp4.stage2.resonance, 1.31f);
    EXPECT_NEAR(settle(hp4, 1.0f), 0.0f, 1e-5f);
    float y = 0.0f;
    // Alternating signs are a tone at half the sample rate, which a high-pass lets through with
    // gain 1. The last n is 19999, which is odd, so -1 is expected.
    for (int n = 0; n < 20000; ++n)
        y = hp4.process(n % 2 ? -1.0f : 1.0f);
    EXPECT_NEAR(y, -1.0f, 1e-4f);
    qmsp_filter_butterworth_fifth_order_low_pass lp5;
    EXPECT_EQ(lp5.stage1.resonance, 0.618f);
    EXPECT_EQ(lp5.stage2.resonance, 1.618f);
    EXPECT_EQ(lp5.first_order_stage.cutoff, 1000.0f);
    EXPECT_NEAR(settle(lp5, 1.0f), 1.0f, 1e-5f);
}

// The input meets the highest-Q section first: it is what stage2 (or the
// first-order section) last saw.
TEST(FilterButterworthComposites, SectionOrder)
{
    qmsp_filter_butterworth_fourth_order_low_pass lp4;
    const float y = lp4.process(0.75f);
    EXPECT_EQ(lp4.stage2.x1, 0.75f);
    // stage2 feeds stage1, so the higher Q runs first despite the numbering.
    EXPECT_EQ(lp4.stage1.x1, lp4.stage2.y1);
    EXPECT_EQ(lp4.stage1.y1, y);

    // Fifth order, untouched since construction, filters at 1000 Hz from the start.
    qmsp_filter_butterworth_fifth_order_low_pass lp5;
    qmsp_filter_butterworth_first_order_low_pass first(1000.0f);
    qmsp_filter_rbj_low_pass q1618, q0618;
    q1618.set_resonance(1.618f);
    q0618.set_resonance(0.618f);
    for (int n = 0; n < 200; ++n)
    {
        const float x = std::sin(0.3f * n);
        // The order is first-order, then Q 1.618, then Q 0.618. Exact equality is meant: another
        // order would have nearly the same response but round differently.
        ASSERT_EQ(lp5.process(x), q0618.process(q1618.process(first.process(x)))) << n;
    }
}

TEST(FilterButterworthComposites, CutoffIsForwardedOnlyOnAChange)
{
    qmsp_filter_butterworth_fifth_order_low_pass lp5;
    // Zeroed coefficients act as markers that only a recomputation replaces. The composite
    // compares the cutoff itself, so an equal value never reaches the sections.
    lp5.stage1.b0 = 0.0f;
    lp5.first_order_stage.b0 = 0.0;
    lp5.set_cutoff(1000.0f);
    EXPECT_EQ(lp5.stage1.b0, 0.0f);
    EXPECT_EQ(lp5.first_order_stage.b0, 0.0);
    lp5.set_cutoff(2000.0f);
    EXPECT_EQ(lp5.stage1.cutoff, 2000.0f);
    EXPECT_EQ(lp5.stage2.cutoff, 2000.0f);
    EXPECT_EQ(lp5.first_order_stage.cutoff, 2000.0f);
    EXPECT_NE(lp5.stage1.b0, 0.0f);
    EXPECT_NE(lp5.first_order_stage.b0, 0.0);
    // Retuning the cutoff must not disturb the Q that gives the section its place in the response.
    EXPECT_EQ(lp5.stage2.resonance, 1.618f);
}

TEST(FilterButterworthComposites, SampleRateClearsOnlyTheBiquads)
{
    qmsp_filter_butterworth_fifth_order_low_pass lp5;
    for (int n = 0; n < 10; ++n)
        lp5.process(1.0f);
    lp5.reset();
    // Reset leaves the biquad history in place, so the zeros checked further down come from the
    // rate change.
    EXPECT_NE(lp5.stage1.y1, 0.0f);
    const float first_y1 = lp5.first_order_stage.y1;
    lp5.set_sample_rate(48000.0f);
    EXPECT_EQ(lp5.stage1.y1, 0.0f);
    EXPECT_EQ(lp5.stage2.x1, 0.0f);
    EXPECT_EQ(lp5.first_order_stage.y1, first_y1);
    EXPECT_EQ(lp5.stage1.sample_rate, 48000.0f);
    EXPECT_EQ(lp5.first_order_stage.sample_rate, 48000.0f);
    EXPECT_EQ(lp5.sample_rate, 44100.0f); // the composite's own fields stay
    // Retuned: the same sections built at 48000 Hz.
    qmsp_filter_rbj_low_pass reference;
    // Tuned like stage1, with the same Q and the default cutoff, so that the coefficients can be
    // compared exactly.
    reference.set_resonance(0.618f);
    reference.set_sample_rate(48000.0f);
    EXPECT_EQ(lp5.stage1.b0, reference.b0);
    EXPECT_EQ(lp5.stage1.a1, reference.a1);

    qmsp_filter_butterworth_fourth_order_high_pass hp4;
    hp4.process(1.0f);
    // Both sections here are biquads, so the rate change leaves no history in stage1.
    hp4.set_sample_rate(96000.0f);
    EXPECT_EQ(hp4.stage1.x1, 0.0f);
    EXPECT_EQ(hp4.stage2.sample_rate, 96000.0f);
}
