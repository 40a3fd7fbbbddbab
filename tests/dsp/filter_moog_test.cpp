/*
 * Checks a four-stage ladder low-pass with feedback and a resonant band-pass, the latter also in a
 * gain-compensated form. The ladder is nonlinear, so it is tested by regime: small signals against
 * a reference DC gain, silence on either side of the self-oscillation threshold, and full scale
 * against its input clip. The ladder adds a tiny alternating offset to its signal, which starts
 * the oscillation and keeps the stages out of subnormals. The band-pass is linear and is compared
 * with a double-precision reference by fitting sines to its settled output.
 */
#include "qmsp_filter_moog.h"

#include "filter_measure.h"
#include "ladder_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using filter_measure::kPi;

namespace
{

struct LadderCase
{
    float rate, cutoff;
};
constexpr LadderCase kLadderCases[] = {{44100.0f, 300.0f},
                                       {44100.0f, 2000.0f},
                                       {44100.0f, 8000.0f},
                                       {96000.0f, 1000.0f},
                                       {48000.0f, 12000.0f}};

std::string name(const LadderCase& c)
{
    return std::to_string(int(c.rate)) + " Hz, cutoff " + std::to_string(int(c.cutoff));
}

// Tunes in place: a copy of a ladder starts again at the default rate.
void tune(qmsp_filter_qm_moog& ladder, const LadderCase& c, double scaled_resonance)
{
    ladder.set_sample_rate(c.rate);
    ladder.set_cutoff(c.cutoff);
    // set_resonance stores 0.4 times its argument, so dividing here makes the stored value the
    // scaled resonance the references expect. For 2.0 the argument is 5.
    ladder.set_resonance(float(scaled_resonance / 0.4));
}

// Peak output over the last `window` samples of `n` samples of silence.
double silent_peak(qmsp_filter_qm_moog& ladder, int n, int window)
{
    // Runs on from the ladder's present state without a reset and discards everything before the
    // window, so that only the settled level is measured. A caller that wants to start from rest
    // must reset first.
    for (int i = 0; i < n - window; ++i)
        ladder.process(0.0f);
    return filter_measure::peak([&](float x) { return ladder.process(x); },
                                [](int) { return 0.0f; }, window);
}

} // namespace

TEST(QmMoogLadder, SmallSignalDcGainFollowsTheDriveAndFeedback)
{
    for (const LadderCase& c : kLadderCases)
        for (double res : {0.0, 1.0, 2.5})
        {
            SCOPED_TRACE(name(c) + ", res' " + std::to_string(res));
            qmsp_filter_qm_moog ladder;
            tune(ladder, c, res);
            const double x = 0.05; // keeps the drive well inside the +-0.99 clip
            float y = 0.0f;
            // The settling time grows with the period of the cutoff: 300 Hz at 44100 Hz gives 5880
            // + 2000 samples.
            for (int n = 0; n < int(40.0f * c.rate / c.cutoff) + 2000; ++n)
                y = ladder.process(float(x));
            const double f = ladder_reference::tuning(c.cutoff, c.rate);
            // The reference takes the tuning coefficient as well as the resonance, because the DC
            // gain depends on both.
            EXPECT_NEAR(y / x, ladder_reference::small_signal_dc_gain(res, f), 1e-4);
        }
}

// The offset alone starts the oscillation; the clip bounds it.
TEST(QmMoogLadder, SelfOscillationStartsAndStopsAtTheLoopGainOfOne)
{
    for (const LadderCase& c : kLadderCases)
    {
        SCOPED_TRACE(name(c));
        const double critical =
            ladder_reference::critical_scaled_resonance(ladder_reference::tuning(c.cutoff, c.rate));
        // Three seconds leave time for the slow growth and decay this close to the threshold, 3%
        // to either side. The window of 2000 samples still spans about 13 periods of 300 Hz at
        // 44100 Hz, enough to catch a peak.
        const int n = int(3.0f * c.rate);

        qmsp_filter_qm_moog below;
        tune(below, c, 0.97 * critical);
        EXPECT_LT(silent_peak(below, n, 2000), 1e-6);

        qmsp_filter_qm_moog above;
        tune(above, c, 1.03 * critical);
        const double oscillation = silent_peak(above, n, 2000);
        EXPECT_GT(oscillation, 0.01);
        EXPECT_LT(oscillation, 1.0);

        // Back below the threshold the oscillation dies away.
        above.set_resonance(float(0.97 * critical / 0.4));
        // The ladder is still oscillating here, as nothing has reset it, so the limit is relative
        // to that level and not the absolute one used for a ladder starting from rest.
        EXPECT_LT(silent_peak(above, n, 2000), 1e-3 * oscillation);
    }
}

