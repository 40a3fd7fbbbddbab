/*
 * Drives an ADSR envelope sample by sample and counts how long it stays in each stage. A gate
 * above 0.5 starts the attack, which leads through decay to sustain, and a fall of the gate leads
 * through release back to idle. The curve mode chooses between linear steps and exponential
 * curves, and the two have different lengths and start values. Coefficients depend on the
 * process-wide sample rate, so tests that change the rate do so before they initialise the
 * envelope and set its times.
 */
#include "qmsp_envelope.h"

#include "unknown_ids.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class Envelope : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Set before init, which may only see the rate these tests count on.
        qmsp_set_global(kQmspSampleRateId, 44100.0f);
        qmsp_adsr_init(&e);
    }
    void TearDown() override
    {
        qmsp_adsr_destroy(&e);
        // The stage cases end at 48000 Hz, which must not leak into other tests of the process.
        qmsp_set_global(kQmspSampleRateId, 44100.0f);
    }
    void set_times(float a, float d, float s, float r)
    {
        qmsp_adsr_set(&e, kQmspAttackId, a);
        qmsp_adsr_set(&e, kQmspDecayId, d);
        qmsp_adsr_set(&e, kQmspSustainId, s);
        qmsp_adsr_set(&e, kQmspReleaseId, r);
    }
    // Ticks with the gate until the stage changes; returns the number of ticks.
    int ticks_in_stage(float gate, int limit = 1000000)
    {
        // The returned count includes the tick on which the stage changes. The limit ends the loop
        // for stages that last as long as the gate holds, such as idle and sustain.
        const int32_t stage = e.stage;
        int n = 0;
        while (e.stage == stage && n < limit)
        {
            qmsp_adsr_tick(&e, gate);
            ++n;
        }
        return n;
    }
    qmsp_adsr e;
};

struct StageCase
{
    float rate, attack, decay, sustain, release;
};
// The second attack is 0.0031 * 48000 = 148.8 samples, so rounding matters: exponential mode cuts
// it to 148.
constexpr StageCase kStageCases[] = {
    {44100.0f, 0.01f, 0.02f, 0.5f, 0.005f},
    {48000.0f, 0.0031f, 0.1f, 0.25f, 0.05f},
};

} // namespace

TEST_F(Envelope, StartsIdleAtZero)
{
    EXPECT_EQ(e.stage, qmsp_adsr_idle);
    EXPECT_EQ(qmsp_adsr_tick(&e, 0.0f), 0.0f);
    for (int id = kQmspAttackId; id <= kQmspReleaseId; ++id)
        EXPECT_EQ(qmsp_adsr_get(&e, id), 0.0f);
}

// Linear segments step 1 / ((t + 1e-5) * rate) per sample: each stage ends on the
// first sample at which the level crosses its goal.
TEST_F(Envelope, LinearStagesEndAtTheirSampleCounts)
{
    for (const auto& c : kStageCases)
    {
        SCOPED_TRACE(c.rate);
        qmsp_set_global(kQmspSampleRateId, c.rate);
        qmsp_adsr_init(&e);
        set_times(c.attack, c.decay, c.sustain, c.release);
        // For 0.01 s at 44100 Hz this is 1 / 441.441 = 0.0022653, so the level crosses 1 on tick
        // 442.
        const double step_a = 1.0 / ((double(c.attack) + 1e-5) * c.rate);
        const double step_d = 1.0 / ((double(c.decay) + 1e-5) * c.rate);
        const double step_r = 1.0 / ((double(c.release) + 1e-5) * c.rate);

        qmsp_adsr_tick(&e, 1.0f);
        EXPECT_EQ(e.stage, qmsp_adsr_attack);
        EXPECT_NEAR(e.output, step_a, 1e-7);
        // The extra 1 is the tick above, which both entered the attack and took its first step.
        EXPECT_EQ(1 + ticks_in_stage(1.0f), int(std::ceil(1.0 / step_a)));
        EXPECT_EQ(e.stage, qmsp_adsr_decay);
        EXPECT_EQ(e.level, 1.0);

        // From 1 to 0.5 at 1 / 882.441 per sample takes 441.22 steps, so 442 ticks.
        EXPECT_EQ(ticks_in_stage(1.0f), int(std::ceil((1.0 - c.sustain) / step_d)));
        EXPECT_EQ(e.stage, qmsp_adsr_sustain);
        // The decay may overshoot the sustain level by up to one step. The value actually reached
        // is held, and the release count below starts from it.
        const float held = e.output;
        EXPECT_NEAR(held, c.sustain, step_d);
        for (int n = 0; n < 100; ++n)
            EXPECT_EQ(qmsp_adsr_tick(&e, 0.9f), held);

        // The gate's fall enters the release and takes its first step on one sample.
        qmsp_adsr_tick(&e, 0.0f);
        EXPECT_EQ(e.stage, qmsp_adsr_release);
        // The release is over once the level is down to 1e-5, not at 0, and the output is then set
        // to exactly 0.
        EXPECT_EQ(1 + ticks_in_stage(0.0f), int(std::ceil((held - 1e-5) / step_r)));
        EXPECT_EQ(e.stage, qmsp_adsr_idle);
        EXPECT_EQ(e.output, 0.0f);
    }
}

