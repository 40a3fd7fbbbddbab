#include "qmsp_filter_mutron.h"

#include "measured_response.h"
#include "process_rate_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

constexpr double kPi = measured::kPi;

// The phaser follows the process-wide rate for its mix; every test starts at 44.1 kHz.
class Phaser : public AtDefaultSampleRate
{
  protected:
    void SetUp() override
    {
        AtDefaultSampleRate::SetUp();
        phaser = std::make_unique<qmsp_filter_mutron_phasor>();
    }

    // Lets the mix settle at its target on silence.
    void settle_mix()
    {
        for (int n = 0; n < 20000; ++n)
            phaser->process(0.0f);
    }
    std::unique_ptr<qmsp_filter_mutron_phasor> phaser;
};

// Six first-order all-passes at fc each turn the phase by
// -2 atan(tan(pi f / rate) / tan(pi fc / rate)); the half-and-half mix cancels
// where the chain reaches -180 (notch 0) or -540 degrees (notch 1, at fc).
double predicted_notch(double fc, int notch, double rate = 44100.0)
{
    const double per_stage = (2 * notch + 1) * kPi / 6.0;
    return rate / kPi * std::atan(std::tan(kPi * fc / rate) * std::tan(per_stage / 2.0));
}

} // namespace

TEST_F(Phaser, SweepTableSpansItsRangeAndRises)
{
    EXPECT_NEAR(phaser->sweep_table[0], 216.5064f, 1e-3f);
    EXPECT_NEAR(phaser->sweep_table[2000], 3350.834f, 1e-2f);
    EXPECT_NEAR(phaser->sweep_table[4000], 11390.77f, 1e-2f);
    for (int i = 1; i < qmsp_filter_mutron_phasor::kSweepTableSize; ++i)
        ASSERT_GT(phaser->sweep_table[i], phaser->sweep_table[i - 1]) << i;
}

TEST_F(Phaser, StartsAtTheMiddleOfTheSweep)
{
    EXPECT_EQ(phaser->stages[0].cutoff, phaser->sweep_table[2000]);
    for (int i = 1; i < qmsp_filter_mutron_phasor::kStages; ++i)
    {
        EXPECT_EQ(phaser->stages[i].cutoff, 500.0f);
        EXPECT_EQ(phaser->stages[i].coefficient, phaser->stages[0].coefficient);
    }
    EXPECT_EQ(phaser->output_low_pass.cutoff, 18000.0f);
    EXPECT_EQ(phaser->feedback_low_pass.cutoff, 11000.0f);
    EXPECT_EQ(phaser->feedback_low_pass.resonance, 0.707f);
    EXPECT_EQ(phaser->mix_target, 0.5f);
    EXPECT_EQ(phaser->feedback, 0.0f);
}

struct SweepCase
{
    float sweep;
    int row; // the table row the sweep lands on
};
constexpr SweepCase kSweepCases[] = {{-1.0f, 0},   {0.0f, 2000}, {1.0f, 4000}, {-0.5f, 1000},
                                     {2.0f, 4000}, {-3.0f, 0},   {NAN, 0},     {INFINITY, 4000}};

// Beyond -1..1 (and for NaN) the lookup is held to the ends of the table.
TEST_F(Phaser, SweepLooksUpTheStageFrequency)
{
    for (const auto& c : kSweepCases)
    {
        SCOPED_TRACE(c.sweep);
        phaser->set_sweep(c.sweep);
        EXPECT_EQ(phaser->stages[0].cutoff, phaser->sweep_table[c.row]);
        for (int i = 1; i < qmsp_filter_mutron_phasor::kStages; ++i)
            EXPECT_EQ(phaser->stages[i].coefficient, phaser->stages[0].coefficient);
    }
    // Between rows the frequency is interpolated.
    phaser->set_sweep(0.00025f); // position 2000.5
    EXPECT_NEAR(phaser->stages[0].cutoff,
                0.5f * (phaser->sweep_table[2000] + phaser->sweep_table[2001]), 0.01f);
}

TEST_F(Phaser, RepeatedSweepOnlyCopiesTheCoefficient)
{
    phaser->set_sweep(0.3f);
    phaser->stages[0].coefficient = 0.25f;
    phaser->stages[3].coefficient = 0.0f;
    phaser->set_sweep(0.3f);
    EXPECT_EQ(phaser->stages[0].coefficient, 0.25f);
    EXPECT_EQ(phaser->stages[3].coefficient, 0.25f);
}