TEST(QmMoogLadder, FullResonanceOscillatesAt2kHz)
{
    // res' 4.2 is the top of the normalised range; 3.9 stays just below the threshold.
    qmsp_filter_qm_moog ladder;
    ladder.set_cutoff(2000.0f);
    ladder.set_resonance_normalized(1.0f);
    EXPECT_FLOAT_EQ(ladder.resonance, 4.2f);
    EXPECT_NEAR(silent_peak(ladder, 3 * 44100, 2000), 0.26, 0.03);

    ladder.set_resonance(3.9f / 0.4f);
    // Drops the oscillation of the first half, so the second half shows that 3.9 does not start
    // one from rest.
    ladder.reset();
    EXPECT_LT(silent_peak(ladder, 3 * 44100, 2000), 1e-6);
}

// The +-1e-5 offset flips every sample, so it sits at Nyquist, where the four
// poles leave little of it: a few 1e-12 at 2 kHz, about 1e-6 at 20 kHz.
TEST(QmMoogLadder, SilenceCarriesOnlyTheFilteredOffset)
{
    struct Case
    {
        float cutoff;
        double peak;
    };
    constexpr Case cases[] = {{2000.0f, 8e-12}, {20000.0f, 1.3e-6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cutoff);
        qmsp_filter_qm_moog ladder;
        ladder.set_cutoff(c.cutoff);
        const double peak = silent_peak(ladder, 20000, 2000);
        // The lower bound matters as much as the upper: with no offset at all the output would be
        // zero and fail here. At 2 kHz the accepted range is 5.6e-12 to 1.04e-11.
        EXPECT_GT(peak, 0.7 * c.peak);
        EXPECT_LT(peak, 1.3 * c.peak);
    }
}

TEST(QmMoogLadder, FullScaleInputIsClippedBeforeTheStages)
{
    for (float x : {1.0f, -1.0f})
    {
        qmsp_filter_qm_moog ladder;
        ladder.set_cutoff(2000.0f);
        // One sample into a new ladder has no feedback to subtract yet, so the first stage sees
        // the clipped input alone.
        ladder.process(x);
        const double expected = std::copysign(0.99, x) * 0.35013 * ladder.f4;
        // The tolerance leaves room for the 1e-5 offset of either sign, scaled like the signal.
        EXPECT_NEAR(ladder.in1, expected, 1.1e-5 * 0.35013 * ladder.f4);
    }
}

TEST(QmMoogLadder, CopyTakesTuningButNotStateOrRate)
{
    qmsp_filter_qm_moog source;
    source.set_sample_rate(96000.0f);
    source.set_cutoff(1500.0f);
    source.set_resonance(5.0f); // res' 2
    for (int n = 0; n < 100; ++n)
        source.process(0.3f);

    // The copy goes back to 44100 Hz and must retune for it: fc becomes 2 * 1500 / 44100, about
    // 0.0680, where the source at 96000 Hz has 0.03125.
    qmsp_filter_qm_moog copy(source);
    EXPECT_EQ(copy.sample_rate, 44100.0f);
    EXPECT_EQ(copy.cutoff, 1500.0f);
    EXPECT_EQ(copy.resonance, 2.0f);
    // The reciprocal is taken in float and then widened, as a reciprocal in double would differ by
    // more than this comparison allows.
    EXPECT_DOUBLE_EQ(copy.fc, 2.0 * 1500.0 * double(1.0f / 44100.0f));
    EXPECT_EQ(copy.out4, 0.0);
    EXPECT_EQ(copy.in1, 0.0);
}

TEST(QmMoogLadder, OffsetKeepsTheStagesOutOfSubnormals)
{
    qmsp_filter_qm_moog ladder;
    ladder.set_cutoff(20.0f);
    using filter_measure::subnormal;
    EXPECT_FALSE(filter_measure::leaves_subnormal_state([&](float x) { return ladder.process(x); },
                                                        [&]
                                                        {
                                                            // The last stage is also tested after narrowing to
                                                            // float, the type of the output: a value below about
                                                            // 1.2e-38 is still normal as a double but subnormal
                                                            // as a float.
                                                            return subnormal(ladder.out1) ||
                                                                   subnormal(ladder.out2) ||
                                                                   subnormal(ladder.out3) ||
                                                                   subnormal(ladder.out4) ||
                                                                   subnormal(float(ladder.out4));
                                                        }));
}

// --- Band-pass ----------------------------------------------------------------------

namespace
{

// The cookbook's constant-0-dB-peak band-pass of quality Q, in double.
double band_pass_magnitude(double f0, double q, double f, double fs)
{
    const double w0 = 2.0 * kPi * f0 / fs, alpha = std::sin(w0) / (2.0 * q);
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / fs);
    // At f = f0 the quotient has magnitude 1 for any Q, which is the 0 dB peak.
    return std::abs(alpha * (1.0 - z1 * z1) /
                    ((1.0 + alpha) - 2.0 * std::cos(w0) * z1 + (1.0 - alpha) * z1 * z1));
}

} // namespace

