/*
 * Checks biquad filters by measuring their steady gain on a sine and comparing it with transfer
 * functions worked out independently in double precision. A filter is built and tuned through its
 * setters, settle_samples() says how long to let the transient die, measured_gain() runs the sine,
 * and expect_gain_near() compares the result with Biquad::magnitude(). Other tests read
 * coefficients and history registers directly, to pin down which setters retune, which clear the
 * history and what bypass leaves behind. The filters keep state between calls, so a gain reading
 * is valid only after enough settling samples.
 */
#include "qmsp_filter_rbj.h"

#include "filter_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>

namespace
{

using filter_measure::kPi;

// A biquad evaluated in double precision on the unit circle.
struct Biquad
{
    // Already divided by a0, which is why the denominator in magnitude() starts at 1. The helpers
    // fill this struct by position, so the field order must stay b0, b1, b2, a1, a2.
    double b0, b1, b2, a1, a2;
    double magnitude(double f, double fs) const
    {
        // z1 is z^-1 at frequency f: 1 at DC and -1 at half the sample rate.
        const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / fs);
        return std::abs((b0 + b1 * z1 + b2 * z1 * z1) / (1.0 + a1 * z1 + a2 * z1 * z1));
    }
};

// The numeric values index the name table in kind_name(), so a new kind needs a name at the same
// position, as well as a case in cookbook() and make().
enum class Kind
{
    low_pass,
    high_pass,
    band_pass,
    notch
};

// The cookbook's pass and notch sections, with this library's bandwidth term
// alpha = sin(w0) sinh(1 / (2Q)), all in double.
Biquad cookbook(Kind kind, double f0, double q, double fs)
{
    const double w0 = 2.0 * kPi * f0 / fs, c = std::cos(w0);
    // At f0 the low-pass and high-pass gain is 1 / (2 sinh(1 / (2Q))), slightly under Q: Q 1 gives
    // about 0.96. A reference using the plain sin(w0) / (2Q) would miss by more than the tolerance
    // at low Q.
    const double alpha = std::sin(w0) * std::sinh(1.0 / (2.0 * q));
    const double a0 = 1.0 + alpha;
    double b0 = 0, b1 = 0, b2 = 0;
    // The kinds differ in the numerator alone; they share the denominator, and the division by a0
    // waits until the return.
    switch (kind)
    {
    case Kind::low_pass:
        b0 = b2 = (1.0 - c) / 2.0, b1 = 1.0 - c;
        break;
    case Kind::high_pass:
        b0 = b2 = (1.0 + c) / 2.0, b1 = -(1.0 + c);
        break;
    case Kind::band_pass:
        b0 = alpha, b1 = 0.0, b2 = -alpha;
        break;
    case Kind::notch:
        b0 = b2 = 1.0, b1 = -2.0 * c;
        break;
    }
    return {b0 / a0, b1 / a0, b2 / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
}

// The cookbook shelves in their alpha form: alpha = sin(w0)/2 * sqrt((A + 1/A)(1/S - 1) + 2).
Biquad cookbook_shelf(bool low, double f0, double db, double slope, double fs)
{
    // A is the square root of the shelf's linear gain, hence 40 and not 20: 12 dB gives A = 1.995
    // and a plateau of A * A = 3.98.
    const double A = std::pow(10.0, db / 40.0), w0 = 2.0 * kPi * f0 / fs, c = std::cos(w0);
    const double alpha = std::sin(w0) / 2.0 * std::sqrt((A + 1.0 / A) * (1.0 / slope - 1.0) + 2.0);
    // s mirrors the low shelf into the high shelf by flipping the sign of the cosine terms and of
    // b1 and a1, so one set of formulas serves both.
    const double r = 2.0 * std::sqrt(A) * alpha, s = low ? 1.0 : -1.0;
    const double a0 = (A + 1) + s * (A - 1) * c + r;
    return {A * ((A + 1) - s * (A - 1) * c + r) / a0, s * 2 * A * ((A - 1) - s * (A + 1) * c) / a0,
            A * ((A + 1) - s * (A - 1) * c - r) / a0, -s * 2 * ((A - 1) + s * (A + 1) * c) / a0,
            ((A + 1) + s * (A - 1) * c - r) / a0};
}

// The filter is taken by reference and not reset here, so a second call starts from the history
// the first one left; settle has to outlast that too.
double measured_gain(qmsp_filter& filter, double f, double fs, int settle)
{
    return filter_measure::sine_gain([&](float x) { return filter.process(x); }, f, fs, settle);
}

// Samples until a resonance at f0 with this Q has decayed far below the measurement's
// resolution (the envelope falls by e every 2Q/w0 samples).
int settle_samples(double f0, double q, double fs)
{
    // Thirty time constants shrink the transient by e^-30, about 1e-13. Q below 1 counts as 1, and
    // the extra 256 samples keep the wait from getting tiny at high cutoffs. For 1000 Hz, Q 8 and
    // 48000 Hz this gives 3666 + 256 = 3922.
    return int(30.0 * 2.0 * std::max(q, 1.0) * fs / (2.0 * kPi * f0)) + 256;
}

void expect_gain_near(double measured, double reference)
{
    // Float coefficients and state: a fraction of a percent in the pass band. The
    // floor (-76 dB) covers notches and deep stop bands, where float coefficients
    // move a zero by about 1e-5 rad from its exact place; a zero at 150 Hz and
    // 96 kHz then leaves about -81 dB at the notch frequency.
    EXPECT_NEAR(measured, reference, 2e-3 * reference + 1.5e-4);
}

// Notch leaves the switch and is built by the last return, so the function returns a filter on
// every path.
std::unique_ptr<qmsp_filter_rbj> make(Kind kind)
{
    switch (kind)
    {
    case Kind::low_pass:
        return std::make_unique<qmsp_filter_rbj_low_pass>();
    case Kind::high_pass:
        return std::make_unique<qmsp_filter_rbj_high_pass>();
    case Kind::band_pass:
        return std::make_unique<qmsp_filter_rbj_band_pass>();
    case Kind::notch:
        break;
    }
    return std::make_unique<qmsp_filter_rbj_notch>();
}

struct Setting
{
    float cutoff;
    float resonance_normalized;
};
// The second value is the 0..1 resonance setting, not Q; each filter type maps it to its own Q
// range.
constexpr Setting kSettings[] = {{150.0f, 0.0f}, {1000.0f, 0.5f}, {6000.0f, 1.0f}, {2000.0f, 0.0f}};
constexpr double kProbeRatios[] = {0.3, 0.8, 1.0, 1.25, 3.0};
constexpr float kRates[] = {44100.0f, 48000.0f, 96000.0f};

class RbjMagnitude : public ::testing::TestWithParam<Kind>
{
};

} // namespace

