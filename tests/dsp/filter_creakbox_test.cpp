#include "qmsp_filter_creakbox.h"

#include "filter_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace
{

// W(F) = sin(h sin(h sin(h sin(h F)))), h = pi/2, in extended precision.
long double warp_reference(long double F)
{
    const long double h = 1.5707963267948966192313216916397514L;
    return std::sin(h * std::sin(h * std::sin(h * std::sin(h * F))));
}

// Square bursts, then white noise, both at full scale.
float hard_input(int n)
{
    static unsigned seed = 1;
    seed = seed * 1664525u + 1013904223u;
    if ((n / 2000) % 2 == 1)
        return float(seed >> 8) / 8388608.0f - 1.0f;
    return (n / 100) % 2 == 1 ? 1.0f : -1.0f;
}

constexpr float kRates[] = {44100.0f, 96000.0f};
constexpr float kCutoffs[] = {20.0f, 441.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f};

qmsp_filter_creakbox make(float rate, float cutoff, float resonance)
{
    qmsp_filter_creakbox f;
    f.set_sample_rate(rate);
    f.set_cutoff(cutoff);
    f.set_resonance(resonance);
    return f;
}

} // namespace

TEST(Creakbox, WarpTableHoldsTheNestedSines)
{
    for (int k = 0; k <= 64; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_NEAR(creakbox_warp_table[k], double(warp_reference(k / 64.0L)), 1e-15);
    }
    EXPECT_EQ(creakbox_warp_table[0], 0.0);
    EXPECT_NEAR(creakbox_warp_table[1], 0.0948919, 1e-7);
    EXPECT_NEAR(creakbox_warp_table[3], 0.2791738, 1e-7);
    EXPECT_NEAR(creakbox_warp_table[16], 0.9387638, 1e-7);
    EXPECT_NEAR(creakbox_warp_table[32], 0.9997815, 1e-7);
    EXPECT_NEAR(creakbox_warp_table[64], 1.0, 1e-15);
}

// The output integrator settles where its input vanishes, which forces the
// output onto the input at DC, whatever the cutoff and resonance.
TEST(Creakbox, DcGainIsOneAcrossCutoffAndResonance)
{
    for (float rate : kRates)
        for (float cutoff : kCutoffs)
            for (float resonance : {0.0f, 0.5f, 1.0f})
            {
                SCOPED_TRACE(std::to_string(int(rate)) + " Hz, cutoff " +
                             std::to_string(int(cutoff)) + ", resonance " +
                             std::to_string(resonance));
                qmsp_filter_creakbox f = make(rate, cutoff, resonance);
                float y = 0.0f;
                for (int n = 0; n < 60000; ++n)
                    y = f.process(0.25f);
                EXPECT_NEAR(y, 0.25f, 1e-6f);
            }
}

TEST(Creakbox, OutputStaysBoundedOverTheWholeGrid)
{
    for (float rate : kRates)
        for (float cutoff : kCutoffs)
            for (float resonance : {0.0f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f})
            {
                SCOPED_TRACE(std::to_string(int(rate)) + " Hz, cutoff " +
                             std::to_string(int(cutoff)) + ", resonance " +
                             std::to_string(resonance));
                qmsp_filter_creakbox f = make(rate, cutoff, resonance);
                const double loud = filter_measure::peak([&](float x) { return f.process(x); },
                                                         hard_input, int(rate / 4));
                EXPECT_TRUE(std::isfinite(loud));
                EXPECT_LT(loud, 4.0);
                // Without a signal it rings down instead of oscillating by itself.
                const double after = filter_measure::peak([&](float x) { return f.process(x); },
                                                          [](int) { return 0.0f; }, int(rate / 4));
                EXPECT_LT(after, loud);
            }
}

// Out-of-range and NaN parameters act as the bound they fall on; a NaN cutoff
// lands on the lower bound instead of indexing the warp table with (int)NaN.
TEST(Creakbox, CoreClampsCutoffAndResonanceIncludingNaN)
{
    constexpr long double nan = std::numeric_limits<long double>::quiet_NaN();
    constexpr long double inf = std::numeric_limits<long double>::infinity();
    struct Case
    {
        long double f, r, same_f, same_r;
    };
    const Case cases[] = {
        {nan, 0.5L, 0.01f, 0.5L}, {0.0001L, 0.5L, 0.01f, 0.5L}, {-inf, 0.5L, 0.01f, 0.5L},
        {0.9L, 0.5L, 0.7f, 0.5L}, {inf, 0.5L, 0.7f, 0.5L},      {0.2L, nan, 0.2L, 0.0L},
        {0.2L, 1.5L, 0.2L, 1.0L}, {0.2L, -0.3L, 0.2L, 0.0L},    {nan, nan, 0.01f, 0.0L}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(double(c.f)) + " " + std::to_string(double(c.r)));
        creakbox_ladder given, bounded;
        for (int n = 0; n < 300; ++n)
        {
            const long double x = std::sin(0.05L * n);
            const long double y = given.tick(c.f, c.r, x, 1000.0L);
            ASSERT_EQ(y, bounded.tick(c.same_f, c.same_r, x, 1000.0L));
            ASSERT_TRUE(std::isfinite(y));
        }
    }
}

