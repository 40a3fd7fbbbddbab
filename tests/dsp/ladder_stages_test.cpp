// The "variation 2" ladders under a moving cutoff run as the ladder's normalised
// form: each stage y = (1 - f) y + (f / 1.3) (u + 0.3 u_prev), in plain signal units,
// with the output 0.35013 * 1.3^4 times the last stage. Written that way the ladder is
// the same filter at every fixed cutoff, and its state never stands for more than
// its clipped input can give, however the cutoff hops. A ladder that kept its stage
// values through a drop of the cutoff would release bursts far above full scale.
#include "qmsp_filter_moog.h"
#include "qmsp_kernel.h"
#include "qmsp_ladder.h"

#include "../peak_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace
{
// The normalised ladder, in double; drive, clip and offset as the ladders have them.
struct NormalisedLadder
{
    double y[4] = {}, previous[4] = {};
    double offset;
    explicit NormalisedLadder(double firstOffset) : offset(firstOffset) {}

    double output() const { return 0.35013 * std::pow(1.3, 4.0) * y[3]; }
    double step(double x, double f, double fb, double drive)
    {
        double u = (x - fb * output()) + drive * x;
        u = std::fmin(std::fmax(u, -0.99), 0.99) + offset;
        offset = -offset;
        for (int k = 0; k < 4; ++k)
        {
            const double in = k == 0 ? u : y[k - 1];
            y[k] = (1.0 - f) * y[k] + (f / 1.3) * (in + 0.3 * previous[k]);
            previous[k] = in;
        }
        return output();
    }
};

struct Hop
{
    float hz;
    float resonance; // normalised
};

// Every 32 samples a new cutoff between 20 Hz and 18 kHz (44.1 kHz) and a new
// resonance, self-oscillation included; a loud noise input that reaches the clip.
template <class Ladder> void expect_normalised_form(Ladder&& ladder, double firstOffset)
{
    NormalisedLadder reference(firstOffset);
    uint32_t seed = 5;
    double largest = 0.0, worst = 0.0;
    for (int32_t n = 0; n < 44100; ++n)
    {
        if (n % 32 == 0)
            ladder.tune({float(20.0 * std::pow(900.0, uniform(seed))), float(uniform(seed))});
        const float x = float(1.5 * (2.0 * uniform(seed) - 1.0));
        const double expected = reference.step(x, ladder.f(), ladder.fb(), ladder.drive());
        largest = larger(largest, std::fabs(expected));
        worst = larger(worst, std::fabs(double(ladder.step(x)) - expected));
    }
    EXPECT_GT(largest, 0.1);
    EXPECT_LT(worst, 1e-6 * largest);
}

struct MoogLadder
{
    qmsp_filter_qm_moog filter;
    void tune(Hop h)
    {
        filter.set_cutoff(h.hz);
        filter.set_resonance_normalized(h.resonance);
    }
    double f() const { return filter.f; }
    double fb() const { return filter.fb; }
    double drive() const { return 1.0 + 0.75 * double(filter.resonance); }
    float step(float x) { return filter.process(x); }
};

struct KernelLadder
{
    qmsp_ladder record;
    KernelLadder()
    {
        const qmsp_rate_scope rate(44100.0f);
        qmsp_ladder_init(&record);
    }
    void tune(Hop h)
    {
        const qmsp_rate_scope rate(44100.0f);
        qmsp_ladder_set(&record, kQmspFrequencyId, h.hz);
        qmsp_ladder_set(&record, kQmspResonanceId, 10.5f * h.resonance);
    }
    double f() const { return record.f; }
    double fb() const { return record.fb; }
    double drive() const { return record.drive; }
    float step(float x) { return qmsp_ladder_tick(&record, x); }
};

TEST(LadderStages, MoogLadderWithAHoppingCutoffRunsAsItsNormalisedForm)
{
    expect_normalised_form(MoogLadder{}, 1e-5);
}

TEST(LadderStages, LadderKernelWithAHoppingCutoffRunsAsItsNormalisedForm)
{
    expect_normalised_form(KernelLadder{}, 1e-12);
}

// A full-scale input through a ladder that drops from 18 kHz to 20 Hz and back
// every 24 control periods: the stages' values follow the tuning, so the output
// never leaves the clip's range, as at any fixed cutoff.
TEST(LadderStages, DropsOfTheCutoffReleaseNoBurst)
{
    qmsp_filter_qm_moog ladder;
    ladder.set_resonance_normalized(0.9f);
    double largest = 0.0;
    for (int32_t n = 0; n < 44100; ++n)
    {
        if (n % 32 == 0)
            ladder.set_cutoff((n / 768) % 2 == 0 ? 18000.0f : 20.0f);
        largest = larger(largest, std::fabs(ladder.process(n % 100 < 50 ? 1.0f : -1.0f)));
    }
    EXPECT_LT(largest, 1.0);
}
} // namespace