TEST_P(RbjMagnitude, MatchesTheCookbookResponseAtEveryRate)
{
    for (float fs : kRates)
        for (const Setting& s : kSettings)
            for (double ratio : kProbeRatios)
            {
                const double f = s.cutoff * ratio;
                // Probes must stay clear of half the sample rate. The tightest limit is 0.45 *
                // 44100 = 19845 Hz, and the highest probe, 6000 * 3 = 18000 Hz, fits under it.
                if (f > 0.45 * fs)
                    continue;
                // A new filter for each probe keeps the history of one measurement out of the
                // next.
                auto filter = make(GetParam());
                // Setting the rate last means the match below holds only if set_sample_rate()
                // retunes from the stored cutoff and resonance.
                filter->set_cutoff(s.cutoff); // before the rate, as the engine does
                filter->set_resonance_normalized(s.resonance_normalized);
                filter->set_sample_rate(fs);
                // Q is read back from the filter, so this test judges the response alone; the
                // mapping from setting to Q is checked in RbjResonanceMapping.
                const double q = filter->resonance;
                SCOPED_TRACE("fs " + std::to_string(fs) + " f0 " + std::to_string(s.cutoff) +
                             " Q " + std::to_string(q) + " f " + std::to_string(f));
                expect_gain_near(measured_gain(*filter, f, fs, settle_samples(s.cutoff, q, fs)),
                                 cookbook(GetParam(), s.cutoff, q, fs).magnitude(f, fs));
            }
}

