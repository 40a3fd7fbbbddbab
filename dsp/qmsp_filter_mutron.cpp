/*
 * Prepares and steers a phaser whose per-sample work is the inline process in the header. The
 * constructor fills the sweep table and tunes the stages; later sweeps only look up a frequency.
 * Stage 0 is tuned in hertz and the others take its coefficient, so it must be set before they
 * copy it.
 */
#include "qmsp_filter_mutron.h"

namespace
{

constexpr float kMixTargets[2] = {0.5f, 0.0f}; // enabled, disabled
constexpr float kMixTime = 0.01f;              // seconds

// Stage-1 frequency for x = 0..1 across the sweep.
double sweep_frequency(double x)
{
    return -22961.01 * x * x * x * x + 39150.513 * x * x * x - 8732.7785 * x * x + 3717.5425 * x +
           216.50643;
}

} // namespace

qmsp_filter_mutron_phasor::qmsp_filter_mutron_phasor()
{
    cutoff = 1000.0f;
    resonance = 0.0f;
    for (auto& stage : stages)
        stage.set_cutoff(500.0f);
    feedback = 0.0f;
    last_output = 0.0f;
    output_low_pass.set_cutoff(18000.0f);
    feedback_low_pass.set_cutoff(11000.0f);
    for (int i = 0; i < kSweepTableSize; ++i)
        sweep_table[i] = float(sweep_frequency(double(i) / 4000.0));
    // The middle row, 2000, stands for x = 0.5 and holds about 3350.8 Hz, the same tuning as
    // set_sweep(0).
    stages[0].set_cutoff(sweep_table[(kSweepTableSize - 1) / 2]);
    for (int i = 1; i < kStages; ++i)
        stages[i].copy_coefficient(stages[0]);
    qmsp_follower_init(&mix_follower);
    qmsp_follower_set(&mix_follower, kQmspFollowerAttackId, kMixTime);
    qmsp_follower_set(&mix_follower, kQmspFollowerReleaseId, kMixTime);
    mix_target = kMixTargets[0];
}

qmsp_filter_mutron_phasor::~qmsp_filter_mutron_phasor()
{
    qmsp_follower_destroy(&mix_follower);
}

void qmsp_filter_mutron_phasor::set_enabled(bool on)
{
    // The chain keeps running while dry, so its state is current when the mix glides back.
    mix_target = kMixTargets[on ? 0 : 1];
}

void qmsp_filter_mutron_phasor::set_sweep(float sweep)
{
    constexpr float kLastRow = float(kSweepTableSize - 1);
    float position = (sweep + 1.0f) * 0.5f * kLastRow;
    // Held to the table (a NaN goes to its start); the top row is reached with
    // fr = 1 from the row below, so no lookup reads past the end.
    position = position > kLastRow ? kLastRow : (position >= 0.0f ? position : 0.0f);
    int i = int(position);
    if (i > kSweepTableSize - 2)
        i = kSweepTableSize - 2;
    // A sweep of 0.0001 gives position 2000.2: row 2000 weighs 0.8 and row 2001 weighs 0.2.
    const float fr = position - float(i);
    const float hz = (1.0f - fr) * sweep_table[i] + fr * sweep_table[i + 1];
    stages[0].set_cutoff(hz);
    for (int s = 1; s < kStages; ++s)
        stages[s].copy_coefficient(stages[0]);
}

void qmsp_filter_mutron_phasor::set_sample_rate(float rate)
{
    qmsp_block::set_sample_rate(rate);
    // The times are unchanged but are set again because the follower's coefficients depend on the
    // process-wide rate, which must be updated before this call.
    qmsp_follower_set(&mix_follower, kQmspFollowerAttackId, kMixTime);
    qmsp_follower_set(&mix_follower, kQmspFollowerReleaseId, kMixTime);
    for (auto& stage : stages)
        stage.set_sample_rate(rate);
    output_low_pass.set_sample_rate(rate);
    feedback_low_pass.set_sample_rate(rate);
}