TEST_F(Phaser, MixGlidesInWithATenMillisecondFollower)
{
    phaser->process(0.0f);
    EXPECT_NEAR(qmsp_follower_output(&phaser->mix_follower), 0.5 * (1.0 - std::exp(-1.0 / 441.0)),
                1e-7);
    for (int n = 1; n < 441; ++n)
        phaser->process(0.0f);
    EXPECT_NEAR(qmsp_follower_output(&phaser->mix_follower), 0.5 * (1.0 - std::exp(-1.0)), 1e-4);
}

TEST_F(Phaser, DisabledPhaserSettlesToTheDryInput)
{
    settle_mix();
    phaser->set_enabled(false);
    EXPECT_EQ(phaser->mix_target, 0.0f);
    for (int n = 0; n < 20000; ++n)
        phaser->process(std::sin(0.01f * n));
    for (int n = 0; n < 100; ++n)
    {
        const float x = std::sin(0.3f * n);
        ASSERT_NEAR(phaser->process(x), x, 1e-6f) << n;
    }
    phaser->set_enabled(true);
    EXPECT_EQ(phaser->mix_target, 0.5f);
}

TEST_F(Phaser, WithoutFeedbackTheLoopCarriesOnlyTheDenormalOffset)
{
    for (int n = 0; n < 1000; ++n)
    {
        phaser->process(std::sin(0.05f * n));
        ASSERT_LT(std::fabs(phaser->feedback_low_pass.y1), 1e-10f);
    }
}

// The notches sit where the six stages turn the phase by an odd multiple of
// 180 degrees, and move up with the sweep.
TEST_F(Phaser, NotchesMoveWithTheSweep)
{
    double previous = 0.0;
    for (float sweep : {-0.6f, -0.2f, 0.2f})
    {
        SCOPED_TRACE(sweep);
        phaser->set_sweep(sweep);
        settle_mix();
        const double fc = phaser->stages[0].cutoff;
        const auto h =
            measured::impulse_response([&](float x) { return phaser->process(x); }, 20000);
        for (int k : {0, 1})
        {
            SCOPED_TRACE(k);
            const double expected = predicted_notch(fc, k);
            const double notch =
                measured::notch_frequency(h, 44100.0, 0.7 * expected, 1.3 * expected);
            const double depth = measured::magnitude(h, notch, 44100.0);
            // The 18 kHz output low-pass adds a little lag and moves the notch slightly.
            EXPECT_NEAR(notch, expected, 0.03 * expected);
            EXPECT_LT(depth, 0.05);
            if (k == 1)
            {
                EXPECT_GT(notch, previous);
                previous = notch;
            }
        }
        EXPECT_NEAR(measured::magnitude(h, 0.0, 44100.0), 1.0, 1e-3); // DC passes in phase
    }
}

TEST_F(Phaser, ResetClearsNothing)
{
    for (int n = 0; n < 50; ++n)
        phaser->process(0.5f);
    const float x1 = phaser->stages[2].x1, lp = phaser->output_low_pass.y1,
                fb = phaser->feedback_low_pass.x1;
    phaser->reset();
    EXPECT_EQ(phaser->stages[2].x1, x1);
    EXPECT_EQ(phaser->output_low_pass.y1, lp);
    EXPECT_EQ(phaser->feedback_low_pass.x1, fb);
}

TEST_F(Phaser, SampleRateRetunesStagesToTheirOwnCutoffs)
{
    phaser->set_sweep(0.5f);
    phaser->process(1.0f);
    phaser->set_sample_rate(48000.0f);
    EXPECT_EQ(phaser->sample_rate, 48000.0f);
    qmsp_filter_all_pass_one_pole at_500;
    at_500.set_sample_rate(48000.0f);
    at_500.set_cutoff(500.0f);
    for (int i = 1; i < qmsp_filter_mutron_phasor::kStages; ++i)
        EXPECT_EQ(phaser->stages[i].coefficient, at_500.coefficient);
    EXPECT_EQ(phaser->feedback_low_pass.x1, 0.0f);
    EXPECT_EQ(phaser->feedback_low_pass.sample_rate, 48000.0f);
    EXPECT_EQ(phaser->output_low_pass.sample_rate, 48000.0f);
    // The mix follower keeps the process-wide rate.
    EXPECT_FLOAT_EQ(phaser->mix_follower.attack_coefficient, float(std::exp(-1.0 / 441.0)));
    phaser->set_sweep(0.5f);
    EXPECT_EQ(phaser->stages[4].coefficient, phaser->stages[0].coefficient);
}
