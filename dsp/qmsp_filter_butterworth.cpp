/*
 * Derives the first-order sections' coefficients and keeps the sections of the fourth- and
 * fifth-order cascades on a common rate and cutoff. Coefficients build up through the class
 * levels: the base forms wc and k, the next level a1, the low- or high-pass b0 and b1, so each
 * level below the base calls its parent before using wc or k. The cascades compute no coefficients
 * themselves; they hand out Qs at construction and then forward settings.
 */
#include "qmsp_filter_butterworth.h"

#include <cmath>

namespace
{

constexpr double kPi = 3.141592653589793;

// Pole-pair Qs of fourth- and fifth-order Butterworth responses,
// 1 / (2 cos(pi/8)), 1 / (2 cos(3 pi/8)), 1 / (2 cos(pi/5)), 1 / (2 cos(2 pi/5)).
constexpr float kFourthOrderQ1 = 0.54f;
constexpr float kFourthOrderQ2 = 1.31f;
// The fifth order's remaining pole is real and has no Q; the first-order section supplies it.
constexpr float kFifthOrderQ1 = 0.618f;
constexpr float kFifthOrderQ2 = 1.618f;

// A section takes a composite's rate as a block of its own: rate, reset, retune.
void pass_rate_to(qmsp_filter& section, float rate)
{
    // The qualified name skips virtual dispatch, so the base block's rate setter runs even where a
    // section overrides it. The next two calls are virtual and reach the section's own versions;
    // retuning must follow the rate it depends on.
    section.qmsp_block::set_sample_rate(rate);
    section.reset();
    section.update_coefficients();
}

} // namespace

qmsp_filter_butterworth::qmsp_filter_butterworth(float hz)
{
    cutoff = hz;
    resonance = 0.0f;
    qmsp_filter_butterworth::update_coefficients();
}

void qmsp_filter_butterworth::update_coefficients()
{
    wc = 2.0 * kPi * double(cutoff);
    k = wc / std::tan(kPi * double(cutoff) / double(sample_rate));
}

qmsp_filter_butterworth_first_order::qmsp_filter_butterworth_first_order(float hz)
    : qmsp_filter_butterworth(hz)
{
    qmsp_filter_butterworth_first_order::update_coefficients();
}

void qmsp_filter_butterworth_first_order::update_coefficients()
{
    qmsp_filter_butterworth::update_coefficients();
    // At a cutoff of a quarter of the rate the tangent is 1 and k equals wc, so a1 is 0 and the
    // low-pass b0 is 0.5, up to rounding.
    a1 = (wc - k) / (wc + k);
}

void qmsp_filter_butterworth_first_order::set_bypass(bool on)
{
    if (!on)
    {
        // The virtual call also restores b0 and b1 in a low- or high-pass, which override it.
        update_coefficients();
        return;
    }
    b0 = 1.0;
    b1 = 0.0;
    a1 = 0.0;
}

qmsp_filter_butterworth_first_order_low_pass::qmsp_filter_butterworth_first_order_low_pass(float hz)
    : qmsp_filter_butterworth_first_order(hz)
{
    // During the parent's construction virtual calls cannot reach this class, so b0 and b1 are
    // first set here.
    qmsp_filter_butterworth_first_order_low_pass::update_coefficients();
}

void qmsp_filter_butterworth_first_order_low_pass::update_coefficients()
{
    qmsp_filter_butterworth_first_order::update_coefficients();
    b0 = wc / (wc + k);
    // Both sums, b0 + b1 and 1 + a1, equal 2 wc / (wc + k), which makes the gain at DC 1.
    b1 = b0;
}

qmsp_filter_butterworth_first_order_high_pass::qmsp_filter_butterworth_first_order_high_pass(
    float hz)
    : qmsp_filter_butterworth_first_order(hz)
{
    qmsp_filter_butterworth_first_order_high_pass::update_coefficients();
}

void qmsp_filter_butterworth_first_order_high_pass::update_coefficients()
{
    qmsp_filter_butterworth_first_order::update_coefficients();
    b0 = k / (wc + k);
    // Opposite weights cancel a constant input, so DC is blocked.
    b1 = -b0;
}

qmsp_filter_butterworth_fourth_order_low_pass::qmsp_filter_butterworth_fourth_order_low_pass()
{
    cutoff = 1000.0f;
    resonance = 0.0f;
    stage1.set_resonance(kFourthOrderQ1);
    stage2.set_resonance(kFourthOrderQ2);
}

void qmsp_filter_butterworth_fourth_order_low_pass::set_sample_rate(float rate)
{
    pass_rate_to(stage1, rate);
    pass_rate_to(stage2, rate);
}

void qmsp_filter_butterworth_fourth_order_low_pass::set_cutoff(float hz)
{
    // Butterworth poles share one radius, so both sections take the same cutoff and differ in Q
    // alone.
    stage1.set_cutoff(hz);
    stage2.set_cutoff(hz);
}

qmsp_filter_butterworth_fourth_order_high_pass::qmsp_filter_butterworth_fourth_order_high_pass()
{
    cutoff = 1000.0f;
    resonance = 0.0f;
    stage1.set_resonance(kFourthOrderQ1);
    stage2.set_resonance(kFourthOrderQ2);
}

void qmsp_filter_butterworth_fourth_order_high_pass::set_sample_rate(float rate)
{
    pass_rate_to(stage1, rate);
    pass_rate_to(stage2, rate);
}

void qmsp_filter_butterworth_fourth_order_high_pass::set_cutoff(float hz)
{
    stage1.set_cutoff(hz);
    stage2.set_cutoff(hz);
}

qmsp_filter_butterworth_fifth_order_low_pass::qmsp_filter_butterworth_fifth_order_low_pass()
{
    cutoff = 1000.0f;
    resonance = 0.0f;
    stage1.set_resonance(kFifthOrderQ1);
    stage2.set_resonance(kFifthOrderQ2);
}

void qmsp_filter_butterworth_fifth_order_low_pass::set_sample_rate(float rate)
{
    pass_rate_to(stage1, rate);
    pass_rate_to(stage2, rate);
    pass_rate_to(first_order_stage, rate);
}

void qmsp_filter_butterworth_fifth_order_low_pass::set_cutoff(float hz)
{
    stage1.set_cutoff(hz);
    stage2.set_cutoff(hz);
    first_order_stage.set_cutoff(hz);
}
