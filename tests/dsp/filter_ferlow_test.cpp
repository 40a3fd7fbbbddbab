/*
 * Checks a one-pole, one-zero low-pass and a family of shelving filters by their settled gains at
 * DC and Nyquist, by known coefficients and by what each setter recomputes. The expected gains are
 * worked out in double from pole and zero positions exp(-pi f / rate), independently of the
 * filters' own float coefficients. The low shelf inverts the signal, so gains keep their sign from
 * measurement to comparison.
 */
#include "qmsp_filter_ferlow.h"

#include "measured_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

// Settled gain for a constant input (DC) and for +1, -1, ... (half the rate).
struct Gains
{
    double dc, nyquist;
};
// Resets before each of the two drives so that neither sees the other's history, but not
// afterwards: the filter is left holding the alternating signal, and a caller that goes on
// measuring must reset it first.
Gains settled_gains(qmsp_filter_ferlow& f)
{
    float y = 0.0f;
    f.reset();
    for (int n = 0; n < 20000; ++n)
        y = f.process(1.0f);
    const double dc = y;
    f.reset();
    for (int n = 0; n < 20000; ++n)
        y = f.process(n % 2 ? -1.0f : 1.0f); // ends on n odd: input -1
    return {dc, -double(y)};
}

// e(f) = exp(-pi f / rate) in double.
double e(double hz, double rate = 44100.0)
{
    return std::exp(-measured::kPi * hz / rate);
}

enum class Shelf
{
    low,
    high
};
struct ShelfCase
{
    Shelf shelf;
    float db;
    double dc, nyquist; // expected gains, from the pole-zero placement
};
// Must stay above the table: both are initialised at run time, in order of definition, and the
// table reads this value. It is about 1.99526, which puts the moved corner at 1995.26 Hz.
const double kG6 = std::pow(10.0, 6.0 / 20.0);
const ShelfCase kShelfCases[] = {
    // Low shelf: -(1 - e_z z^-1)/(1 - e_p z^-1), zero at fc G (boost) or pole at fc/G (cut).
    {Shelf::low, 6.0f, -(1 - e(1000 * kG6)) / (1 - e(1000)), -(1 + e(1000 * kG6)) / (1 + e(1000))},
    {Shelf::low, -6.0f, -(1 - e(1000)) / (1 - e(1000 * kG6)), -(1 + e(1000)) / (1 + e(1000 * kG6))},
    // High shelf: normalised to 1 at DC; at Nyquist (1 - e_p)(1 + e_z)/((1 - e_z)(1 + e_p)).
    {Shelf::high, 6.0f, 1.0,
     (1 - e(1000 * kG6)) * (1 + e(1000)) / ((1 - e(1000)) * (1 + e(1000 * kG6)))},
    {Shelf::high, -6.0f, 1.0,
     (1 - e(1000)) * (1 + e(1000 * kG6)) / ((1 - e(1000 * kG6)) * (1 + e(1000)))},
    {Shelf::high, 0.0f, 1.0, 1.0},
    {Shelf::low, 0.0f, -1.0, -1.0},
};

} // namespace

TEST(FilterFerlowLowPass, PassesDcAndIsThreeDecibelsDownNearHalfTheCutoff)
{
    qmsp_filter_ferlow_low_pass f;
    EXPECT_NEAR(f.p, 0.9312403f, 1e-6f);
    // g0 is (1 - p) / 2 = (1 - 0.93124) / 2. With g1 equal to it, the gain is 1 at DC and the zero
    // falls on Nyquist.
    EXPECT_NEAR(f.g0, 0.0343798f, 1e-6f);
    EXPECT_EQ(f.g1, f.g0);
    EXPECT_EQ(f.resonance, 0.01f);
    const Gains g = settled_gains(f);
    EXPECT_NEAR(g.dc, 1.0, 1e-5);
    EXPECT_NEAR(g.nyquist, 0.0, 1e-6);
    // Clears the alternating signal that settled_gains leaves behind, which would otherwise add to
    // the impulse response.
    f.reset();
    const auto h = measured::impulse_response([&](float x) { return f.process(x); }, 20000);
    EXPECT_NEAR(measured::magnitude(h, 499.6, 44100.0), std::sqrt(0.5), 1e-3);
}

