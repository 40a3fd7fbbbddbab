/*
 * Tests a ramp that moves linearly toward the input passed to each tick and reports when it has
 * arrived. Rise and fall times are given in seconds and turned into whole lengths in samples at
 * the process-wide rate. A change of target or value starts a new run over the full length, with
 * the step (target - value) / length. After a later change of rate, qmsp_ramp_update has to be
 * called to bring the lengths up to date.
 */
#include "qmsp_ramp.h"

#include "unknown_ids.h"

#include <gtest/gtest.h>

namespace
{

class Ramp : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        qmsp_set_global(kQmspSampleRateId, 44100.0f);
        qmsp_ramp_init(&r);
    }
    void TearDown() override
    {
        qmsp_ramp_destroy(&r);
        qmsp_set_global(kQmspSampleRateId, 44100.0f);
    }
    qmsp_ramp r;
};

} // namespace

TEST_F(Ramp, RisesInItsLengthAndReportsDone)
{
    // At 44100 Hz, 0.01 s is 441 samples, and the 0.001 s below is 44.1, which becomes 44.
    qmsp_ramp_set(&r, kQmspRampRiseTimeId, 0.01f);
    qmsp_ramp_set(&r, kQmspRampFallTimeId, 0.001f);
    EXPECT_EQ(qmsp_ramp_get(&r, kQmspRampDoneId), 1.0f);
    EXPECT_FLOAT_EQ(qmsp_ramp_tick(&r, 1.0f), 1.0f / 441.0f);
    EXPECT_EQ(qmsp_ramp_get(&r, kQmspRampDoneId), 0.0f);
    float y = 0.0f;
    for (int n = 2; n <= 441; ++n)
    {
        y = qmsp_ramp_tick(&r, 1.0f);
        ASSERT_NEAR(y, n / 441.0, 1e-6);
    }
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(qmsp_ramp_get(&r, kQmspRampDoneId), 1.0f);
    EXPECT_EQ(qmsp_ramp_tick(&r, 1.0f), 1.0f);

    // Falling takes the fall length: 44 samples.
    for (int n = 1; n < 44; ++n)
        qmsp_ramp_tick(&r, 0.0f);
    EXPECT_EQ(qmsp_ramp_get(&r, kQmspRampDoneId), 0.0f);
    EXPECT_NEAR(qmsp_ramp_tick(&r, 0.0f), 0.0f, 1e-6f);
    EXPECT_EQ(qmsp_ramp_get(&r, kQmspRampDoneId), 1.0f);
    EXPECT_EQ(qmsp_ramp_output(&r), qmsp_ramp_tick(&r, 0.0f));
}

TEST_F(Ramp, NewTargetRestartsWithTheFullLength)
{
    qmsp_ramp_set(&r, kQmspRampTimeId, 0.001f); // 44 samples both ways
    for (int n = 0; n < 22; ++n)
        qmsp_ramp_tick(&r, 1.0f);
    const double midway = qmsp_ramp_get(&r, kQmspRampValueId);
    EXPECT_NEAR(midway, 0.5, 1e-6);
    const float first = qmsp_ramp_tick(&r, 2.0f);
    // The step becomes (2 - 0.5) / 44, about 0.034, from where the ramp stands. Reusing the 22
    // samples left of the first run would finish too early for the check below.
    EXPECT_NEAR(first, midway + (2.0 - midway) / 44.0, 1e-6);
    for (int n = 2; n < 44; ++n)
        qmsp_ramp_tick(&r, 2.0f);
    EXPECT_EQ(qmsp_ramp_get(&r, kQmspRampDoneId), 0.0f);
    EXPECT_NEAR(qmsp_ramp_tick(&r, 2.0f), 2.0f, 1e-6f);
    EXPECT_EQ(qmsp_ramp_get(&r, kQmspRampDoneId), 1.0f);
}

TEST_F(Ramp, SetIdsRestartTowardTheTarget)
{
    qmsp_ramp_set(&r, kQmspRampTimeId, 0.0001f); // 4 samples
    // Setting the target starts the run before any tick. The tick that follows passes the same
    // target, so it does not restart and takes one of the four steps, 1 / 4.
    qmsp_ramp_set(&r, kQmspRampTargetId, 1.0f);
    EXPECT_EQ(qmsp_ramp_get(&r, kQmspRampDoneId), 0.0f);
    EXPECT_EQ(qmsp_ramp_tick(&r, 1.0f), 0.25f);

    qmsp_ramp_set(&r, kQmspRampValueId, -1.0f); // from -1, again 4 steps
    EXPECT_EQ(qmsp_ramp_output(&r), -1.0f);
    EXPECT_EQ(qmsp_ramp_tick(&r, 1.0f), -0.5f);

    // At rest, a jump needs no step at all.
    qmsp_ramp_set(&r, kQmspRampJumpId, 5.0f);
    EXPECT_EQ(qmsp_ramp_get(&r, kQmspRampTargetId), 5.0f);
    EXPECT_EQ(qmsp_ramp_tick(&r, 5.0f), 5.0f);
}