TEST(MoogBandPass, MatchesTheCookbookBandPassOfQ50rPlusHalf)
{
    struct Case
    {
        float rate, cutoff, x;
    };
    constexpr Case cases[] = {{44100.0f, 1000.0f, 0.0f},
                              {44100.0f, 250.0f, 0.5f},
                              {48000.0f, 5000.0f, 1.0f},
                              {96000.0f, 12000.0f, 0.3f}};
    for (const Case& c : cases)
    {
        qmsp_filter_moog_bandpass bp;
        bp.set_sample_rate(c.rate);
        bp.set_cutoff(c.cutoff);
        bp.set_resonance_normalized(c.x);
        // Follows the control's square law: x = 0 gives r 0.05 and Q 3, x = 0.5 gives 0.275 and
        // 14.25, x = 1 gives 0.95 and 48.
        const double r = c.x * c.x * 0.9 + 0.05, q = 50.0 * r + 0.5;
        for (double ratio : {0.5, 0.9, 1.0, 1.1, 2.0})
        {
            SCOPED_TRACE(std::to_string(c.cutoff) + " Hz, x " + std::to_string(c.x) + ", f/f0 " +
                         std::to_string(ratio));
            const double f = ratio * c.cutoff;
            // Ringing fades with a time constant of Q * rate / (pi * f0) samples, so the wait
            // grows with Q and lasts over 37 of them. For 5000 Hz at 48000 Hz and Q 48 it is 6529
            // samples.
            const int settle = int(12.0 * q * c.rate / c.cutoff) + 1000;
            const double measured = filter_measure::sine_gain(
                [&](float x) { return bp.process(x); }, f, c.rate, settle);
            const double reference = band_pass_magnitude(c.cutoff, q, f, c.rate);
            // The relative part governs near the peak, and the fixed 1e-4 keeps the limit workable
            // far down the skirts.
            EXPECT_NEAR(measured, reference, 3e-3 * reference + 1e-4);
        }
    }
}

TEST(MoogBandPass, ResonanceCurveAndGainCompensation)
{
    struct Case
    {
        float x, r, gain;
    };
    constexpr Case cases[] = {{0.0f, 0.05f, 2.31f}, {0.5f, 0.275f, 2.625f}, {1.0f, 0.95f, 3.57f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        qmsp_filter_moog_bandpass plain;
        qmsp_filter_moog_bandpass_gain_comp compensated;
        plain.set_resonance_normalized(c.x);
        compensated.set_resonance_normalized(c.x);
        EXPECT_FLOAT_EQ(plain.resonance, c.r);
        for (int n = 0; n < 200; ++n)
        {
            const float in = std::sin(0.1f * n);
            const float y = plain.process(in);
            // Equality at each sample shows that the gain scales only what is returned; inside the
            // recursion it would change the response too.
            EXPECT_FLOAT_EQ(compensated.process(in), y * c.gain);
        }
    }
}

TEST(MoogBandPass, SubnormalHistoryIsFlushedButNotTheOutput)
{
    qmsp_filter_moog_bandpass bp;
    // 1e-40 is subnormal in float. The next call shifts y1 into y2, where it must arrive as zero.
    bp.y1 = 1e-40f;
    bp.process(0.0f);
    EXPECT_EQ(bp.y2, 0.0f);

    bp.reset();
    const float y = bp.process(1e-39f);
    // The flush covers the stored history only. This also needs the processor to keep subnormals:
    // in a flush-to-zero mode the output would be 0.
    EXPECT_TRUE(filter_measure::subnormal(y));
    EXPECT_NE(y, 0.0f);
}

TEST(MoogBandPass, NoStateStaysSubnormalAfterTheSignalStops)
{
    // The two resonance settings give Q 3 and Q 48, so each cutoff is run with short and with long
    // ringing.
    for (float cutoff : {60.0f, 1000.0f, 9000.0f})
        for (float x : {0.0f, 1.0f})
        {
            SCOPED_TRACE(std::to_string(cutoff) + " " + std::to_string(x));
            qmsp_filter_moog_bandpass bp;
            bp.set_cutoff(cutoff);
            bp.set_resonance_normalized(x);
            using filter_measure::subnormal;
            // Ringing at a high Q used to settle into an endless cycle of
            // subnormal outputs when only the older history was flushed.
            EXPECT_FALSE(filter_measure::leaves_subnormal_state(
                [&](float in) { return bp.process(in); },
                [&] { return subnormal(bp.y1) || subnormal(bp.y2); }));
        }
}