TEST(Creakbox, NaNCutoffDoesNotReachTheTableAndAResetRecovers)
{
    qmsp_filter_creakbox f = make(44100.0f, 1000.0f, 0.5f);
    f.set_cutoff(std::numeric_limits<float>::quiet_NaN());
    for (int n = 0; n < 64; ++n)
        f.process(0.5f); // the compensation sees NaN Hz: the output is NaN, not a crash
    f.set_cutoff(1000.0f);
    f.reset();
    float y = 0.0f;
    for (int n = 0; n < 20000; ++n)
        y = f.process(0.5f);
    EXPECT_NEAR(y, 0.5f, 1e-6f);
}

TEST(Creakbox, TableWarpMatchesTheDirectWarp)
{
    for (float cutoff : {20.0f, 1500.0f, 6000.0f, 20000.0f})
    {
        SCOPED_TRACE(cutoff);
        creakbox_ladder table, direct;
        const long double f = cutoff / 44100.0L;
        for (int n = 0; n < 4000; ++n)
        {
            const long double x = 0.8L * std::sin(0.02L * n) + 0.2L * std::sin(0.7L * n);
            const long double a = table.tick(f, 0.7L, x, cutoff);
            const long double b = direct.tick_direct(f, 0.7L, x, cutoff);
            ASSERT_NEAR(double(a), double(b), 2e-3);
        }
    }
}

TEST(Creakbox, RateChangeKeepsTheNormalizedCutoffUntilTheNextSetCutoff)
{
    qmsp_filter_creakbox f;
    EXPECT_FLOAT_EQ(f.normalized_cutoff, 1000.0f / 44100.0f);
    f.set_cutoff(2000.0f);
    f.set_sample_rate(96000.0f);
    EXPECT_EQ(f.normalized_cutoff, 2000.0f * (1.0f / 44100.0f));
    f.set_cutoff(2000.0f); // unchanged Hz still renormalizes
    EXPECT_EQ(f.normalized_cutoff, 2000.0f * (1.0f / 96000.0f));
}

TEST(Creakbox, StateNeverComesNearSubnormals)
{
    qmsp_filter_creakbox f = make(44100.0f, 500.0f, 0.3f);
    using filter_measure::subnormal;
    EXPECT_FALSE(filter_measure::leaves_subnormal_state(
        [&](float x) { return f.process(x); },
        [&] { return subnormal(f.core.s0) || subnormal(f.core.s1) || subnormal(f.core.s2); }));
}

TEST(CreakboxBlocks, PoleHighPassAndStateVariableSteps)
{
    creakbox_pole_state pole;
    creakbox_pole_reset(&pole);
    long double y = 0;
    for (int n = 0; n < 2000; ++n)
        y = creakbox_pole_tick(&pole, 0.05L, 0.4L);
    EXPECT_NEAR(double(y), 0.4, 1e-12); // a one-pole low-pass passes DC

    creakbox_highpass3_state hp;
    for (int n = 0; n < 4000; ++n)
        y = creakbox_highpass3_tick(&hp, 0.05L, 0.4L);
    EXPECT_NEAR(double(y), 0.0, 1e-12);                         // three high-passes block it
    EXPECT_EQ(creakbox_highpass3_tick(&hp, 0.05L, 5.0L), 1.0L); // clamped output

    creakbox_svf_state svf;
    const long double band = creakbox_svf_step(&svf, 0.5L, 0.0L, 10.0L);
    EXPECT_EQ(band, 1.0L);     // clamped ...
    EXPECT_EQ(svf.band, 5.0L); // ... but the stored band is not
    EXPECT_EQ(svf.low, 2.5L);
}

