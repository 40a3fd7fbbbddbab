/*
 * Checks second-order low-pass and high-pass filters, kept in plain structs, against the closed
 * formula for their magnitude. A filter is initialised, tuned in Hz and then ticked one sample at
 * a time, and its impulse response is measured at several frequencies. The sample rate is a
 * process-wide global that goes into the coefficients, so it has to be set before a filter is
 * initialised or tuned, and a later change needs an update call. The remaining tests cover the
 * settled step response, the end of the decay, and clearing the history.
 */
#include "qmsp_butterworth.h"

#include "measured_response.h"
#include "process_rate_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// MatchesTheAnalogPrototype leaves the global rate at 96000 Hz, so the coefficients expected at
// 44100 Hz depend on the base putting the default back.
class ButterworthKernel : public AtDefaultSampleRate
{
};

struct ResponseCase
{
    float rate, hz;
};
// The tests go up to three times the cutoff. The highest point is 3 * 12000 = 36000 Hz, still
// below half of 96000.
constexpr ResponseCase kResponseCases[] = {
    {44100.0f, 1000.0f},
    {48000.0f, 200.0f},
    {96000.0f, 12000.0f},
};

// Second-order Butterworth through the bilinear transform with the cutoff
// prewarped: |H|^2 = 1 / (1 + W^4) for the low-pass, W^4 / (1 + W^4) for the
// high-pass, W = tan(pi f / rate) / tan(pi fc / rate).
double analog_low_pass(double f, double fc, double rate)
{
    const double w = std::tan(measured::kPi * f / rate) / std::tan(measured::kPi * fc / rate);
    // At the cutoff w is 1 and the result is 1 / sqrt(2) = 0.7071. At w = 2 it is 1 / sqrt(17) =
    // 0.2425.
    return 1.0 / std::sqrt(1.0 + std::pow(w, 4));
}
double analog_high_pass(double f, double fc, double rate)
{
    const double w = std::tan(measured::kPi * f / rate) / std::tan(measured::kPi * fc / rate);
    // The square root of W^4 / (1 + W^4), hence w squared on top. At w = 2 it gives 4 / sqrt(17) =
    // 0.970.
    return std::pow(w, 2) / std::sqrt(1.0 + std::pow(w, 4));
}

} // namespace

TEST_F(ButterworthKernel, StartsAtOneKilohertz)
{
    qmsp_butterworth_low_pass lp;
    qmsp_butterworth_low_pass_init(&lp);
    EXPECT_EQ(lp.frequency, 1000.0f);
    // These values give unit gain at DC: the numerator sums to 4 * 0.004604 = 0.018416, and so
    // does 1 - 1.7990965 + 0.8175125.
    EXPECT_NEAR(lp.b0, 0.0046040f, 2e-7f);
    EXPECT_EQ(lp.b2, lp.b0);
    EXPECT_NEAR(lp.b1, 0.0092080f, 2e-7f);
    EXPECT_NEAR(lp.a1, -1.7990965f, 2e-6f);
    EXPECT_NEAR(lp.a2, 0.8175125f, 2e-6f);
    qmsp_butterworth_high_pass hp;
    qmsp_butterworth_high_pass_init(&hp);
    float y_lp = 0.0f, y_hp = 0.0f;
    // Long enough for the step response to settle, leaving the DC gain: 1 for the low-pass and 0
    // for the high-pass.
    for (int n = 0; n < 5000; ++n)
    {
        y_lp = qmsp_butterworth_low_pass_tick(&lp, 1.0f);
        y_hp = qmsp_butterworth_high_pass_tick(&hp, 1.0f);
    }
    EXPECT_NEAR(y_lp, 1.0f, 1e-5f);
    EXPECT_NEAR(y_hp, 0.0f, 1e-6f);
    // Reading the output repeats the last tick's result without advancing the filter.
    EXPECT_EQ(qmsp_butterworth_low_pass_output(&lp), y_lp);
    EXPECT_EQ(qmsp_butterworth_high_pass_output(&hp), y_hp);
    qmsp_butterworth_low_pass_destroy(&lp);
    qmsp_butterworth_high_pass_destroy(&hp);
}