static std::string kind_name(const ::testing::TestParamInfo<Kind>& info)
{
    // Same order as the enumerators of Kind. GoogleTest wants these suffixes unique and free of
    // spaces and punctuation.
    constexpr const char* names[] = {"LowPass", "HighPass", "BandPass", "Notch"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(AllTypes, RbjMagnitude,
                         ::testing::Values(Kind::low_pass, Kind::high_pass, Kind::band_pass,
                                           Kind::notch),
                         kind_name);

TEST(RbjResonanceMapping, NormalisedSettingsGiveTheirQRanges)
{
    struct Case
    {
        Kind kind;
        float q_at_0, q_at_1;
    };
    constexpr Case cases[] = {{Kind::low_pass, 1.0f, 11.0f},
                              {Kind::high_pass, 1.0f, 11.0f},
                              {Kind::band_pass, 1.0f, 8.0f},
                              {Kind::notch, 0.2f, 4.2f}};
    for (const Case& c : cases)
    {
        auto filter = make(c.kind);
        // Read before any setter runs, so these are the constructor's defaults.
        EXPECT_EQ(filter->cutoff, 1000.0f);
        EXPECT_EQ(filter->resonance, 0.707f);
        filter->set_resonance_normalized(0.0f);
        EXPECT_FLOAT_EQ(filter->resonance, c.q_at_0);
        filter->set_resonance_normalized(1.0f);
        EXPECT_FLOAT_EQ(filter->resonance, c.q_at_1);
    }
    // The setting reaches the first stage alone, with a wider range than the single high-pass: 1 +
    // 12 * 1 = 13.
    qmsp_filter_4PHP hp4;
    hp4.set_resonance_normalized(1.0f);
    EXPECT_FLOAT_EQ(hp4.stage1.resonance, 13.0f);
    EXPECT_EQ(hp4.stage2.resonance, 1.0f);
}

TEST(Rbj, ConstructionTunesTo1kHzAt44100)
{
    // The constructors compute their coefficients; a fresh filter must already
    // have the cookbook response of 1000 Hz, Q 0.707.
    qmsp_filter_rbj_low_pass lp;
    const Biquad ref = cookbook(Kind::low_pass, 1000.0, 0.707, 44100.0);
    for (double f : {300.0, 1000.0, 4000.0})
        expect_gain_near(measured_gain(lp, f, 44100.0, 2000), ref.magnitude(f, 44100.0));
}

TEST(Rbj, BandPassGainCompensationScalesThePeak)
{
    for (float x : {0.0f, 1.0f})
    {
        qmsp_filter_rbj_band_pass_gain_comp bp;
        bp.set_sample_rate(48000.0f);
        bp.set_cutoff(1000.0f);
        bp.set_resonance_normalized(x);
        // The plain band-pass peaks at exactly 1 at its cutoff, so the gain measured there is the
        // compensation factor itself.
        const double factor = (bp.resonance - 0.8) * 0.2 + 1.2; // 1.24 at Q 1, 2.64 at Q 8
        SCOPED_TRACE(bp.resonance);
        EXPECT_NEAR(factor, x == 0.0f ? 1.24 : 2.64, 1e-6);
        // Settling is sized for Q 8 in both passes, which is more than Q 1 needs.
        expect_gain_near(measured_gain(bp, 1000.0, 48000.0, settle_samples(1000, 8, 48000)),
                         factor);
    }
}

TEST(Rbj, FourPoleHighPassIsTheProductOfItsSections)
{
    for (float fs : kRates)
        for (float x : {0.0f, 0.5f, 1.0f})
            for (double f : {200.0, 700.0, 1000.0, 1400.0, 5000.0})
            {
                SCOPED_TRACE("fs " + std::to_string(fs) + " x " + std::to_string(x) + " f " +
                             std::to_string(f));
                qmsp_filter_4PHP hp;
                hp.set_cutoff(1000.0f);
                hp.set_resonance_normalized(x);
                hp.set_sample_rate(fs);
                // Repeats the first stage's mapping by hand; the second stage stays at Q 1. At the
                // cutoff with x = 1 the sections give about 13.0 and 0.96, a product near 12.5.
                const double q = 1.0 + 12.0 * x;
                const double ref = cookbook(Kind::high_pass, 1000, q, fs).magnitude(f, fs) *
                                   cookbook(Kind::high_pass, 1000, 1.0, fs).magnitude(f, fs);
                expect_gain_near(measured_gain(hp, f, fs, settle_samples(1000, q, fs)), ref);
            }
}

TEST(Rbj, FourPoleHighPassResonanceMovesOnlyTheFirstStage)
{
    qmsp_filter_4PHP hp;
    EXPECT_EQ(hp.stage1.resonance, 0.707f);
    EXPECT_EQ(hp.stage2.resonance, 1.0f);
    // set_resonance() takes Q itself, without the 0..1 mapping, and still leaves stage 2 alone,
    // while the cutoff below must reach both stages.
    hp.set_resonance(5.0f);
    EXPECT_EQ(hp.stage1.resonance, 5.0f);
    EXPECT_EQ(hp.stage2.resonance, 1.0f);
    hp.set_cutoff(300.0f);
    EXPECT_EQ(hp.stage1.cutoff, 300.0f);
    EXPECT_EQ(hp.stage2.cutoff, 300.0f);
}

TEST(Rbj, ShelvesMatchTheCookbookShelves)
{
    struct Case
    {
        bool low;
        float cutoff, db, slope;
    };
    // Boosts and cuts on both shelf types, with slopes at and below 1; the probes fall on either
    // side of each cutoff.
    constexpr Case cases[] = {{true, 300.0f, 12.0f, 0.5f},
                              {true, 2000.0f, -9.0f, 1.0f},
                              {false, 4000.0f, 6.0f, 0.5f},
                              {false, 800.0f, -15.0f, 0.8f}};
    for (const Case& c : cases)
        for (double f : {50.0, 500.0, 2000.0, 8000.0, 16000.0})
        {
            SCOPED_TRACE(std::string(c.low ? "low " : "high ") + std::to_string(c.db) + " f " +
                         std::to_string(f));
            std::unique_ptr<qmsp_filter_rbj_shelf> shelf;
            if (c.low)
                shelf = std::make_unique<qmsp_filter_rbj_low_shelf>();
            else
                shelf = std::make_unique<qmsp_filter_rbj_high_shelf>();
            shelf->set_sample_rate(48000.0f);
            shelf->set_cutoff(c.cutoff);
            shelf->set_gain_db(c.db);
            shelf->set_slope(c.slope);
            const double ref =
                cookbook_shelf(c.low, c.cutoff, c.db, c.slope, 48000.0).magnitude(f, 48000.0);
            // One second of settling at 48000 Hz, ample for the lowest cutoff here, 300 Hz.
            expect_gain_near(measured_gain(*shelf, f, 48000.0, 48000), ref);
        }
}

TEST(Rbj, FlatShelfPassesEveryFrequency)
{
    // At 0 dB A is 1, which makes the numerator equal to the denominator, so the gain is 1
    // whatever the frequency or slope.
    qmsp_filter_rbj_low_shelf shelf;
    EXPECT_EQ(shelf.shelf_gain, 1.0f);
    for (double f : {30.0, 1000.0, 15000.0})
        EXPECT_NEAR(measured_gain(shelf, f, 44100.0, 4000), 1.0, 1e-4);
}

TEST(Rbj, ShelfSettersRecomputeEvenWhenUnchanged)
{
    qmsp_filter_rbj_high_shelf shelf;
    shelf.set_gain_db(6.0f);
    const float b0 = shelf.b0;
    // Bypass overwrites the coefficients with a pass-through. Getting the old b0 back from an
    // unchanged gain proves that the setter does not return early. The slope check works the same
    // way, and it also pins the default slope to 0.5, since no earlier call sets it.
    shelf.set_bypass(true);
    shelf.set_gain_db(6.0f);
    EXPECT_EQ(shelf.b0, b0);
    shelf.set_bypass(true);
    shelf.set_slope(0.5f);
    EXPECT_EQ(shelf.b0, b0);
}

TEST(Rbj, BypassPassesInputUntilTheNextRetune)
{
    qmsp_filter_rbj_low_pass lp;
    // The comparison is exact, including the 0 that follows non-zero samples, so neither history
    // nor the denormal offset may reach the output.
    lp.set_bypass(true);
    for (float x : {1.0f, -0.5f, 0.25f, 0.0f, 0.75f})
        EXPECT_EQ(lp.process(x), x);
    // Bypass has not been switched off, yet the retune puts the low-pass back: the gain at 5000 Hz
    // is about 0.009, where a pass-through would give 1.
    lp.set_cutoff(500.0f);
    EXPECT_NEAR(measured_gain(lp, 5000.0, 44100.0, 2000),
                cookbook(Kind::low_pass, 500, 0.707, 44100).magnitude(5000, 44100), 1e-4);

    lp.set_bypass(false); // clears the history, then retunes
    EXPECT_EQ(lp.x1, 0.0f);
    EXPECT_EQ(lp.y1, 0.0f);
    // a1 is -2 cos(w0) / a0, about -1.89 at 500 Hz, so a non-zero value shows that the low-pass
    // coefficients are in place.
    EXPECT_NE(lp.a1, 0.0f);
}

TEST(Rbj, MultimodeKeepsTheLastResponseForUnknownModes)
{
    qmsp_filter_rbj_multimode mm;
    EXPECT_EQ(mm.mode, 0);
    mm.set_sample_rate(48000.0f);
    mm.set_mode(1);
    const Biquad hp = cookbook(Kind::high_pass, 1000, 0.707, 48000);
    expect_gain_near(measured_gain(mm, 300.0, 48000.0, 2000), hp.magnitude(300, 48000));

    // Leaves something in the history, so that a clear by the next set_mode() would show up in y1.
    mm.process(1.0f);
    const float y1 = mm.y1;
    mm.set_mode(1); // the current mode: nothing at all changes
    EXPECT_EQ(mm.y1, y1);

    mm.set_mode(3); // clears the histories, keeps the high-pass coefficients
    EXPECT_EQ(mm.y1, 0.0f);
    EXPECT_EQ(mm.x1, 0.0f);
    // At 300 Hz the kept 1000 Hz tuning gives about 0.09, while a high-pass at 4000 Hz would give
    // about 0.005, so the comparison tells them apart.
    mm.set_cutoff(4000.0f); // and no cutoff change alters them
    expect_gain_near(measured_gain(mm, 300.0, 48000.0, 2000), hp.magnitude(300, 48000));

    mm.set_mode(2);
    // The reference uses 4000 Hz because the cutoff set under mode 3 was stored, and takes effect
    // once a known mode computes coefficients again.
    const Biquad bp = cookbook(Kind::band_pass, 4000, 0.707, 48000);
    expect_gain_near(measured_gain(mm, 4000.0, 48000.0, 2000), bp.magnitude(4000, 48000));
}

TEST(Rbj, SilenceCarriesOnlyTheTinyOffset)
{
    qmsp_filter_rbj_low_pass lp;
    // The first output is exactly 0, so the offset is no part of that sum; it shows from the
    // second sample on.
    EXPECT_EQ(lp.process(0.0f), 0.0f);
    float largest = 0.0f;
    for (int n = 1; n < 1000; ++n)
    {
        const float y = lp.process(0.0f);
        EXPECT_NE(y, 0.0f);
        largest = std::max(largest, std::fabs(y));
    }
    EXPECT_LT(largest, 1e-11f);
}

TEST(Rbj, SampleRateChangeClearsTheHistory)
{
    qmsp_filter_rbj_high_pass a, b;
    for (int n = 0; n < 100; ++n)
        a.process(std::sin(0.1f * n));
    // Both filters get the same rate and hence the same coefficients. With the history cleared,
    // their outputs must then agree bit for bit, which is why the loop compares exactly.
    a.set_sample_rate(48000.0f);
    b.set_sample_rate(48000.0f);
    b.denormal_offset = a.denormal_offset; // the offset's sign is not part of the history
    for (int n = 0; n < 100; ++n)
        EXPECT_EQ(a.process(0.5f), b.process(0.5f));
}

namespace
{

// Whether any state register of f ever holds a subnormal value in the silence after a
// loud burst fed through step.
template <typename Step> bool leaves_subnormal_state(qmsp_filter_rbj& f, Step step)
{
    using filter_measure::subnormal;
    // Step is separate from f so that a whole chain can be driven while the registers of a single
    // section are watched.
    return filter_measure::leaves_subnormal_state(
        step,
        [&] { return subnormal(f.x1) || subnormal(f.x2) || subnormal(f.y1) || subnormal(f.y2); });
}

} // namespace

TEST(RbjDenormals, NoStateStaysSubnormalAfterTheSignalStops)
{
    struct Case
    {
        Kind kind;
        float cutoff, x;
    };
    // Low cutoffs decay slowly and linger in the tiny range, while high cutoffs with full
    // resonance ring on the way down.
    constexpr Case cases[] = {{Kind::low_pass, 40.0f, 0.0f},   {Kind::low_pass, 12000.0f, 1.0f},
                              {Kind::high_pass, 40.0f, 0.0f},  {Kind::high_pass, 8000.0f, 1.0f},
                              {Kind::band_pass, 200.0f, 0.5f}, {Kind::notch, 1000.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(int(c.kind)) + " " + std::to_string(c.cutoff));
        auto f = make(c.kind);
        f->set_cutoff(c.cutoff);
        f->set_resonance_normalized(c.x);
        // Both processing paths run on the same instance, one after the other, and each must keep
        // the registers out of the subnormal range.
        EXPECT_FALSE(leaves_subnormal_state(*f, [&](float x) { f->process(x); }));
        EXPECT_FALSE(leaves_subnormal_state(*f, [&](float x) { f->process_plain(x); }));
    }
    qmsp_filter_4PHP hp;
    hp.set_cutoff(100.0f);
    // The signal goes through the full four-pole filter both times; each run watches one stage, so
    // stage 2 is tested with what stage 1 really feeds it.
    EXPECT_FALSE(leaves_subnormal_state(hp.stage1, [&](float x) { hp.process(x); }));
    EXPECT_FALSE(leaves_subnormal_state(hp.stage2, [&](float x) { hp.process(x); }));
}