namespace
{
// The 64-bit mantissa, the exponent and the sign of an extended value.
bool same_bits(long double a, long double b)
{
    return std::memcmp(&a, &b, 10) == 0;
}
bool same_bits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

// The engine runs a stage's left and right filter as one pair between two control
// ticks, their state held in registers. Over runs of uneven lengths, with both
// filters retuned apart between runs (a NaN cutoff and resonances beyond the range
// among them), a rate change and a reset, the pair gives each filter exactly the
// outputs and the state (S2 included) of its own process.
TEST(Creakbox, PairedRunEqualsEachFiltersOwnStepBitForBit)
{
    qmsp_filter_creakbox own[2], paired[2];
    struct Run
    {
        int32_t count;
        float cutoff[2], resonance[2];
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Run runs[] = {
        {1, {1000.0f, 1000.0f}, {0.5f, 0.5f}},     {13, {2000.0f, 300.0f}, {0.9f, 0.1f}},
        {33, {20.0f, 20000.0f}, {0.0f, 1.0f}},     {32, {2204.0f, 2206.0f}, {0.7f, 0.3f}},
        {0, {6000.0f, 700.0f}, {0.2f, 0.8f}},      {7, {6000.0f, 700.0f}, {-0.5f, 1.5f}},
        {2, {15000.0f, 90.0f}, {1.0f, 0.0f}},      {500, {nan, 3000.0f}, {0.99f, 0.6f}},
        {31, {800.0f, 12000.0f}, {0.6f, 0.95f}},   {64, {441.0f, 440.0f}, {0.4f, 0.4f}},
        {3000, {20000.0f, 9000.0f}, {0.3f, 0.8f}},
    };
    int n = 0;
    for (size_t k = 0; k < std::size(runs); ++k)
    {
        const Run& run = runs[k];
        SCOPED_TRACE("run " + std::to_string(k));
        for (int side = 0; side < 2; ++side)
            for (qmsp_filter_creakbox* f : {&own[side], &paired[side]})
            {
                if (k == 5)
                    f->set_sample_rate(96000.0f); // clears, keeps the old normalized cutoff
                else
                    f->set_cutoff(run.cutoff[side]);
                if (k == 8)
                    f->reset();
                f->set_resonance(run.resonance[side]);
            }
        std::vector<float> l(run.count), r(run.count);
        for (int32_t j = 0; j < run.count; ++j)
        {
            l[j] = hard_input(n++);
            r[j] = 0.7f * hard_input(n++);
        }
        std::vector<float> ownL(l), ownR(r);
        for (int32_t j = 0; j < run.count; ++j)
        {
            ownL[j] = own[0].process(ownL[j]);
            ownR[j] = own[1].process(ownR[j]);
        }
        qmsp_filter_creakbox_process_pair(paired[0], paired[1], l.data(), r.data(), run.count);
        for (int32_t j = 0; j < run.count; ++j)
        {
            ASSERT_TRUE(same_bits(l[j], ownL[j])) << "left sample " << j;
            ASSERT_TRUE(same_bits(r[j], ownR[j])) << "right sample " << j;
        }
        for (int side = 0; side < 2; ++side)
        {
            const creakbox_ladder& a = paired[side].core;
            const creakbox_ladder& b = own[side].core;
            EXPECT_TRUE(same_bits(a.s0, b.s0)) << "S0 of side " << side;
            EXPECT_TRUE(same_bits(a.s1, b.s1)) << "S1 of side " << side;
            EXPECT_TRUE(same_bits(a.s2, b.s2)) << "S2 of side " << side;
        }
    }
}

// The held step gives step's output, S0 and S1 to the bit over a long run of hard
// input at settings across the range, and step's S2 on every third sample, where it
// is asked for.
TEST(Creakbox, HeldStepEqualsTheStep)
{
    for (float f : {0.0f, 0.01f, 0.049f, 0.05f, 0.2f, 0.45351f, 0.7f, 0.9f})
        for (float r : {0.0f, 0.5f, 1.0f})
        {
            SCOPED_TRACE(std::to_string(f) + " " + std::to_string(r));
            const creakbox_ladder::tuning t = creakbox_ladder::tune(f, r, f * 44100.0f);
            creakbox_ladder ladder;
            long double S0 = 0, S1 = 0;
            for (int n = 0; n < 3000; ++n)
            {
                const long double x = hard_input(n);
                long double S2 = -1;
                const long double held =
                    creakbox_ladder::step_held(S0, S1, t.F, t.q, x, n % 3 == 0 ? &S2 : nullptr);
                ASSERT_TRUE(same_bits(held, ladder.step(t, x))) << "sample " << n;
                ASSERT_TRUE(same_bits(S0, ladder.s0) && same_bits(S1, ladder.s1)) << "sample " << n;
                if (n % 3 == 0)
                    ASSERT_TRUE(same_bits(S2, ladder.s2)) << "sample " << n;
                else
                    ASSERT_EQ(S2, -1) << "sample " << n;
            }
        }
}
