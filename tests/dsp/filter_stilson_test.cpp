/*
 * Checks the Stilson ladder filter and its gain table against an independent calculation and fixed
 * values. The table is compared row by row with the loop gain at which a linear ladder would just
 * sustain oscillation. The filter tests then go through the setters and process(), reading p,
 * gain, the stages and the outputs directly from the object. Order matters in several of them,
 * because the setters differ in what they recompute and what they clear.
 */
#include "qmsp_filter_stilson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{

constexpr double kPi = 3.141592653589793;

// The loop gain that brings the ladder to the edge of self-oscillation: the
// reciprocal of |0.25 H(w)^4 e^(-jw)| where its phase reaches -180 degrees, H the
// stage response (1 + p)(1 + z^-1) / (1 + p z^-1).
double edge_of_oscillation(double p)
{
    // The four zeros contribute -2w and the delay -w, giving -3w. Each of the four poles sits in a
    // denominator, so its angle is added back.
    const auto phase = [p](double w)
    { return -3.0 * w + 4.0 * std::atan2(p * std::sin(w), 1.0 + p * std::cos(w)); };
    // Bisection relies on the phase being above -pi at lo and below it at hi, where it nears -3 pi
    // for |p| < 1.
    double lo = 1e-9, hi = kPi - 1e-12;
    for (int n = 0; n < 100; ++n)
    {
        const double mid = 0.5 * (lo + hi);
        (phase(mid) > -kPi ? lo : hi) = mid;
    }
    const std::complex<double> z1 = std::polar(1.0, -lo);
    const std::complex<double> h = (1.0 + p) * (1.0 + z1) / (1.0 + p * z1);
    // For p = 0 the crossing is at w = pi/3, where |h| is sqrt(3), so the result is 1 / (0.25 * 9)
    // = 0.4444. Row 99 holds 0.448883, about 1% above and inside the 2% tolerance.
    return 1.0 / std::abs(0.25 * std::pow(h, 4) * z1);
}

struct Row
{
    int row;
    float value;
};
constexpr Row kReferenceRows[] = {{0, 0.999969f},   {1, 0.990082f},   {20, 0.827148f},
                                  {50, 0.641235f},  {99, 0.448883f},  {100, 0.445892f},
                                  {150, 0.327911f}, {180, 0.278290f}, {198, 0.253750f}};

} // namespace

TEST(StilsonGainTable, FollowsItsConstructionAndFalls)
{
    // Row j stands for p = (j - 99) / 99. Row 0 is skipped because p = -1 makes the factor 1 + p
    // zero and leaves no finite reciprocal.
    for (int j = 1; j < kStilsonGainTableSize - 1; ++j)
    {
        SCOPED_TRACE(j);
        EXPECT_NEAR(stilson_gain_table[j] / edge_of_oscillation((j - 99) / 99.0), 1.0, 0.02);
    }
    for (int j = 1; j < kStilsonGainTableSize; ++j)
        EXPECT_LT(stilson_gain_table[j], stilson_gain_table[j - 1]) << j;
    for (const auto& r : kReferenceRows)
        EXPECT_EQ(stilson_gain_table[r.row], r.value) << r.row;
}

TEST(FilterStilsonMoog, NewFilter)
{
    qmsp_filter_stilson_moog f;
    EXPECT_FLOAT_EQ(f.p, -0.8591146f);
    // Written as a subtraction because 1.0f - 0.8f is not the same float as 0.2f, and the
    // comparison is exact.
    EXPECT_EQ(f.resonance, 1.0f - 0.8f);
    EXPECT_NEAR(f.gain, 0.174878f, 2e-6f);
    const float y = f.process(0.5f);
    EXPECT_EQ(y, f.high_pass_output);
    EXPECT_EQ(y, 0.5f - f.low_pass_output);
}

TEST(FilterStilsonMoog, LowPassHasDcGainFourWithoutResonance)
{
    // At DC a stage has gain 2, so four stages and the factor 0.25 give 16 / 4 = 4. The high-pass
    // is input minus low-pass: 0.1 - 0.4 = -0.3.
    qmsp_filter_stilson_moog f;
    f.set_resonance(0.0f);
    for (int n = 0; n < 20000; ++n)
        f.process(0.1f);
    EXPECT_NEAR(f.low_pass_output, 0.4f, 1e-5f);
    EXPECT_NEAR(f.high_pass_output, -0.3f, 1e-5f);
    EXPECT_EQ(f.band_output, 3.0f * f.stage[2] - f.low_pass_output);
}

