#include "qmsp_filterpod.h"

qmsp_filterpod::qmsp_filterpod()
{
    const qmsp_rate_scope own(sample_rate);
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
    qmsp_block::set_sample_rate(rate);
    // The shared record still learns the rate, for the library's other users of
    // the kernels; this filter's own kernels tune from its own rate only.
    qmsp_set_global(kQmspSampleRateId, rate);
    const qmsp_rate_scope own(sample_rate);
    qmsp_ladder_update(&ladder);
    qmsp_biquad_update(&biquad);
}

void qmsp_filterpod::update_coefficients()
{
    const qmsp_rate_scope own(sample_rate);
    qmsp_ladder_set(&ladder, kQmspResonanceId, resonance * 9.2f + 0.5f);
    qmsp_biquad_set(&biquad, kQmspResonanceId, resonance * 20.0f + 0.5f);
    qmsp_ladder_set(&ladder, kQmspFrequencyId, cutoff);
    qmsp_biquad_set(&biquad, kQmspFrequencyId, cutoff);
}
