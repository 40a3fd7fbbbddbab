// Filterpod: a four-pole ladder low-pass and a cookbook low-pass biquad run in
// parallel on the same input and summed, scaled by 0.707.
//
// Both halves are C-style kernels (qmsp_ladder, qmsp_biquad) that take their
// sample period from qmsp_globals. This filter computes their coefficients inside
// a qmsp_rate_scope of its own rate (44100 Hz until set_sample_rate), so that
// instances at different rates in one process keep their own tuning; it still
// writes the process-wide record when it is given a rate, for other users of the
// kernels.
//   cutoff     Hz, the same for both kernels.
//   resonance  0..1: the ladder gets 9.2 r + 0.5 (res' = 3.68 r + 0.2), the
//              biquad Q = 20 r + 0.5. At r = 0 the biquad is a Q 0.5 low-pass.
// The ladder computes in double, the biquad and the sum in single precision.
// Quirk kept: set_sample_rate retunes both kernels but does not clear their state.
#pragma once

#include "qmsp_biquad.h"
#include "qmsp_block.h"
#include "qmsp_ladder.h"

class qmsp_filterpod : public qmsp_filter
{
  public:
    // Both kernels tuned to the inherited default cutoff and resonance; the owner
    // sets its own before the first sample.
    qmsp_filterpod();
    ~qmsp_filterpod() override;
    qmsp_filterpod(const qmsp_filterpod&) = delete;
    qmsp_filterpod& operator=(const qmsp_filterpod&) = delete;

    void reset() override;
    // Stores the rate in the block's fields and in qmsp_globals, then retunes both
    // kernels for it.
    void set_sample_rate(float rate) override;
    float process(float x) override;
    void update_coefficients() override;

    qmsp_ladder ladder;
    qmsp_biquad biquad;
};

inline float qmsp_filterpod::process(float x)
{
    const float b = qmsp_biquad_tick(&biquad, x);
    const float a = qmsp_ladder_tick(&ladder, x);
    return (a + b) * 0.707f;
}