// Exponential stages last exactly time * rate samples, and each follows
// e^(-n / tau) with tau set so that the curve reaches 1e-5 at the stage's end.
TEST_F(Envelope, ExponentialStagesLastTheirLengths)
{
    for (const auto& c : kStageCases)
    {
        SCOPED_TRACE(c.rate);
        qmsp_set_global(kQmspSampleRateId, c.rate);
        qmsp_adsr_init(&e);
        qmsp_adsr_set(&e, kQmspCurveModeId, 1.0f);
        set_times(c.attack, c.decay, c.sustain, c.release);
        // Lengths are cut to whole samples, while the curve below keeps the fraction: 0.005 s at
        // 44100 Hz lasts 220 samples but decays over 220.5.
        const auto length = [&](float t) { return int(t * c.rate); };
        const auto curve = [&](int n, float t) { return std::pow(1e-5, n / double(t * c.rate)); };

        EXPECT_EQ(ticks_in_stage(0.0f, 10), 10);   // no gate, stays idle
        EXPECT_EQ(qmsp_adsr_tick(&e, 1.0f), 0.0f); // 1 - e^0
        const int half = length(c.attack) / 2;
        // Together with the tick above this makes half ticks, numbered from 0, so the next one is
        // sample number half.
        for (int n = 1; n < half; ++n)
            qmsp_adsr_tick(&e, 1.0f);
        EXPECT_NEAR(qmsp_adsr_tick(&e, 1.0f), 1.0 - curve(half, c.attack), 1e-6);
        EXPECT_EQ(half + 1 + ticks_in_stage(1.0f), length(c.attack));
        EXPECT_EQ(e.stage, qmsp_adsr_decay);

        // Decay sample 0 is still the full level, as e^0 is 1.
        EXPECT_EQ(qmsp_adsr_tick(&e, 1.0f), 1.0f);
        EXPECT_EQ(1 + ticks_in_stage(1.0f), length(c.decay));
        EXPECT_EQ(e.stage, qmsp_adsr_sustain);
        // The last decay sample has number length - 1, and sustain holds that value rather than
        // the exact sustain setting.
        EXPECT_NEAR(e.output, c.sustain + (1 - c.sustain) * curve(length(c.decay) - 1, c.decay),
                    1e-6);

        // The release scales from the level really reached, so its first sample repeats it and the
        // second is the first to fall.
        const double start = e.level;
        EXPECT_EQ(qmsp_adsr_tick(&e, 0.0f), float(start));
        EXPECT_EQ(e.stage, qmsp_adsr_release);
        EXPECT_NEAR(qmsp_adsr_tick(&e, 0.0f), start * curve(1, c.release), 1e-6);
        // Two release ticks have been taken already.
        EXPECT_EQ(2 + ticks_in_stage(0.0f), length(c.release));
        EXPECT_EQ(e.stage, qmsp_adsr_idle);
        EXPECT_EQ(e.output, 0.0f);
    }
}

TEST_F(Envelope, GateOfExactlyHalfIsOff)
{
    set_times(0.01f, 0.01f, 0.5f, 1.0f);
    qmsp_adsr_tick(&e, 0.5f);
    EXPECT_EQ(e.stage, qmsp_adsr_idle);
    qmsp_adsr_tick(&e, 0.50001f);
    EXPECT_EQ(e.stage, qmsp_adsr_attack);
    // The same threshold works downwards: 0.5 ends a running attack.
    qmsp_adsr_tick(&e, 0.5f);
    EXPECT_EQ(e.stage, qmsp_adsr_release);
}

TEST_F(Envelope, LinearDecayToZeroSustainStopsAtZero)
{
    set_times(0.0f, 0.00002f, 0.0f, 0.01f); // a decay step of about 0.76
    ticks_in_stage(1.0f);                   // attack reaches 1 at once
    // The level goes from 1 to about 0.244. The next step would reach -0.51 and is held at 0.
    qmsp_adsr_tick(&e, 1.0f);
    EXPECT_EQ(e.stage, qmsp_adsr_decay);
    qmsp_adsr_tick(&e, 1.0f);
    EXPECT_EQ(e.stage, qmsp_adsr_sustain);
    EXPECT_EQ(e.level, 0.0);
}

