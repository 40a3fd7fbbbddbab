/*
 * Checks a one-pole follower that moves its value toward a target, using the attack time when the
 * input rises and the release time when it falls. Times are in seconds and become coefficients
 * exp(-1 / (time * rate)) at the shared sample rate, so a new rate takes effect only after a time
 * is set or the follower is updated. The remaining tests cover the held and symmetric steps,
 * clearing, and ids that the follower does not know.
 */
#include "qmsp_follower.h"

#include "unknown_ids.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The rate is set before init, which derives the coefficients from it, and put back afterwards
// because it is shared by the whole process.
class Follower : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        qmsp_set_global(kQmspSampleRateId, 44100.0f);
        qmsp_follower_init(&f);
    }
    void TearDown() override
    {
        qmsp_follower_destroy(&f);
        qmsp_set_global(kQmspSampleRateId, 44100.0f);
    }
    qmsp_follower f;
};

struct TimeCase
{
    float rate;
    float attack;
    float release;
};
constexpr TimeCase kTimeCases[] = {
    {44100.0f, 0.01f, 0.05f},
    {48000.0f, 0.002f, 0.3f},
    {96000.0f, 0.1f, 0.001f},
};

} // namespace

TEST_F(Follower, StartsAtZeroWithOneMillisecondTimes)
{
    EXPECT_EQ(qmsp_follower_output(&f), 0.0f);
    EXPECT_EQ(qmsp_follower_get(&f, kQmspFollowerAttackId), 0.001f);
    EXPECT_EQ(qmsp_follower_get(&f, kQmspFollowerReleaseId), 0.001f);
    // 0.97757941 is exp(-1 / 44.1), one millisecond at 44100 Hz; one step from 0 toward 1 covers
    // the rest.
    EXPECT_NEAR(qmsp_follower_tick(&f, 1.0f), 1.0f - 0.97757941f, 1e-7f);
}

// A step is 1 - 1/e of the way after one time constant, in either direction.
TEST_F(Follower, StepResponseFollowsTheTimeConstants)
{
    for (const auto& c : kTimeCases)
    {
        SCOPED_TRACE(c.rate);
        qmsp_set_global(kQmspSampleRateId, c.rate);
        qmsp_follower_set(&f, kQmspFollowerAttackId, c.attack);
        qmsp_follower_set(&f, kQmspFollowerReleaseId, c.release);
        qmsp_follower_clear(&f);

        // One time constant in samples: 0.01 s at 44100 Hz is 441.
        const int attack_samples = int(std::lround(c.attack * c.rate));
        float y = 0.0f;
        for (int n = 1; n <= attack_samples; ++n)
            y = qmsp_follower_tick(&f, 1.0f);
        EXPECT_NEAR(y, 1.0 - std::exp(-double(attack_samples) / (c.attack * c.rate)), 2e-4);
        EXPECT_NEAR(y, 1.0 - std::exp(-1.0), 2e-3);

        // Holds the input until the value has practically reached 1, so the release starts from a
        // known level. The longest attack here is 9600 samples, so this is more than ten time
        // constants.
        for (int n = 0; n < 100000; ++n)
            qmsp_follower_tick(&f, 1.0f);
        const int release_samples = int(std::lround(c.release * c.rate));
        for (int n = 1; n <= release_samples; ++n)
            y = qmsp_follower_tick(&f, 0.0f);
        EXPECT_NEAR(y, std::exp(-1.0), 2e-3);
    }
}

TEST_F(Follower, HeldStepsFollowTheStoredTarget)
{
    qmsp_follower_set(&f, kQmspFollowerTargetId, 2.0f);
    const float first = qmsp_follower_tick_held(&f);
    EXPECT_NEAR(first, 2.0f * (1.0f - 0.97757941f), 1e-6f);
    EXPECT_EQ(f.target, 2.0f);

    // The symmetric step uses the attack time for falling input too.
    qmsp_follower_set(&f, kQmspFollowerAttackId, 0.01f);
    // A release a thousand times longer than the attack makes it obvious if the falling step used
    // the wrong one.
    qmsp_follower_set(&f, kQmspFollowerReleaseId, 10.0f);
    const float before = qmsp_follower_output(&f);
    const float down = qmsp_follower_tick_symmetric(&f, 0.0f);
    EXPECT_NEAR(down, before * std::exp(-1.0 / 441.0), 1e-7);
    EXPECT_EQ(f.target, 0.0f);
    qmsp_follower_set(&f, kQmspFollowerTargetId, 1.0f);
    // The distance to the target shrinks by the coefficient, so 1 - down is what gets multiplied.
    EXPECT_NEAR(qmsp_follower_tick_symmetric_held(&f), 1.0 - (1.0 - down) * std::exp(-1.0 / 441.0),
                1e-6);
}

TEST_F(Follower, SymmetricStepFlushesSubnormalsToZero)
{
    // Halving this gives 7.5e-39, below the smallest normal float of about 1.18e-38, so the result
    // has to be flushed.
    f.value = 1.5e-38f; // normal, just above the smallest normal float
    f.attack_coefficient = 0.5f;
    const float y = qmsp_follower_tick_symmetric(&f, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_FALSE(std::signbit(y));
    EXPECT_EQ(qmsp_follower_output(&f), 0.0f);
    // The plain step keeps the subnormal.
    f.value = 1.5e-38f;
    f.release_coefficient = 0.5f;
    EXPECT_EQ(std::fpclassify(qmsp_follower_tick(&f, 0.0f)), FP_SUBNORMAL);
}

TEST_F(Follower, UpdateRetunesToTheCurrentRate)
{
    qmsp_follower_set(&f, kQmspFollowerAttackId, 0.01f);
    qmsp_set_global(kQmspSampleRateId, 48000.0f);
    // The new rate alone leaves the coefficient at 441 samples; the update then moves it to 480
    // and the release to 48.
    EXPECT_FLOAT_EQ(f.attack_coefficient, float(std::exp(-1.0 / 441.0)));
    qmsp_follower_update(&f);
    EXPECT_FLOAT_EQ(f.attack_coefficient, float(std::exp(-1.0 / 480.0)));
    EXPECT_FLOAT_EQ(f.release_coefficient, float(std::exp(-1.0 / 48.0)));
}

TEST_F(Follower, ClearKeepsTheTarget)
{
    // A tick stores its input as the target, and that is the 0.7 which survives the clear.
    qmsp_follower_tick(&f, 0.7f);
    qmsp_follower_clear(&f);
    EXPECT_EQ(qmsp_follower_output(&f), 0.0f);
    EXPECT_EQ(f.target, 0.7f);
}

TEST_F(Follower, UnknownIdsChangeNothingAndReadZero)
{
    // A tick first gives the follower a nonzero value and target, so a stray write or a non-zero
    // read would show.
    qmsp_follower_tick(&f, 0.3f);
    const auto ids = {kQmspFollowerAttackId - 1,
                      kQmspFollowerReleaseId + 1,
                      kQmspFollowerTargetId + 1,
                      kQmspFollowerTargetId - 1,
                      kQmspSampleRateId,
                      0,
                      kQmspAttackId};
    expect_set_ignored(&f, ids, 123.0f, qmsp_follower_set);
    expect_get_zero(&f, ids, qmsp_follower_get);
    EXPECT_EQ(qmsp_follower_get(&f, kQmspFollowerTargetId), 0.0f); // the target is not readable
}
