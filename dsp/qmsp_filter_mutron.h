// qmsp_filter_mutron_phasor: a six-stage phaser in the manner of the classic
// envelope-swept stomp-box phasers, built from library parts.
//
//   u   = x - lowpass_11k(feedback * chain output one sample back)
//   wet = lowpass_18k(six first-order all-passes sharing one coefficient (u))
//   out = m wet + (1 - m) x, the mix m gliding to 0.5 (enabled) or 0 (dry)
//
// Where the chain's phase reaches 180 degrees the wet and dry halves cancel: the
// notches. set_sweep (-1..1) moves them by looking the first stage's frequency up
// in a 4001-entry table (216.5 Hz to 11390.8 Hz on a quartic curve), tuning
// stage 1 and handing its coefficient to the other five, so a sweep costs one
// tangent. Sweeps outside -1..1 (and NaN) are held to the
// table's ends. Single precision.
//
// Kept on purpose: reset clears nothing; the mix follower takes its coefficients
// from the process-wide rate of qmsp_globals, not the phaser's; after a new
// sample rate stages 2 to 6 sit at their own 500 Hz until the next set_sweep.
#pragma once

#include "qmsp_block.h"
#include "qmsp_filter_all_pass.h"
#include "qmsp_filter_butterworth.h"
#include "qmsp_filter_rbj.h"
#include "qmsp_follower.h"

class qmsp_filter_mutron_phasor : public qmsp_filter
{
  public:
    static constexpr int kStages = 6;
    static constexpr int kSweepTableSize = 4001;

    qmsp_filter_mutron_phasor();
    ~qmsp_filter_mutron_phasor() override;
    qmsp_filter_mutron_phasor(const qmsp_filter_mutron_phasor&) = delete;
    qmsp_filter_mutron_phasor& operator=(const qmsp_filter_mutron_phasor&) = delete;

    void set_sample_rate(float rate) override;
    float process(float x) override;

    // Feedback amount, unlimited and unsmoothed (large amounts are unstable).
    virtual void set_feedback(float amount) { feedback = amount; }
    // The mix glides to 0.5 when enabled, to 0 (dry) when not.
    virtual void set_enabled(bool on);
    // Sweep position -1..1 to the stages' frequency.
    virtual void set_sweep(float sweep);

    qmsp_filter_all_pass_one_pole stages[kStages]; // stages[0] holds the sweep frequency
    qmsp_filter_butterworth_first_order_low_pass output_low_pass{1000.0f};
    qmsp_filter_rbj_low_pass feedback_low_pass;
    qmsp_follower mix_follower;
    float feedback = 0.0f;
    float last_output = 0.0f; // of the all-pass chain
    float mix_target = 0.5f;
    float sweep_table[kSweepTableSize]; // stage-1 frequency in Hz by sweep position
};

inline float qmsp_filter_mutron_phasor::process(float x)
{
    const float m = qmsp_follower_tick(&mix_follower, mix_target);
    const float fb = feedback_low_pass.process(last_output * feedback);
    float u = x - fb;
    for (int i = kStages - 1; i >= 0; --i)
        u = stages[i].process(u);
    last_output = u;
    const float wet = output_low_pass.process(u);
    return m * wet + (1.0f - m) * x;
}