TEST_F(Envelope, RetriggerInReleaseRestartsTheAttack)
{
    for (float mode : {0.0f, 1.0f})
    {
        SCOPED_TRACE(mode);
        qmsp_adsr_init(&e);
        qmsp_adsr_set(&e, kQmspCurveModeId, mode);
        set_times(0.01f, 0.01f, 0.6f, 0.1f);
        while (e.stage != qmsp_adsr_sustain)
            qmsp_adsr_tick(&e, 1.0f);
        qmsp_adsr_tick(&e, 0.0f);
        // A second release tick is needed, because in exponential mode the first one repeats the
        // held level.
        const float released = qmsp_adsr_tick(&e, 0.0f);
        const float attacked = qmsp_adsr_tick(&e, 1.0f);
        EXPECT_EQ(e.stage, qmsp_adsr_attack);
        if (mode == 0.0f)
            EXPECT_GT(attacked, released); // climbs from where it was
        else
            EXPECT_EQ(attacked, 0.0f); // starts again from 0
    }
}

TEST_F(Envelope, CurveModeRecomputesOnlyOnAChange)
{
    set_times(0.01f, 0.02f, 0.5f, 0.03f);
    // The value -1 is a marker that survives only if nothing is recomputed.
    e.attack_coefficient = e.decay_coefficient = e.release_coefficient = -1.0;
    qmsp_adsr_set(&e, kQmspCurveModeId, 0.0f);
    EXPECT_EQ(e.attack_coefficient, -1.0);

    // Any change of mode recomputes from the stored times. The value 2 is kept as given and
    // selects the exponential curve just as 1 does.
    qmsp_adsr_set(&e, kQmspCurveModeId, 2.0f);
    EXPECT_EQ(e.curve_mode, 2);
    // Exponential time constants: e^(-length / tau) = 1e-5.
    EXPECT_NEAR(e.attack_coefficient, 441.0 / std::log(1e5), 1e-4);
    EXPECT_NEAR(e.decay_coefficient, 882.0 / std::log(1e5), 1e-4);
    EXPECT_NEAR(e.release_coefficient, 1323.0 / std::log(1e5), 1e-4);
    EXPECT_EQ(e.attack_length, 441u);
    EXPECT_EQ(e.release_length, 1323u);

    qmsp_adsr_set(&e, kQmspCurveModeId, 0.0f);
    // Back to the linear step of 1 / (0.01001 * 44100).
    EXPECT_NEAR(e.attack_coefficient, 0.0022653084, 1e-9);
}

TEST_F(Envelope, UnknownIdsChangeNothingAndReadZero)
{
    set_times(0.01f, 0.02f, 0.5f, 0.03f);
    // Mostly the direct neighbours of the valid ids, where a range check that is off by one would
    // show.
    const auto ids = {kQmspAttackId - 1,    kQmspReleaseId + 1,    kQmspCurveModeId + 1,
                      kQmspCurveModeId - 1, kQmspFollowerAttackId, 0};
    expect_set_ignored(&e, ids, 7.0f, qmsp_adsr_set);
    expect_get_zero(&e, ids, qmsp_adsr_get);
    EXPECT_EQ(qmsp_adsr_get(&e, kQmspCurveModeId), 0.0f);
    EXPECT_EQ(qmsp_adsr_get(&e, kQmspSustainId), 0.5f);
}

// A zero-time exponential stage is over at once instead of computing 0/0.
TEST_F(Envelope, ZeroTimeExponentialStagesStayFinite)
{
    qmsp_adsr_set(&e, kQmspCurveModeId, 1.0f);
    set_times(0.0f, 0.0f, 0.5f, 0.0f);
    // With a length of zero the stage jumps to its goal and moves on within one tick.
    EXPECT_EQ(qmsp_adsr_tick(&e, 1.0f), 1.0f);
    EXPECT_EQ(e.stage, qmsp_adsr_decay);
    EXPECT_EQ(qmsp_adsr_tick(&e, 1.0f), 0.5f);
    EXPECT_EQ(e.stage, qmsp_adsr_sustain);
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(qmsp_adsr_tick(&e, 1.0f), 0.5f);
    // The release is also over on the tick that starts it.
    EXPECT_EQ(qmsp_adsr_tick(&e, 0.0f), 0.0f);
    EXPECT_EQ(e.stage, qmsp_adsr_idle);
}