TEST(FilterFerlowShelves, GainsAtDcAndNyquist)
{
    for (const auto& c : kShelfCases)
    {
        SCOPED_TRACE(testing::Message() << (c.shelf == Shelf::low ? "low " : "high ") << c.db);
        std::unique_ptr<qmsp_filter_ferlow_shelf> f;
        if (c.shelf == Shelf::low)
            f = std::make_unique<qmsp_filter_ferlow_low_shelf>();
        else
            f = std::make_unique<qmsp_filter_ferlow_high_shelf>();
        f->set_gain_db(c.db);
        const Gains g = settled_gains(*f);
        EXPECT_NEAR(g.dc, c.dc, 1e-4);
        EXPECT_NEAR(g.nyquist, c.nyquist, 1e-4);
    }
}

TEST(FilterFerlowShelves, KnownCoefficientsAndGains)
{
    qmsp_filter_ferlow_high_shelf high;
    high.set_gain_db(6.0f);
    EXPECT_NEAR(high.p, 0.8675013f, 1e-6f);
    // The pole is at 1995.26 Hz and the zero at 1000 Hz, so g0 = (1 - 0.86750) / (1 - 0.93124) =
    // 1.92698 and g1 = -g0 * 0.93124. That normalises DC to 1.
    EXPECT_NEAR(high.g0, 1.926983f, 2e-5f);
    EXPECT_NEAR(high.g1, -1.794484f, 2e-5f);
    EXPECT_NEAR(settled_gains(high).nyquist, 1.99275, 1e-4);
    qmsp_filter_ferlow_low_shelf low;
    low.set_gain_db(6.0f);
    EXPECT_NEAR(settled_gains(low).dc, -1.92698, 1e-4);
    EXPECT_NEAR(settled_gains(low).nyquist, -0.96700, 1e-4);
    low.set_gain_db(-6.0f);
    EXPECT_NEAR(settled_gains(low).dc, -0.51895, 1e-4);
    EXPECT_NEAR(settled_gains(low).nyquist, -1.03413, 1e-4);
}

TEST(FilterFerlowShelves, ZeroDecibelShelvesAreExact)
{
    qmsp_filter_ferlow_low_shelf low;
    qmsp_filter_ferlow_high_shelf high;
    for (int n = 0; n < 1000; ++n)
    {
        const float x = std::sin(0.1f * n) * 0.7f + 0.01f * n;
        // At 0 dB pole and zero coincide, so the low shelf must reduce to a bare sign change, with
        // no rounding residue.
        ASSERT_EQ(low.process(x), -x) << n;
        ASSERT_EQ(high.process(x), x) << n;
    }
}

TEST(FilterFerlowShelves, GainAlwaysRecomputesCutoffComparesFirst)
{
    qmsp_filter_ferlow_high_shelf f;
    // Zero is a marker that a recomputation overwrites. Repeating the gain still recomputes, while
    // repeating the cutoff leaves the marker in place.
    f.p = 0.0f;
    f.set_gain_db(0.0f);
    EXPECT_NE(f.p, 0.0f);
    f.p = 0.0f;
    f.set_cutoff(1000.0f);
    EXPECT_EQ(f.p, 0.0f);
    f.set_cutoff(2000.0f);
    EXPECT_EQ(f.zero_frequency, 2000.0f);
    EXPECT_NE(f.p, 0.0f);
}

TEST(FilterFerlowShelves, ShelfBasePlacesOnlyItsZero)
{
    qmsp_filter_ferlow_shelf f;
    EXPECT_EQ(f.p, 1.0f);
    EXPECT_EQ(f.g0, -1.0f);
    f.set_gain_db(-6.0f);
    EXPECT_EQ(f.zero_frequency, 1000.0f);
    EXPECT_NEAR(f.pole_frequency, 1000.0 * kG6, 0.05);
    EXPECT_NEAR(f.g1, e(1000.0), 1e-6);
    // The base sets its zero through g1 and works out the pole frequency, but p keeps its initial
    // 1; the derived shelves turn that frequency into a coefficient.
    EXPECT_EQ(f.p, 1.0f);
}

TEST(FilterFerlow, SampleRateClearsHistoryAndRetunes)
{
    qmsp_filter_ferlow_low_pass f;
    for (int n = 0; n < 10; ++n)
        f.process(1.0f);
    f.set_sample_rate(48000.0f);
    // Exactly zero output for zero input shows that no trace of the ten earlier samples is left.
    EXPECT_EQ(f.process(0.0f), 0.0f);
    EXPECT_NEAR(f.p, e(1000.0, 48000.0), 1e-6);
}