TEST(FilterStilsonMoog, StagesStayWithinTheirLimits)
{
    qmsp_filter_stilson_moog f;
    f.set_resonance(1.0f);
    f.set_output(0);
    for (int n = 0; n < 5000; ++n)
    {
        // The branch-free clamp rounds to within an ulp of the limit.
        const float y = f.process(n % 100 < 50 ? 10.0f : -10.0f);
        ASSERT_LE(std::fabs(y), 0.95f + 1e-6f);
        for (float s : f.stage)
            ASSERT_LE(std::fabs(s), 0.95f + 1e-6f);
    }
}

TEST(FilterStilsonMoog, ResonanceIsHeldAtOneButNotBelowZero)
{
    qmsp_filter_stilson_moog f;
    f.set_resonance(1.5f);
    EXPECT_EQ(f.resonance, 1.0f);
    f.set_resonance(-0.5f);
    EXPECT_EQ(f.resonance, -0.5f);
    EXPECT_LT(f.gain, 0.0f);
    f.set_resonance_normalized(0.5f);
    EXPECT_EQ(f.resonance, 0.5f);
}

TEST(FilterStilsonMoog, OutputSelection)
{
    qmsp_filter_stilson_moog f;
    f.set_output(3);
    EXPECT_EQ(f.process(0.3f), f.high_pass_output);
    f.set_output(0);
    EXPECT_EQ(f.process(0.3f), f.low_pass_output);
    f.set_output(2);
    EXPECT_EQ(f.process(0.3f), f.band_output);
    f.set_output(-1);
    EXPECT_EQ(f.process(0.3f), f.band_output);
    // A copy selects its own field.
    qmsp_filter_stilson_moog g = f;
    // Running only the copy makes its band output differ from the one left in f, so a selection
    // still tied to f would return the wrong value.
    g.process(0.7f);
    EXPECT_EQ(g.process(0.1f), g.band_output);
}

TEST(FilterStilsonMoog, CutoffAlwaysRecomputesSampleRateWaitsForIt)
{
    qmsp_filter_stilson_moog f;
    const float p = f.p, gain = f.gain;
    // Overwriting both values shows that set_cutoff recomputes them even when 1000 Hz is already
    // the tuning.
    f.p = 0.0f;
    f.gain = 0.0f;
    f.set_cutoff(1000.0f);
    EXPECT_EQ(f.p, p);
    EXPECT_EQ(f.gain, gain);

    f.process(1.0f);
    // The rate change clears the filter's signal state at once but leaves p as it was until the
    // next set_cutoff.
    f.set_sample_rate(48000.0f);
    EXPECT_EQ(f.p, p);
    EXPECT_EQ(f.low_pass_output, 0.0f);
    EXPECT_EQ(f.feedback_sample, 0.0f);
    for (float s : f.stage)
        EXPECT_EQ(s, 0.0f);
    f.set_cutoff(1000.0f);
    EXPECT_LT(f.p, p); // the same cutoff is a smaller fraction of the higher rate
}

// Below about 48 Hz at 44.1 kHz the cubic gives p < -1: p is held at -1, the
// table lookup stays on its first row and the stages do not run away.
TEST(FilterStilsonMoog, LowCutoffsHoldPAtMinusOne)
{
    for (float hz : {48.0f, 30.0f, 20.0f, 0.0f, NAN})
    {
        SCOPED_TRACE(hz);
        qmsp_filter_stilson_moog f;
        f.set_cutoff(hz);
        f.set_resonance(1.0f);
        EXPECT_EQ(f.p, -1.0f);
        EXPECT_EQ(f.gain, stilson_gain_table[0]);
        f.set_output(0);
        float largest = 0.0f;
        f.process(1e-3f);
        for (int n = 0; n < 10000; ++n)
            largest = std::fmax(largest, std::fabs(f.process(0.0f)));
        EXPECT_LT(largest, 1e-2f);
    }
    qmsp_filter_stilson_moog f;
    f.set_cutoff(49.0f);
    EXPECT_GT(f.p, -1.0f);
}

TEST(FilterStilsonMoog, LookupAtPOneEndsOnTheLastRow)
{
    qmsp_filter_stilson_moog f;
    // p is written directly because tuning to half the sample rate only reaches about 0.99789.
    // set_resonance then looks up the gain from the stored p.
    f.p = 1.0f;
    f.set_resonance(1.0f);
    EXPECT_EQ(f.gain, stilson_gain_table[kStilsonGainTableSize - 1]);
    f.set_cutoff(22050.0f);
    EXPECT_NEAR(f.p, 0.99789f, 1e-5f);
}
