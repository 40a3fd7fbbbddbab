/*
 * Turns cutoff and resonance into the coefficients that the inline tick functions read, so that no
 * tuning arithmetic runs per sample. Both settings store their parameter and recompute what
 * depends on it; the feedback depends on both, so either path rewrites it. A cutoff change also
 * rescales the stage states, while a plain update or a copy leaves them alone.
 */
#include "qmsp_ladder.h"
#include "qmsp_ladder_stages.h"

void qmsp_ladder_init(qmsp_ladder* ladder)
{
    qmsp_ladder_clear(ladder);
    ladder->f = 0.0; // not tuned yet: the first tuning has no stages to rescale
    ladder->qmsp_ladder_denormal_offset = 1e-12;
    ladder->resonance = 0.0f;
    ladder->scaled_resonance = 0.0;
    ladder->drive = ladder->scaled_resonance * 0.75 + 1.0;
    ladder->fb = 0.0;
    ladder->cutoff = 20.0f;
    qmsp_ladder_update(ladder);
}

void qmsp_ladder_destroy(qmsp_ladder*) {}

void qmsp_ladder_set(qmsp_ladder* ladder, int id, float value)
{
    if (id == kQmspResonanceId)
    {
        if (value == ladder->resonance)
            return;
        ladder->resonance = value;
        ladder->scaled_resonance = double(value) * 0.1 * 4.0;
        ladder->drive = ladder->scaled_resonance * 0.75 + 1.0;
        ladder->fb = (1.0 - 0.15 * ladder->f * ladder->f) * ladder->scaled_resonance;
    }
    else if (id == kQmspFrequencyId)
    {
        if (value == ladder->cutoff)
            return;
        ladder->cutoff = value;
        // Kept before the update overwrites f. Going from 1000 to 500 Hz halves f, so in1 shrinks
        // to 1/16, out1 to 1/8 and in4 to 1/2.
        const double previous = ladder->f;
        qmsp_ladder_update(ladder);
        qmsp_ladder_rescale_stages(previous, ladder->f, ladder->in1, ladder->out1, ladder->in2,
                                   ladder->out2, ladder->in3, ladder->out3, ladder->in4);
    }
}

float qmsp_ladder_get(const qmsp_ladder* ladder, int id)
{
    if (id == kQmspFrequencyId)
        return ladder->cutoff;
    if (id == kQmspResonanceId)
        return ladder->resonance;
    return 0.0f;
}

void qmsp_ladder_update(qmsp_ladder* ladder)
{
    const double period = float(qmsp_globals::sample_period);
    // 1000 Hz at a rate of 44100 gives fc of about 0.0454 and f of about 0.0526.
    ladder->fc = (2.0 * double(ladder->cutoff)) * period;
    ladder->f = ladder->fc * 1.16;
    ladder->fb = (1.0 - 0.15 * ladder->f * ladder->f) * ladder->scaled_resonance;
    ladder->one_minus_f = 1.0 - ladder->f;
    ladder->f4 = (ladder->f * ladder->f) * (ladder->f * ladder->f);
    ladder->pole_gain = ladder->f4 * 0.35013;
}

void qmsp_ladder_clear(qmsp_ladder* ladder)
{
    ladder->in1 = ladder->in2 = ladder->in3 = ladder->in4 = 0.0;
    ladder->out1 = ladder->out2 = ladder->out3 = ladder->out4 = 0.0;
    ladder->last_output = 0.0f;
}

// Copies the results without reading the sample period, so `to` takes over the tuning for whatever
// rate `from` was tuned at.
void qmsp_ladder_copy_coefficients(const qmsp_ladder* from, qmsp_ladder* to)
{
    to->cutoff = from->cutoff;
    to->resonance = from->resonance;
    to->fc = from->fc;
    to->scaled_resonance = from->scaled_resonance;
    to->fb = from->fb;
    to->f = from->f;
    to->one_minus_f = from->one_minus_f;
    to->f4 = from->f4;
    to->drive = from->drive;
    to->pole_gain = from->pole_gain;
}
