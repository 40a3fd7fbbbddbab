#include "qmsp_shaper.h"

#include "unknown_ids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(SaturationCurve, BendsTowardFullScale)
{
    qmsp_saturation_curve c;
    qmsp_saturation_curve_init(&c);
    EXPECT_EQ(qmsp_saturation_curve_get(&c, kQmspCurveExponentId), 1.0f);
    for (float k : {1.0f, 2.0f, 3.5f, 0.5f})
    {
        SCOPED_TRACE(k);
        qmsp_saturation_curve_set(&c, kQmspCurveExponentId, k);
        for (float x = -1.5f; x <= 1.5f; x += 0.0625f)
        {
            const double a = std::fabs(x);
            const double expected = std::copysign(a >= 1.0 ? 1.0 : 1.0 - std::pow(1.0 - a, k), x);
            ASSERT_NEAR(qmsp_saturation_curve_tick(&c, x), expected, 1e-6) << x;
        }
    }
    qmsp_saturation_curve_set(&c, kQmspCurveExponentId, 2.0f);
    EXPECT_FLOAT_EQ(qmsp_saturation_curve_tick(&c, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(qmsp_saturation_curve_output(&c), 0.75f);
    EXPECT_EQ(qmsp_saturation_curve_tick(&c, -7.0f), -1.0f);
    qmsp_saturation_curve_set(&c, kQmspCurveExponentId + 1, 9.0f);
    EXPECT_EQ(qmsp_saturation_curve_get(&c, kQmspCurveExponentId), 2.0f);
    EXPECT_EQ(qmsp_saturation_curve_get(&c, kQmspCurveExponentId + 1), 0.0f);
    qmsp_saturation_curve_destroy(&c);
}

TEST(SampleHold, CapturesAtItsRate)
{
    qmsp_sample_hold h;
    qmsp_sample_hold_init(&h);
    EXPECT_EQ(qmsp_sample_hold_get(&h, kQmspHoldRateId), 1.0f);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(qmsp_sample_hold_tick(&h, float(n)), float(n));

    qmsp_sample_hold_init(&h);
    qmsp_sample_hold_set(&h, kQmspHoldRateId, 0.5f);
    const float expected[] = {0.0f, 2.0f, 2.0f, 4.0f, 4.0f, 6.0f};
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(qmsp_sample_hold_tick(&h, float(n)), expected[n - 1]) << n;
    EXPECT_EQ(qmsp_sample_hold_output(&h), 6.0f);
    qmsp_sample_hold_set(&h, kQmspHoldRateId - 1, 9.0f);
    EXPECT_EQ(qmsp_sample_hold_get(&h, kQmspHoldRateId), 0.5f);
    EXPECT_EQ(qmsp_sample_hold_get(&h, 0), 0.0f);
    qmsp_sample_hold_destroy(&h);
}

TEST(Bitcrusher, CapturesEveryHoldLengthPlusOneSamples)
{
    qmsp_bitcrusher b;
    qmsp_bitcrusher_init(&b);
    EXPECT_EQ(qmsp_bitcrusher_get(&b, kQmspFilterTypeId), 24.0f);
    // Distinct powers of two: a capture shows as the current value alone.
    int captures[3] = {}, found = 0;
    for (int n = 1; n <= 250 && found < 3; ++n)
    {
        const float x = (n % 2) ? 0.5f : 0.25f;
        b.held = 0; // so that the OR shows only the current sample between captures
        const int64_t before = b.held;
        qmsp_bitcrusher_tick(&b, x);
        if (b.held != before)
            captures[found++] = n;
    }
    EXPECT_EQ(captures[0], 2);
    EXPECT_EQ(captures[1], 103);
    EXPECT_EQ(captures[2], 204);
}

TEST(Bitcrusher, HeldSampleIsOredWithTheCurrentOne)
{
    qmsp_bitcrusher b;
    qmsp_bitcrusher_init(&b);
    qmsp_bitcrusher_tick(&b, 0.0f);
    EXPECT_EQ(qmsp_bitcrusher_tick(&b, 0.5f), 0.5f);   // capture
    EXPECT_EQ(qmsp_bitcrusher_tick(&b, 0.25f), 0.75f); // held 0.5 | 0.25
    EXPECT_EQ(qmsp_bitcrusher_tick(&b, 0.125f), 0.625f);
    EXPECT_EQ(qmsp_bitcrusher_output(&b), 0.625f);
}

// With a capture on every sample the crusher is a plain quantiser: the
// arithmetic shift rounds toward minus infinity on a grid of 2^(1 - depth).
TEST(Bitcrusher, QuantisesToItsDepth)
{
    for (int depth : {1, 4, 8, 16, 24})
    {
        SCOPED_TRACE(depth);
        qmsp_bitcrusher b;
        qmsp_bitcrusher_init(&b);
        qmsp_bitcrusher_set(&b, kQmspFilterTypeId, float(depth));
        qmsp_bitcrusher_set(&b, kQmspHoldLengthId, 0.0f);
        EXPECT_EQ(qmsp_bitcrusher_get(&b, kQmspFilterTypeId), float(depth));
        const double grid = std::ldexp(1.0, 1 - depth);
        qmsp_bitcrusher_tick(&b, 0.0f);
        for (float x = -0.99f; x < 1.0f; x += 0.0137f)
        {
            const double q = std::trunc(double(x) * 8388608.0) / 8388608.0;
            ASSERT_NEAR(qmsp_bitcrusher_tick(&b, x), std::floor(q / grid) * grid, 1e-9) << x;
        }
    }
}

TEST(Bitcrusher, OutOfRangeSettingsStayDefined)
{
    qmsp_bitcrusher b;
    qmsp_bitcrusher_init(&b);
    // A negative hold length captures on every sample, like 0.
    qmsp_bitcrusher_set(&b, kQmspHoldLengthId, -5.0f);
    for (float x : {0.5f, 0.25f, 0.125f})
    {
        qmsp_bitcrusher_tick(&b, x);
        EXPECT_EQ(qmsp_bitcrusher_tick(&b, x), x);
    }
    // Depths beyond 1..24 shift by 0 to 63 bits only (the sanitizer watches).
    qmsp_bitcrusher_set(&b, kQmspFilterTypeId, 30.0f);
    EXPECT_EQ(qmsp_bitcrusher_get(&b, kQmspFilterTypeId), 24.0f);
    EXPECT_EQ(qmsp_bitcrusher_tick(&b, -0.3f), float(std::trunc(-0.3 * 8388608.0) / 8388608.0));
    qmsp_bitcrusher_set(&b, kQmspFilterTypeId, -100.0f);
    EXPECT_EQ(qmsp_bitcrusher_get(&b, kQmspFilterTypeId), 24.0f - 63.0f);
    EXPECT_EQ(qmsp_bitcrusher_tick(&b, 0.3f), 0.0f);
    qmsp_bitcrusher_tick(&b, -0.3f);
    EXPECT_EQ(qmsp_bitcrusher_get(&b, kQmspHoldLengthId), 0.0f); // not readable
    qmsp_bitcrusher_destroy(&b);
}

// Settings and samples that no integer holds stay defined: a NaN sample
// quantises to 0 and a huge one to the widest integer; a hold length below the
// int range captures on every sample instead of letting the countdown run past
// the smallest int (the sanitizer watches).
TEST(Bitcrusher, NonFiniteAndHugeValuesStayDefined)
{
    qmsp_bitcrusher b;
    qmsp_bitcrusher_init(&b);
    qmsp_bitcrusher_set(&b, kQmspHoldLengthId, -3e9f);
    for (float x : {0.5f, 0.25f, 0.125f, -0.75f})
        EXPECT_EQ(qmsp_bitcrusher_tick(&b, x), x);
    EXPECT_EQ(qmsp_bitcrusher_tick(&b, NAN), 0.0f);
    const double widest = double(std::numeric_limits<int64_t>::max());
    EXPECT_EQ(qmsp_bitcrusher_tick(&b, 1e30f), float(widest * 1.1920928955e-07));
    EXPECT_EQ(qmsp_bitcrusher_tick(&b, -INFINITY), float(-widest * 1.1920928955e-07));

    qmsp_bitcrusher_set(&b, kQmspFilterTypeId, NAN);
    EXPECT_EQ(qmsp_bitcrusher_get(&b, kQmspFilterTypeId), 24.0f);
    qmsp_bitcrusher_set(&b, kQmspFilterTypeId, -INFINITY);
    EXPECT_EQ(qmsp_bitcrusher_get(&b, kQmspFilterTypeId), 24.0f - 63.0f);

    const auto ids = {kQmspFilterTypeId - 1, kQmspHoldLengthId + 1, kQmspHoldRateId, 0};
    expect_set_ignored(&b, ids, 5.0f, qmsp_bitcrusher_set);
    expect_get_zero(&b, ids, qmsp_bitcrusher_get);
    qmsp_bitcrusher_destroy(&b);
}
