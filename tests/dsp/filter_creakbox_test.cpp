#include "qmsp_filter_creakbox.h"

#include "filter_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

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