// A value set onto the target of a running ramp ends the motion there instead of
// letting the old step run on past it.
TEST_F(Ramp, ValueSetOntoTheTargetStopsTheStep)
{
    qmsp_ramp_set(&r, kQmspRampTimeId, 0.001f);
    for (int n = 0; n < 10; ++n)
        qmsp_ramp_tick(&r, 1.0f);
    qmsp_ramp_set(&r, kQmspRampValueId, 1.0f);
    // 34 steps of the old run would remain, so 50 ticks are enough to show any of them.
    for (int n = 0; n < 50; ++n)
        ASSERT_EQ(qmsp_ramp_tick(&r, 1.0f), 1.0f);
}

TEST_F(Ramp, TimeOfZeroStillGivesOneStep)
{
    for (int id : {kQmspRampTimeId, kQmspRampRiseTimeId})
    {
        qmsp_ramp_init(&r);
        qmsp_ramp_set(&r, id, 0.0f);
        // The length is held at 1 or more, since the step divides by it: 3 / 1 arrives in one
        // tick.
        EXPECT_EQ(r.rise_length, 1);
        EXPECT_EQ(qmsp_ramp_tick(&r, 3.0f), 3.0f);
        EXPECT_EQ(qmsp_ramp_get(&r, kQmspRampDoneId), 1.0f);
    }
    // Before any time is set the ramp moves in one step too.
    qmsp_ramp_init(&r);
    EXPECT_EQ(qmsp_ramp_tick(&r, -2.0f), -2.0f);
}

TEST_F(Ramp, RiseTickUsesTheRiseLengthBothWaysAndLeavesTheOutput)
{
    qmsp_ramp_set(&r, kQmspRampRiseTimeId, 0.0001f); // 4 samples
    qmsp_ramp_set(&r, kQmspRampFallTimeId, 0.01f);
    qmsp_ramp_set(&r, kQmspRampJumpId, 1.0f);
    // The downward motion from 1 takes the 4-sample rise length, 1 - 1 / 4 = 0.75; the fall length
    // of 441 would give about 0.998.
    EXPECT_EQ(qmsp_ramp_tick_rise(&r, 0.0f), 0.75f);
    EXPECT_EQ(qmsp_ramp_output(&r), 1.0f);
    qmsp_ramp_tick_rise(&r, 0.0f);
    qmsp_ramp_tick_rise(&r, 0.0f);
    EXPECT_EQ(qmsp_ramp_tick_rise(&r, 0.0f), 0.0f);
    EXPECT_EQ(qmsp_ramp_tick_rise(&r, 0.0f), 0.0f); // no step left: the input
    EXPECT_EQ(qmsp_ramp_output(&r), 1.0f);
}

TEST_F(Ramp, UpdateTakesTheNewRate)
{
    qmsp_ramp_set(&r, kQmspRampTimeId, 0.01f);
    qmsp_set_global(kQmspSampleRateId, 48000.0f);
    // Lengths are stored in samples, so the new rate takes effect when they are computed again:
    // 0.01 * 48000 = 480 instead of 441.
    qmsp_ramp_update(&r);
    EXPECT_EQ(r.rise_length, 480);
    EXPECT_EQ(r.fall_length, 480);
    EXPECT_FLOAT_EQ(qmsp_ramp_tick(&r, 1.0f), 1.0f / 480.0f);
}

TEST_F(Ramp, GetAndSetOfEveryId)
{
    qmsp_ramp_set(&r, kQmspRampRiseTimeId, 0.02f);
    qmsp_ramp_set(&r, kQmspRampFallTimeId, 0.03f);
    qmsp_ramp_set(&r, kQmspRampTargetId, 0.5f);
    EXPECT_EQ(qmsp_ramp_get(&r, kQmspRampRiseTimeId), 0.02f);
    EXPECT_EQ(qmsp_ramp_get(&r, kQmspRampFallTimeId), 0.03f);
    EXPECT_EQ(qmsp_ramp_get(&r, kQmspRampTargetId), 0.5f);
    EXPECT_EQ(qmsp_ramp_get(&r, kQmspRampValueId), 0.0f);
    EXPECT_EQ(qmsp_ramp_get(&r, kQmspRampTimeId), 0.0f); // write only
    // Takes one of the 882 steps toward 0.5, so the ids below are tried on a ramp in motion.
    qmsp_ramp_tick(&r, 0.5f);
    // Read-only and unknown ids store nothing and restart nothing.
    expect_set_ignored(&r, {kQmspRampDoneId}, 9.0f, qmsp_ramp_set);
    const auto unknown = {516, 517, 518, kQmspRampValueId - 1, kQmspRampJumpId + 1, 0};
    expect_set_ignored(&r, unknown, 9.0f, qmsp_ramp_set);
    expect_get_zero(&r, unknown, qmsp_ramp_get);
}