TEST_F(ButterworthKernel, MatchesTheAnalogPrototype)
{
    for (const auto& c : kResponseCases)
    {
        SCOPED_TRACE(c.hz);
        // Comes first because init and set_frequency work out the coefficients from the global
        // rate.
        qmsp_set_global(kQmspSampleRateId, c.rate);
        qmsp_butterworth_low_pass lp;
        qmsp_butterworth_high_pass hp;
        qmsp_butterworth_low_pass_init(&lp);
        qmsp_butterworth_high_pass_init(&hp);
        qmsp_butterworth_low_pass_set_frequency(&lp, c.hz);
        qmsp_butterworth_high_pass_set_frequency(&hp, c.hz);
        // The filter has not been ticked since init, so this response holds no trace of earlier
        // input.
        const auto h_lp = measured::impulse_response(
            [&](float x) { return qmsp_butterworth_low_pass_tick(&lp, x); }, 20000);
        const auto h_hp = measured::impulse_response(
            [&](float x) { return qmsp_butterworth_high_pass_tick(&hp, x); }, 20000);
        for (double ratio : {0.1, 0.5, 0.9, 1.0, 1.2, 2.0, 3.0})
        {
            const double f = ratio * c.hz;
            SCOPED_TRACE(f);
            EXPECT_NEAR(measured::magnitude(h_lp, f, c.rate), analog_low_pass(f, c.hz, c.rate),
                        2e-3);
            EXPECT_NEAR(measured::magnitude(h_hp, f, c.rate), analog_high_pass(f, c.hz, c.rate),
                        2e-3);
        }
        EXPECT_NEAR(measured::magnitude(h_lp, c.hz, c.rate), std::sqrt(0.5), 2e-3);
    }
}

TEST_F(ButterworthKernel, DecayEndsInExactZerosNotSubnormals)
{
    qmsp_butterworth_low_pass lp;
    qmsp_butterworth_low_pass_init(&lp);
    qmsp_butterworth_low_pass_tick(&lp, 1.0f);
    int zeros = 0;
    // The poles lie at radius sqrt(0.8175) = 0.904, so the tail gets down to the subnormal range
    // in under a thousand samples. The rest of the loop watches how it ends.
    for (int n = 0; n < 200000; ++n)
    {
        const float y = qmsp_butterworth_low_pass_tick(&lp, 0.0f);
        ASSERT_NE(std::fpclassify(y), FP_SUBNORMAL) << n;
        // Counting exact zeros rules out a tail that hangs for good at some tiny normal value.
        zeros += y == 0.0f;
    }
    EXPECT_GT(zeros, 0);
}

TEST_F(ButterworthKernel, UpdateAndClear)
{
    qmsp_butterworth_high_pass hp;
    qmsp_butterworth_high_pass_init(&hp);
    qmsp_butterworth_high_pass_set_frequency(&hp, 500.0f);
    // A plain struct copy, retuned below to supply the expected coefficients.
    qmsp_butterworth_high_pass reference = hp;
    qmsp_set_global(kQmspSampleRateId, 22050.0f);
    qmsp_butterworth_high_pass_update(&hp);
    // 500 Hz at 22050 Hz has the coefficients of 1000 Hz at 44100 Hz.
    qmsp_set_global(kQmspSampleRateId, 44100.0f);
    qmsp_butterworth_high_pass_set_frequency(&reference, 1000.0f);
    EXPECT_EQ(hp.frequency, 500.0f);
    EXPECT_NEAR(hp.b0, reference.b0, 1e-6f);
    EXPECT_NEAR(hp.a1, reference.a1, 1e-6f);
    EXPECT_NEAR(hp.a2, reference.a2, 1e-6f);

    qmsp_butterworth_high_pass_tick(&hp, 1.0f);
    qmsp_butterworth_high_pass_clear(&hp);
    EXPECT_EQ(qmsp_butterworth_high_pass_output(&hp), 0.0f);
    // Zero output for zero input shows that the input history is gone too, not just the last
    // output.
    EXPECT_EQ(qmsp_butterworth_high_pass_tick(&hp, 0.0f), 0.0f);

    qmsp_butterworth_low_pass lp;
    qmsp_butterworth_low_pass_init(&lp);
    qmsp_butterworth_low_pass_tick(&lp, 1.0f);
    qmsp_butterworth_low_pass_clear(&lp);
    EXPECT_EQ(qmsp_butterworth_low_pass_tick(&lp, 0.0f), 0.0f);
    qmsp_butterworth_low_pass_set_frequency(&lp, 2000.0f);
    const float b0 = lp.b0;
    // Spoils a coefficient while frequency and rate stay the same. Update must recompute
    // regardless, and the same inputs give exactly the same value.
    lp.b0 = 0.0f;
    qmsp_butterworth_low_pass_update(&lp);
    EXPECT_EQ(lp.b0, b0);
}
