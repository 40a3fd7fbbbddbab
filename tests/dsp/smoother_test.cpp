#include "qmsp_smoother.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr float kOffset = 1e-12f;

// Steps a lag from `from` toward `to` for `seconds`, one step per `interval`
// samples, and returns the fraction of the distance that is left.
template <typename Lag> double remaining_after(Lag& lag, float from, float to, float seconds)
{
    lag.jump_to(from);
    const int steps = int(std::lround(seconds * lag.sample_rate / float(lag.interval)));
    float out = from;
    for (int i = 0; i < steps; ++i)
        out = lag.process(to);
    return (double(to) - out) / (double(to) - from);
}

} // namespace

TEST(Lag, NewSmootherTakesItsFirstStep)
{
    qmsp_smoother s;
    EXPECT_EQ(s.get_value(), kOffset);
    EXPECT_FLOAT_EQ(s.rise_coefficient, 0.99547511f);
    EXPECT_NEAR(s.process(1.0f), 1.0f - 0.99547511f, 1e-7f);
}

TEST(Lag, CoefficientsAtKnownTimesAndIntervals)
{
    struct Case
    {
        float time;
        int interval;
        float coefficient;
    };
    constexpr Case cases[] = {{0.005f, 1, 0.99547511f},
                              {0.025f, 32, 0.97139221f},
                              {0.005f, 32, 0.86491442f},
                              {0.0f, 1, 0.0f},
                              {0.1f, 0, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.time << " s, interval " << c.interval);
        qmsp_smoother_lag_processor lag;
        lag.set_interval(c.interval);
        lag.set_rise_time(c.time);
        lag.set_fall_time(c.time);
        EXPECT_FLOAT_EQ(lag.rise_coefficient, c.coefficient);
        EXPECT_FLOAT_EQ(lag.fall_coefficient, c.coefficient);
    }
}

TEST(Lag, OneOverELeftAfterTheSetTime)
{
    struct Case
    {
        float rate, time;
        int interval;
    };
    constexpr Case cases[] = {
        {44100.0f, 0.005f, 1}, {48000.0f, 0.05f, 1}, {96000.0f, 0.2f, 32}, {44100.0f, 0.025f, 32}};
    const double inv_e = std::exp(-1.0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << c.rate << " Hz, " << c.time << " s, interval " << c.interval);
        qmsp_smoother s;
        s.set_sample_rate(c.rate);
        s.set_interval(c.interval);
        s.set_time(c.time);
        // Rounding the time to whole steps moves the fraction by at most half a step.
        const double tolerance = 0.5 * c.interval / (c.time * c.rate) * inv_e + 1e-4;
        EXPECT_NEAR(remaining_after(s, 0.0f, 1.0f, c.time), inv_e, tolerance);
        EXPECT_NEAR(remaining_after(s, 1.0f, -1.0f, c.time), inv_e, tolerance); // both ways
        EXPECT_FLOAT_EQ(s.fall_time, 0.005f);
    }
}

TEST(Lag, RiseAndFallTimesChosenByDirection)
{
    qmsp_smoother_lag_processor lag;
    lag.set_sample_rate(48000.0f);
    lag.set_rise_time(0.01f);
    lag.set_fall_time(0.3f);
    const double inv_e = std::exp(-1.0);
    EXPECT_NEAR(remaining_after(lag, 0.0f, 1.0f, 0.01f), inv_e, 2e-3);
    EXPECT_NEAR(remaining_after(lag, 1.0f, 0.0f, 0.3f), inv_e, 2e-3);

    // The direction is read from the target against the value: with a rise factor
    // of 0 (jump) and a fall factor of 1 (hold), a lower target holds and a target
    // one ulp above jumps. A target equal to the value stays put with either factor.
    lag.jump_to(0.5f);
    lag.rise_coefficient = 0.0f;
    lag.fall_coefficient = 1.0f;
    lag.process(0.25f);
    EXPECT_EQ(lag.get_value(), 0.5f + kOffset);
    const float above = std::nextafter(0.5f, 1.0f);
    lag.process(above);
    EXPECT_EQ(lag.get_value(), above + kOffset);
}

TEST(Lag, FastAttackSlowReleaseOnTheControlTick)
{
    qmsp_smoother_lag_processor meter;
    meter.set_interval(32);
    meter.set_rise_time(0.0001f);
    meter.set_fall_time(0.3f);
    float level = 0.0f;
    for (int i = 0; i < 3; ++i)
        level = meter.process(1.0f);
    EXPECT_GT(level, 0.999f); // rises almost at once
    for (int i = 0; i < 10; ++i)
        level = meter.process(0.0f);
    EXPECT_GT(level, 0.95f); // ten ticks are 7 ms of a 300 ms fall
}

TEST(Lag, TickStepsTowardTheStoredTarget)
{
    qmsp_smoother_lag_processor a, b;
    a.set_target(0.8f);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(a.tick(), b.process(0.8f));
}

TEST(Lag, ZeroTimeJumpsAndZeroIntervalHolds)
{
    qmsp_smoother s;
    s.set_time(0.0f);
    EXPECT_NEAR(s.process(0.7f), 0.7f, 1e-7f);
    s.set_time(0.1f);
    s.set_interval(0);
    EXPECT_NEAR(s.process(-0.7f), 0.7f, 1e-7f);
}

TEST(Lag, RateChangeKeepsTheValue)
{
    qmsp_smoother_lag_processor lag;
    lag.jump_to(0.25f);
    lag.set_sample_rate(96000.0f);
    EXPECT_EQ(lag.get_value(), 0.25f + kOffset);
    EXPECT_FLOAT_EQ(lag.rise_coefficient, std::exp(-1.0f / (96000.0f * 0.005f)));
}

TEST(Lag, SettlingOnZeroNeverPassesThroughSubnormals)
{
    qmsp_smoother s;
    s.jump_to(1.0f);
    for (int i = 0; i < 100000; ++i)
    {
        const float y = s.process(0.0f);
        ASSERT_NE(std::fpclassify(y), FP_SUBNORMAL) << i;
        ASSERT_NE(std::fpclassify(s.value), FP_SUBNORMAL) << i;
    }
}
