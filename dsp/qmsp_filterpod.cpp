/*
 * Tunes a ladder and a biquad kernel from one cutoff and resonance, and steps two such filters
 * side by side. The block's stored settings and sample rate become coefficients in the two
 * records, which the per-sample step then reads. For a left and right run, the SSE2 pair copies
 * both filters' records into registers, steps them there and writes the changed state back once,
 * so the records are out of date between the first step and store().
 */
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
    // Comes first because the scope below is built from the stored rate; in the other order the
    // kernels would be tuned for the previous one.
    qmsp_block::set_sample_rate(rate);
    // The shared record still learns the rate, for the library's other users of
    // the kernels; this filter's own kernels tune from its own rate only.
    qmsp_set_global(kQmspSampleRateId, rate);
    const qmsp_rate_scope own(sample_rate);
    // An update rather than a set: the cutoff is unchanged, so a set would return at its
    // comparison and leave the coefficients on the old period.
    qmsp_ladder_update(&ladder);
    qmsp_biquad_update(&biquad);
}

void qmsp_filterpod::update_coefficients()
{
    const qmsp_rate_scope own(sample_rate);
    // Resonance 0.5 gives the ladder 5.1, which it scales to a res' of 2.04, and the biquad a Q of
    // 10.5.
    qmsp_ladder_set(&ladder, kQmspResonanceId, resonance * 9.2f + 0.5f);
    qmsp_biquad_set(&biquad, kQmspResonanceId, resonance * 20.0f + 0.5f);
    qmsp_ladder_set(&ladder, kQmspFrequencyId, cutoff);
    qmsp_biquad_set(&biquad, kQmspFrequencyId, cutoff);
}

#if defined(__SSE2__)
qmsp_filterpod_pair::qmsp_filterpod_pair(qmsp_filterpod& left, qmsp_filterpod& right)
    : left(left), right(right)
{
    const qmsp_ladder& l = left.ladder;
    const qmsp_ladder& r = right.ladder;
    in1 = _mm_setr_pd(l.in1, r.in1);
    in2 = _mm_setr_pd(l.in2, r.in2);
    in3 = _mm_setr_pd(l.in3, r.in3);
    in4 = _mm_setr_pd(l.in4, r.in4);
    out1 = _mm_setr_pd(l.out1, r.out1);
    out2 = _mm_setr_pd(l.out2, r.out2);
    out3 = _mm_setr_pd(l.out3, r.out3);
    out4 = _mm_setr_pd(l.out4, r.out4);
    fb = _mm_setr_pd(l.fb, r.fb);
    drive = _mm_setr_pd(l.drive, r.drive);
    pole_gain = _mm_setr_pd(l.pole_gain, r.pole_gain);
    one_minus_f = _mm_setr_pd(l.one_minus_f, r.one_minus_f);
    offset = _mm_setr_pd(l.qmsp_ladder_denormal_offset, r.qmsp_ladder_denormal_offset);

    const qmsp_biquad& bl = left.biquad;
    const qmsp_biquad& br = right.biquad;
    x1 = _mm_setr_ps(bl.x1, br.x1, 0.0f, 0.0f);
    x2 = _mm_setr_ps(bl.x2, br.x2, 0.0f, 0.0f);
    y1 = _mm_setr_ps(bl.y1, br.y1, 0.0f, 0.0f);
    y2 = _mm_setr_ps(bl.y2, br.y2, 0.0f, 0.0f);
    last = _mm_setr_ps(bl.last_output, br.last_output, 0.0f, 0.0f);
    b0 = _mm_setr_ps(bl.step_b0, br.step_b0, 0.0f, 0.0f);
    b1 = _mm_setr_ps(bl.step_b1, br.step_b1, 0.0f, 0.0f);
    b2 = _mm_setr_ps(bl.step_b2, br.step_b2, 0.0f, 0.0f);
    a1 = _mm_setr_ps(bl.step_a1, br.step_a1, 0.0f, 0.0f);
    a2 = _mm_setr_ps(bl.step_a2, br.step_a2, 0.0f, 0.0f);
}

void qmsp_filterpod_pair::store()
{
    qmsp_ladder& l = left.ladder;
    qmsp_ladder& r = right.ladder;
    split(in1, l.in1, r.in1);
    split(in2, l.in2, r.in2);
    split(in3, l.in3, r.in3);
    split(in4, l.in4, r.in4);
    split(out1, l.out1, r.out1);
    split(out2, l.out2, r.out2);
    split(out3, l.out3, r.out3);
    split(out4, l.out4, r.out4);
    // The offset goes back with its sign: after three samples 1e-12 has become -1e-12, and the
    // next step must continue from there.
    split(offset, l.qmsp_ladder_denormal_offset, r.qmsp_ladder_denormal_offset);
    // out4 is the one stage value a new cutoff does not rescale, so its float is still the last
    // output after a run of no samples.
    split(_mm_cvtpd_ps(out4), l.last_output, r.last_output);

    qmsp_biquad& bl = left.biquad;
    qmsp_biquad& br = right.biquad;
    split(x1, bl.x1, br.x1);
    split(x2, bl.x2, br.x2);
    split(y1, bl.y1, br.y1);
    split(y2, bl.y2, br.y2);
    split(last, bl.last_output, br.last_output);
}
#endif

void qmsp_filterpod_process_pair(qmsp_filterpod& left, qmsp_filterpod& right, float* __restrict l,
                                 float* __restrict r, int32_t count)
{
    // An empty run leaves both records untouched.
    if (count <= 0)
        return;
    qmsp_filterpod_pair pair(left, right);
    for (int32_t j = 0; j < count; ++j)
        pair.process(l[j], r[j]);
    pair.store();
}
