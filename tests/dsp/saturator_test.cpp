/*
 * Compares the saturator with a double-precision model of its curve and makeup gain, then pins
 * what follows from the two: odd symmetry, the level at an input of 1 and the fold-back under hard
 * drive. The makeup gain depends on the drive, so a test that wants another drive sets it before
 * it processes samples.
 */
#include "qmsp_saturator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The shaping curve and its makeup gain, written from their closed forms in double.
double curve(double t)
{
    // Rises to about 0.945 at t = 1 / sqrt(0.28), near 1.89, and falls again beyond it.
    return t / (1.0 + 0.28 * t * t);
}
double reference_output(double x, double drive)
{
    // At x = 1 the curve cancels out and 1 - 0.100002 * drive is left.
    const double makeup = (1.0 - 0.7 * 0.14286 * drive) / curve(drive);
    return curve(x * drive) * makeup;
}

} // namespace

TEST(Saturator, NewSaturatorIsNearlyTransparentAtUnity)
{
    qmsp_saturator_inv_atan sat;
    EXPECT_EQ(sat.drive, 0.001f);
    // At a drive of 0.001 the curve is almost linear, so the gain is close to 0.9999 / 0.001.
    EXPECT_FLOAT_EQ(sat.makeup_gain, 999.90015f);
    EXPECT_NEAR(sat.process(1.0f), 0.9999f, 1e-6f);
    EXPECT_NEAR(sat.process(-1.0f), -0.9999f, 1e-6f);
}

TEST(Saturator, CurveFollowsTheRationalShapeAtChosenPoints)
{
    struct Case
    {
        float drive, x;
    };
    constexpr Case cases[] = {{0.0001f, 0.5f},  {1.0f, 1.0f},     {1.0f, -0.3f}, {7.0001f, 1.0f},
                              {7.0001f, 0.27f}, {7.0001f, -2.0f}, {3.0f, 0.1f},  {0.5f, 4.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "drive " << c.drive << " x " << c.x);
        qmsp_saturator_inv_atan sat;
        sat.set_drive(c.drive);
        const double ref = reference_output(c.x, c.drive);
        EXPECT_NEAR(sat.process(c.x), ref, 1e-5 * std::fabs(ref) + 1e-7);
        EXPECT_EQ(sat.process(-c.x), -sat.process(c.x)); // odd
        EXPECT_EQ(sat.process(0.0f), 0.0f);
    }
}

TEST(Saturator, UnityInputLosesAFixedFractionOfDrive)
{
    // +-1 comes out as +-(1 - 0.100002 s): 0.9 at drive 1, 0.3 at drive 7.
    qmsp_saturator_inv_atan sat;
    for (float s : {1.0f, 7.0f, 7.0001f})
    {
        sat.set_drive(s);
        EXPECT_NEAR(sat.process(1.0f), 1.0f - 0.100002f * s, 2e-6f);
    }
    sat.set_drive(7.0001f);
    EXPECT_NEAR(sat.process(1.0f), 0.29998f, 1e-5f);
}

TEST(Saturator, HardDriveFoldsBackBeyondThePeak)
{
    qmsp_saturator_inv_atan sat;
    sat.set_drive(7.0001f);
    const float peak_x = float(1.0 / std::sqrt(0.28) / 7.0001); // 0.26997
    const float peak = sat.process(peak_x);
    // About 0.945 times a makeup gain of 0.631, which is twice the 0.3 that an input of 1 gives.
    EXPECT_NEAR(peak, 0.596f, 1e-3f);
    EXPECT_NEAR(sat.process(0.27f), peak, 1e-6f);
    float previous = peak;
    for (float x = 0.28f; x <= 1.0f; x += 0.01f)
    {
        const float y = sat.process(x);
        EXPECT_LT(y, previous) << x;
        previous = y;
    }
}

TEST(Saturator, SetDriveAlwaysRecomputesTheMakeupGain)
{
    qmsp_saturator_inv_atan sat;
    sat.set_drive(2.0f);
    const float m = sat.makeup_gain;
    // The zeroed gain would survive a setter that returns early when the drive has not changed.
    sat.makeup_gain = 0.0f;
    sat.set_drive(2.0f);
    EXPECT_EQ(sat.makeup_gain, m);
}
