#include "qmsp_filterpod.h"

qmsp_filterpod::qmsp_filterpod()
{
    qmsp_ladder_init(&ladder);
    qmsp_biquad_init(&biquad);
    // The kernels start at different cutoffs of their own; tuning them to the
    // stored cutoff and resonance keeps the compare-and-store setters honest:
    // an owner's first set_cutoff with the stored value would otherwise change
    // nothing and leave the kernels apart.
    update_coefficients();
}

qmsp_filterpod::~qmsp_filterpod()
{
    qmsp_ladder_destroy(&ladder);
    qmsp_biquad_destroy(&biquad);
}

void qmsp_filterpod::reset()
{
    qmsp_ladder_clear(&ladder);
    qmsp_biquad_clear(&biquad);
}

void qmsp_filterpod::set_sample_rate(float rate)
{
    qmsp_set_global(kQmspSampleRateId, rate);
    qmsp_ladder_update(&ladder);
    qmsp_biquad_update(&biquad);
}

void qmsp_filterpod::update_coefficients()
{
    qmsp_ladder_set(&ladder, kQmspResonanceId, resonance * 9.2f + 0.5f);
    qmsp_biquad_set(&biquad, kQmspResonanceId, resonance * 20.0f + 0.5f);
    qmsp_ladder_set(&ladder, kQmspFrequencyId, cutoff);
    qmsp_biquad_set(&biquad, kQmspFrequencyId, cutoff);
}
