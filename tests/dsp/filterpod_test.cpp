/*
 * Tests the ladder and biquad kernels one by one, then the filterpod that feeds both and scales
 * their sum. Kernel responses are measured by running samples through them and compared with
 * double-precision formulas. The kernels take their tuning from a process-wide sample period, so
 * the rate has to be set before the setters that depend on it. The last tests run left and right
 * filters as pairs, alone and in series, and demand the same bits as separate process() calls, in
 * the outputs and in the state carried from run to run.
 */
#include "qmsp_filterpod.h"

#include "filter_measure.h"
#include "ladder_reference.h"
#include "process_rate_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using filter_measure::kPi;

namespace
{

// The kernels tune from the process-wide period: every test starts and ends at 44100 Hz.
class Pod : public AtDefaultSampleRate
{
};

// The resonance is the raw parameter; the reference formulas take 0.4 times that value, which is
// why the tests below multiply or divide by 0.4.
qmsp_ladder make_ladder(float cutoff, float resonance)
{
    qmsp_ladder ladder;
    qmsp_ladder_init(&ladder);
    qmsp_ladder_set(&ladder, kQmspResonanceId, resonance);
    qmsp_ladder_set(&ladder, kQmspFrequencyId, cutoff);
    return ladder;
}

} // namespace

// --- Ladder kernel --------------------------------------------------------------------

TEST_F(Pod, LadderTuningAt2kHz)
{
    // With the rate at 44100, fc = 2 * 2000 / 44100 = 0.0907029. The expected f is 1.16 times
    // that, 0.1052154, and f4 is its fourth power.
    const qmsp_ladder ladder = make_ladder(2000.0f, 0.0f);
    EXPECT_NEAR(ladder.fc, 0.0907029, 1e-7);
    EXPECT_NEAR(ladder.f, 0.1052154, 1e-7);
    EXPECT_NEAR(ladder.one_minus_f, 0.8947846, 1e-7);
    EXPECT_NEAR(ladder.f4, 0.00012255, 1e-8);
    EXPECT_EQ(qmsp_ladder_get(&ladder, kQmspFrequencyId), 2000.0f);
    EXPECT_EQ(qmsp_ladder_get(&ladder, kQmspResonanceId), 0.0f);
    EXPECT_EQ(qmsp_ladder_get(&ladder, kQmspFilterTypeId), 0.0f);
}

TEST_F(Pod, LadderSmallSignalDcGain)
{
    for (float cutoff : {300.0f, 2000.0f, 9000.0f})
        for (float resonance : {0.0f, 2.5f, 6.0f})
        {
            SCOPED_TRACE(std::to_string(cutoff) + " " + std::to_string(resonance));
            qmsp_ladder ladder = make_ladder(cutoff, resonance);
            float y = 0.0f;
            // The wait grows as the cutoff falls, since a low cutoff settles slowly: 300 Hz gets
            // 5880 + 2000 = 7880 samples, 9000 Hz only 2196. The input of 0.05 stays far below the
            // clip, so the linear DC formula applies.
            for (int n = 0; n < int(40.0f * 44100.0f / cutoff) + 2000; ++n)
                y = qmsp_ladder_tick(&ladder, 0.05f);
            const double f = ladder_reference::tuning(cutoff, 44100.0);
            EXPECT_NEAR(y / 0.05, ladder_reference::small_signal_dc_gain(0.4 * resonance, f), 1e-4);
        }
}

// An impulse rings down below the loop's critical resonance and grows into a
// clipped oscillation above it.
TEST_F(Pod, LadderSelfOscillationStartsAndStopsAtTheLoopGainOfOne)
{
    for (float cutoff : {500.0f, 2000.0f, 8000.0f})
    {
        SCOPED_TRACE(cutoff);
        const double critical =
            ladder_reference::critical_scaled_resonance(ladder_reference::tuning(cutoff, 44100.0));
        // Runs n - 2000 silent samples to let the transient pass, then takes the peak over the
        // last 2000. n must therefore be at least 2000 for the total to be n.
        auto silent_peak = [](qmsp_ladder& l, int n)
        {
            for (int i = 0; i < n - 2000; ++i)
                qmsp_ladder_tick(&l, 0.0f);
            return filter_measure::peak([&](float x) { return qmsp_ladder_tick(&l, x); },
                                        [](int) { return 0.0f; }, 2000);
        };
        // Three percent either side of the critical value brackets the onset tightly, yet leaves
        // enough margin for growth or decay to show within three seconds.
        for (double factor : {0.97, 1.03})
        {
            qmsp_ladder ladder = make_ladder(cutoff, float(factor * critical / 0.4));
            // A single nonzero sample excites the loop; everything after it is silence, so what
            // remains is the ladder's own ringing.
            qmsp_ladder_tick(&ladder, 0.1f);
            const double peak = silent_peak(ladder, 3 * 44100);
            if (factor < 1.0)
            {
                EXPECT_LT(peak, 1e-6);
            }
            else
            {
                EXPECT_GT(peak, 0.01);
                // The same ladder is turned down while it oscillates, without clearing its poles,
                // so the drop to a thousandth of the peak has to come from the loop's decay.
                qmsp_ladder_set(&ladder, kQmspResonanceId, float(0.97 * critical / 0.4));
                EXPECT_LT(silent_peak(ladder, 3 * 44100), 1e-3 * peak);
            }
        }
    }
}

TEST_F(Pod, LadderClipsTheDrivenInputButThePlainTickDoesNot)
{
    qmsp_ladder ladder = make_ladder(2000.0f, 0.0f);
    qmsp_ladder_tick(&ladder, 1.0f); // driven to 2, clipped to 0.99
    // The poles are still empty, so in1 shows the clipped drive alone. The tolerance of 1.1e-12,
    // scaled like the signal, leaves room for the 1e-12 offset that the tick adds.
    EXPECT_NEAR(ladder.in1, 0.99 * 0.35013 * ladder.f4, 1.1e-12 * 0.35013 * ladder.f4);

    // Clearing empties the poles, so that the plain tick's in1 again depends on its input alone.
    // The comparison is exact: no doubling, no clip and no offset takes part.
    qmsp_ladder_clear(&ladder);
    EXPECT_EQ(ladder.out4, 0.0);
    qmsp_ladder_tick_plain(&ladder, 1.0f);
    EXPECT_EQ(ladder.in1, ladder.f4 * 0.35013 * 1.0);
}

TEST_F(Pod, EachLadderFlipsItsOwnOffset)
{
    // Only a is ticked. After an odd number of ticks its offset is negative, after an even number
    // positive, while b must keep its initial sign; an offset shared between ladders would flip
    // both.
    qmsp_ladder a = make_ladder(1000.0f, 0.0f), b = make_ladder(1000.0f, 0.0f);
    EXPECT_EQ(a.qmsp_ladder_denormal_offset, 1e-12);
    for (int n = 1; n <= 5; ++n)
    {
        qmsp_ladder_tick(&a, 0.0f);
        EXPECT_EQ(a.qmsp_ladder_denormal_offset, n % 2 ? -1e-12 : 1e-12);
    }
    EXPECT_EQ(b.qmsp_ladder_denormal_offset, 1e-12);
}

TEST_F(Pod, LadderCopyTakesCoefficientsNotPoles)
{
    qmsp_ladder from = make_ladder(3000.0f, 4.0f), to = make_ladder(100.0f, 0.0f);
    // One tick makes the target's pole nonzero, so that an accidental clear or overwrite during
    // the copy would be noticed.
    qmsp_ladder_tick(&to, 0.5f);
    const double pole = to.out1;
    qmsp_ladder_copy_coefficients(&from, &to);
    EXPECT_EQ(to.cutoff, 3000.0f);
    EXPECT_EQ(to.fb, from.fb);
    EXPECT_EQ(to.f4, from.f4);
    EXPECT_EQ(to.out1, pole);
}

// --- Biquad kernel ---------------------------------------------------------------------

namespace
{

// The Audio EQ Cookbook's nine responses in double; alpha from Q, or from the
// bandwidth in octaves when bw > 0.
std::complex<double> cookbook(int type, double f0, double q, double db, double bw, double f,
                              double fs)
{
    // A is the square root of the linear gain, because the decibels are divided by 40 and not 20:
    // 9 dB gives A = 1.679, and A * A = 2.818 is the gain at the centre of a peak.
    const double A = std::pow(10.0, db / 40.0), w0 = 2.0 * kPi * f0 / fs;
    const double c = std::cos(w0), s = std::sin(w0);
    const double alpha =
        bw > 0.0 ? s * std::sinh(std::log(2.0) / 2.0 * bw * w0 / s) : s / (2.0 * q);
    const double S = 2.0 * std::sqrt(A) * alpha;
    double b[3], a[3];
    // The numerators run in this order: low-pass, high-pass, band-pass with peak gain Q, notch,
    // peaking, all-pass, band-pass with peak gain 1, low shelf and, as the default, high shelf.
    switch (type)
    {
    case 0:
        b[0] = (1 - c) / 2, b[1] = 1 - c, b[2] = (1 - c) / 2;
        break;
    case 1:
        b[0] = (1 + c) / 2, b[1] = -1 - c, b[2] = (1 + c) / 2;
        break;
    case 2:
        b[0] = s / 2, b[1] = 0, b[2] = -s / 2;
        break;
    case 3:
        b[0] = 1, b[1] = -2 * c, b[2] = 1;
        break;
    case 4:
        b[0] = 1 + alpha * A, b[1] = -2 * c, b[2] = 1 - alpha * A;
        break;
    case 5:
        b[0] = 1 - alpha, b[1] = -2 * c, b[2] = 1 + alpha;
        break;
    case 6:
        b[0] = alpha, b[1] = 0, b[2] = -alpha;
        break;
    case 7:
        b[0] = A * ((A + 1) - (A - 1) * c + S), b[1] = 2 * A * ((A - 1) - (A + 1) * c),
        b[2] = A * ((A + 1) - (A - 1) * c - S);
        break;
    default:
        b[0] = A * ((A + 1) + (A - 1) * c + S), b[1] = -2 * A * ((A - 1) + (A + 1) * c),
        b[2] = A * ((A + 1) + (A - 1) * c - S);
        break;
    }
    // Only the peaking and shelf types have a denominator that depends on the gain; the others
    // share one, so their poles do not move with db.
    if (type == 4)
        a[0] = 1 + alpha / A, a[1] = -2 * c, a[2] = 1 - alpha / A;
    else if (type == 7)
        a[0] = (A + 1) + (A - 1) * c + S, a[1] = -2 * ((A - 1) + (A + 1) * c),
        a[2] = (A + 1) + (A - 1) * c - S;
    else if (type == 8)
        a[0] = (A + 1) - (A - 1) * c + S, a[1] = 2 * ((A - 1) - (A + 1) * c),
        a[2] = (A + 1) - (A - 1) * c - S;
    else
        a[0] = 1 + alpha, a[1] = -2 * c, a[2] = 1 - alpha;
    // The coefficients are not divided by a[0]. The quotient is unaffected, since numerator and
    // denominator carry the same scale.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / fs);
    return (b[0] + b[1] * z1 + b[2] * z1 * z1) / (a[0] + a[1] * z1 + a[2] * z1 * z1);
}

} // namespace

TEST_F(Pod, BiquadMatchesTheCookbookResponses)
{
    struct Case
    {
        int type;
        float rate, f0, q, db, bw;
    };
    // Types 0 to 8 all occur. A positive bw selects the bandwidth path, so the q of 0 in the type
    // 6 row is never used as a Q.
    constexpr Case cases[] = {
        {0, 44100.0f, 1000.0f, 0.5f, 0.0f, 0.0f}, {0, 96000.0f, 5000.0f, 8.0f, 0.0f, 0.0f},
        {1, 48000.0f, 300.0f, 2.0f, 0.0f, 0.0f},  {2, 44100.0f, 2000.0f, 3.0f, 0.0f, 0.0f},
        {3, 44100.0f, 1000.0f, 1.0f, 0.0f, 0.0f}, {4, 48000.0f, 800.0f, 1.5f, 9.0f, 0.0f},
        {5, 96000.0f, 3000.0f, 0.7f, 0.0f, 0.0f}, {6, 44100.0f, 1500.0f, 0.0f, 0.0f, 1.0f},
        {7, 44100.0f, 400.0f, 0.8f, -6.0f, 0.0f}, {8, 48000.0f, 6000.0f, 0.8f, 6.0f, 0.0f}};
    for (const Case& c : cases)
    {
        // The shared rate comes first because the biquad tunes itself from the period that is
        // current when its setters run.
        qmsp_set_global(kQmspSampleRateId, c.rate);
        qmsp_biquad bq;
        qmsp_biquad_init(&bq);
        qmsp_biquad_set(&bq, kQmspFilterTypeId, float(c.type));
        qmsp_biquad_set(&bq, kQmspGainDbId, c.db);
        if (c.bw > 0.0f)
            qmsp_biquad_set(&bq, kQmspBandwidthId, c.bw);
        else
            qmsp_biquad_set(&bq, kQmspResonanceId, c.q);
        // Frequency goes last, once type, gain and width are in place, so the coefficients it
        // computes rest on all of them.
        qmsp_biquad_set(&bq, kQmspFrequencyId, c.f0);
        for (double ratio : {0.3, 1.0, 2.5})
        {
            SCOPED_TRACE("type " + std::to_string(c.type) + ", f/f0 " + std::to_string(ratio));
            const double f = ratio * c.f0;
            const double reference = std::abs(cookbook(c.type, c.f0, c.q, c.db, c.bw, f, c.rate));
            // The settling time grows with Q and with the period of f0: Q 8 at 5000 Hz and 96000
            // gives 6144 + 1000 samples. Taking at least 1 for q keeps the wait long enough for
            // the row whose q is 0.
            const double measured = filter_measure::sine_gain(
                [&](float x) { return qmsp_biquad_tick(&bq, x); }, f, c.rate,
                int(40.0f * std::fmax(c.q, 1.0f) * c.rate / c.f0) + 1000);
            // The absolute part of the tolerance is needed at the notch's centre, where the
            // reference is practically 0 and a relative bound alone would allow nothing.
            EXPECT_NEAR(measured, reference, 2e-3 * reference + 2e-4);
            EXPECT_EQ(qmsp_biquad_output(&bq), bq.y1);
        }
    }
}

TEST_F(Pod, BiquadSettersStoreAndRecomputeAsTheyShould)
{
    qmsp_biquad bq;
    qmsp_biquad_init(&bq);
    EXPECT_EQ(qmsp_biquad_get(&bq, kQmspFrequencyId), 0.0f);

    // An unknown type keeps the coefficients of the last known one.
    const float b0 = bq.b0;
    qmsp_biquad_set(&bq, kQmspFilterTypeId, 9.0f);
    qmsp_biquad_set(&bq, kQmspFrequencyId, 3000.0f);
    EXPECT_EQ(bq.b0, b0);
    EXPECT_EQ(bq.type, 9);
    // Types that fit no integer (undefined for a plain conversion) saturate, and a NaN
    // counts as 0: the coefficients stay finite either way.
    for (float wild : {std::nanf(""), 1e30f, -INFINITY})
    {
        qmsp_biquad_set(&bq, kQmspFilterTypeId, wild);
        // The previous pass ended on 3000 Hz, so stepping through 2500 makes both calls real
        // changes of frequency.
        qmsp_biquad_set(&bq, kQmspFrequencyId, 2500.0f);
        qmsp_biquad_set(&bq, kQmspFrequencyId, 3000.0f);
        EXPECT_TRUE(std::isfinite(bq.b0));
    }
    qmsp_biquad_set(&bq, kQmspFilterTypeId, 9.0f);

    // An unknown id stores nothing but retunes to the current shared period.
    qmsp_biquad_set(&bq, kQmspFilterTypeId, 0.0f);
    const float w0 = bq.w0;
    qmsp_set_global(kQmspSampleRateId, 88200.0f);
    // Changing the rate does not touch bq by itself; the next set picks up the new period. Twice
    // the rate halves w0.
    qmsp_biquad_set(&bq, 205, 1.0f);
    EXPECT_FLOAT_EQ(bq.w0, 0.5f * w0);

    // The slope becomes the source of alpha without computing one.
    const float alpha = bq.alpha;
    qmsp_biquad_set(&bq, kQmspShelfSlopeId, 0.5f);
    // With Q as the source, going from 3000 to 6000 Hz would change alpha through sin(w0) / (2q).
    // An unchanged alpha shows that the slope has taken over as the source.
    qmsp_biquad_set(&bq, kQmspFrequencyId, 6000.0f);
    EXPECT_EQ(bq.alpha, alpha);
}

// --- Filterpod ------------------------------------------------------------------------

TEST_F(Pod, ResponseIsTheScaledSumOfBothKernels)
{
    for (float x : {0.0f, 0.5f})
        for (float cutoff : {500.0f, 3000.0f})
        {
            qmsp_filterpod pod;
            pod.set_cutoff(cutoff);
            pod.set_resonance_normalized(x);
            // The normalized resonance x reaches the two kernels by different lines. For x = 0.5
            // the biquad gets q = 10.5 and the ladder 5.1, which scales to 2.04.
            const double q = x * 20.0 + 0.5, res = 0.4 * (x * 9.2 + 0.5);
            const double tuning = ladder_reference::tuning(cutoff, 44100.0);
            for (double ratio : {0.0, 0.5, 1.0, 2.0})
            {
                SCOPED_TRACE(std::to_string(x) + " " + std::to_string(cutoff) + " " +
                             std::to_string(ratio));
                const double f = ratio * cutoff, w = 2.0 * kPi * f / 44100.0;
                const std::complex<double> ladder = ladder_reference::response(res, tuning, w);
                // The two responses are added as complex numbers before the magnitude is taken,
                // because the kernels differ in phase and their outputs partly cancel or reinforce
                // each other.
                const double reference =
                    0.707 * std::abs(cookbook(0, cutoff, q, 0.0, 0.0, f, 44100.0) + ladder);
                // Small signals keep the ladder's drive inside its clip.
                constexpr double amplitude = 0.05;
                double measured = 0.0;
                // A sine measurement has no meaning at 0 Hz, so the DC gain is read from the last
                // output after 40000 constant samples.
                if (ratio == 0.0)
                {
                    for (int n = 0; n < 40000; ++n)
                        measured = pod.process(float(amplitude)) / amplitude;
                }
                else
                {
                    // The sharper the resonance and the lower the cutoff, the longer the ringing:
                    // q = 10.5 at 500 Hz waits about 57,600 samples before the gain is measured.
                    measured = filter_measure::sine_gain(
                        [&](float in) { return pod.process(in); }, f, 44100.0,
                        int(60.0 * q * 44100.0 / cutoff) + 2000, amplitude);
                }
                EXPECT_NEAR(measured, reference, 2e-3 * reference + 1e-4);
            }
        }
}

TEST_F(Pod, ResonanceMapsOntoBothKernels)
{
    qmsp_filterpod pod;
    pod.set_cutoff(1000.0f);
    pod.set_resonance_normalized(1.0f);
    // At full resonance the ladder gets 9.2 + 0.5 = 9.7, scaled by 0.4 to 3.88, and the biquad 20
    // + 0.5 = 20.5. The cutoff reaches both kernels unchanged.
    EXPECT_FLOAT_EQ(pod.ladder.resonance, 9.7f);
    EXPECT_FLOAT_EQ(float(pod.ladder.scaled_resonance), 3.88f);
    EXPECT_FLOAT_EQ(pod.biquad.q, 20.5f);
    EXPECT_EQ(pod.ladder.cutoff, 1000.0f);
    EXPECT_EQ(pod.biquad.frequency, 1000.0f);
}

TEST_F(Pod, FirstSettersWithTheStoredValuesStillLeaveBothKernelsTuned)
{
    qmsp_filterpod pod;
    // Passing the values the pod already stores guards against a setter that returns early when
    // nothing changed; the kernels would then never have received the cutoff or the resonance
    // mapping.
    pod.set_cutoff(pod.cutoff);
    pod.set_resonance_normalized(pod.resonance);
    EXPECT_EQ(pod.ladder.cutoff, pod.cutoff);
    EXPECT_EQ(pod.biquad.frequency, pod.cutoff);
    EXPECT_FLOAT_EQ(pod.ladder.resonance, pod.resonance * 9.2f + 0.5f);
    EXPECT_FLOAT_EQ(pod.biquad.q, pod.resonance * 20.0f + 0.5f);
}

TEST_F(Pod, SampleRateGoesToTheSharedRecordAndRetunesWithoutClearing)
{
    qmsp_filterpod pod;
    pod.set_cutoff(2000.0f);
    pod.set_resonance_normalized(0.2f);
    // Fifty loud samples leave both kernels with nonzero history, which the rate change must carry
    // over bit for bit.
    for (int n = 0; n < 50; ++n)
        pod.process(0.3f);
    const double pole = pod.ladder.out4;
    const float history = pod.biquad.y1;

    pod.set_sample_rate(48000.0f);
    EXPECT_EQ(qmsp_get_global(kQmspSampleRateId), 48000.0f);
    EXPECT_EQ(pod.sample_rate, 48000.0f);
    // The period is held as a float, so the expected value takes the float reciprocal first and
    // widens it afterwards; 1.0 / 48000.0 in double would differ slightly.
    EXPECT_DOUBLE_EQ(pod.ladder.fc, 2.0 * 2000.0 * double(1.0f / 48000.0f));
    EXPECT_FLOAT_EQ(pod.biquad.w0, float(2.0 * kPi * 2000.0 / 48000.0));
    EXPECT_EQ(pod.ladder.out4, pole);
    EXPECT_EQ(pod.biquad.y1, history);

    // Other instances keep tuning their kernels from their own rate.
    qmsp_filterpod other;
    // The shared record still says 48000 from the other pod, yet this one must tune at its own
    // 44100. Setting the first pod again afterwards shows that it gets its 48000 back.
    other.set_cutoff(3000.0f);
    EXPECT_DOUBLE_EQ(other.ladder.fc, 2.0 * 3000.0 * double(1.0f / 44100.0f));
    EXPECT_FLOAT_EQ(other.biquad.w0, float(2.0 * kPi * 3000.0 / 44100.0));
    pod.set_cutoff(3000.0f);
    EXPECT_DOUBLE_EQ(pod.ladder.fc, 2.0 * 3000.0 * double(1.0f / 48000.0f));
}

TEST_F(Pod, NoStateStaysSubnormalAfterTheSignalStops)
{
    using filter_measure::subnormal;
    for (float cutoff : {40.0f, 800.0f, 9000.0f})
        for (float x : {0.0f, 0.5f, 1.0f})
        {
            SCOPED_TRACE(std::to_string(cutoff) + " " + std::to_string(x));
            qmsp_filterpod pod;
            pod.set_cutoff(cutoff);
            pod.set_resonance_normalized(x);
            // References, not copies, so the check below sees the kernels' state as it is after
            // processing.
            const qmsp_biquad& b = pod.biquad;
            const qmsp_ladder& l = pod.ladder;
            EXPECT_FALSE(filter_measure::leaves_subnormal_state(
                [&](float in) { return pod.process(in); },
                [&]
                {
                    return subnormal(b.y1) || subnormal(b.y2) || subnormal(b.x1) ||
                           subnormal(b.last_output) || subnormal(l.out4) ||
                           subnormal(l.last_output);
                }));
        }
}

// --- Paired run -------------------------------------------------------------------------

namespace
{
// Same bits, or both NaN (whose payload may follow the order of the operands).
template <class T> bool same_bits(T a, T b)
{
    // Comparing bytes also tells 0 from -0, which == would treat as equal. The second half is true
    // only when both values are NaN, as only NaN differs from itself.
    return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b);
}

// Every field the step writes, and the coefficients it reads.
void expect_same_state(const qmsp_filterpod& a, const qmsp_filterpod& b)
{
    const qmsp_ladder& la = a.ladder;
    const qmsp_ladder& lb = b.ladder;
    // The offset is compared too, sign included: a pair that made one flip too many or too few
    // would give different bits from the next sample on.
    const double ladderA[] = {la.in1,  la.in2,  la.in3,  la.in4, la.out1,
                              la.out2, la.out3, la.out4, la.fb,  la.qmsp_ladder_denormal_offset};
    const double ladderB[] = {lb.in1,  lb.in2,  lb.in3,  lb.in4, lb.out1,
                              lb.out2, lb.out3, lb.out4, lb.fb,  lb.qmsp_ladder_denormal_offset};
    for (size_t i = 0; i < std::size(ladderA); ++i)
        EXPECT_TRUE(same_bits(ladderA[i], ladderB[i])) << "ladder value " << i;
    const qmsp_biquad& ba = a.biquad;
    const qmsp_biquad& bb = b.biquad;
    const float floatsA[] = {la.last_output, ba.x1, ba.x2, ba.y1, ba.y2, ba.last_output};
    const float floatsB[] = {lb.last_output, bb.x1, bb.x2, bb.y1, bb.y2, bb.last_output};
    for (size_t i = 0; i < std::size(floatsA); ++i)
        EXPECT_TRUE(same_bits(floatsA[i], floatsB[i])) << "float value " << i;
}
} // namespace

namespace
{
// Runs of uneven lengths between which the filters are retuned apart, with a rate
// change, a reset, loud input beyond the ladder's clip, a NaN cutoff and a silence long
// enough for the biquad's history to be flushed.
struct PairedRun
{
    // May be 0: the run then changes settings without processing a sample, and the state must
    // still match.
    int32_t count;
    // Indexed by side, 0 for left and 1 for right.
    float cutoff[2], resonance[2];
    float level; // of the noise input; 0 is silence
};
// Indices into the list below. Run 5 repeats the cutoffs and resonances of the empty run 4, so the
// new rate is the only thing that changes there; run 8 resets right after the long silence. The
// NaN cutoff comes in the last run, so whatever it does to the state reaches no other.
constexpr int32_t kRateChangeRun = 5, kResetRun = 8;
std::vector<PairedRun> paired_runs()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {
        {1, {1000.0f, 1000.0f}, {0.5f, 0.5f}, 0.3f},   {13, {2000.0f, 300.0f}, {0.9f, 0.1f}, 3.0f},
        {33, {20.0f, 20000.0f}, {0.0f, 1.0f}, 1.0f},   {32, {5000.0f, 440.0f}, {0.7f, 0.3f}, 0.02f},
        {0, {6000.0f, 700.0f}, {0.2f, 0.8f}, 1.0f},    {7, {6000.0f, 700.0f}, {0.2f, 0.8f}, 1.0f},
        {2, {15000.0f, 90.0f}, {1.0f, 0.0f}, 2.0f},    {20000, {40.0f, 60.0f}, {0.0f, 0.0f}, 0.0f},
        {31, {800.0f, 12000.0f}, {0.6f, 0.95f}, 0.5f}, {64, {nan, 3000.0f}, {0.5f, 0.5f}, 0.5f},
    };
}

// Run k's settings for the filter on `side`; stage 2 of a series gets the other side's.
void apply_run(qmsp_filterpod& f, const std::vector<PairedRun>& runs, size_t k, int32_t side)
{
    // The rate and the reset come before the cutoff and resonance, so this run's settings are
    // applied at the new rate and on the cleared state.
    if (k == kRateChangeRun)
        f.set_sample_rate(48000.0f);
    if (k == kResetRun)
        f.reset();
    f.set_cutoff(runs[k].cutoff[side]);
    f.set_resonance_normalized(runs[k].resonance[side]);
}

void fill_noise(std::vector<float>& l, std::vector<float>& r, float level, uint32_t& seed)
{
    for (size_t j = 0; j < l.size(); ++j)
        for (float* x : {&l[j], &r[j]})
        {
            // The seed is passed by reference and wraps modulo 2^32, so each run continues the
            // sequence, left and right drawing in turn. The top 24 bits fit a float exactly and
            // map to [-1, 1): seed 1 becomes 1015568748, which gives about -0.527, or -0.158 at
            // level 0.3. Level 0 yields zeros of both signs.
            seed = seed * 1664525u + 1013904223u;
            *x = level * (float(seed >> 8) / 8388608.0f - 1.0f);
        }
}
} // namespace

// The engine runs a stage's left and right filterpod as one pair between two control
// ticks. Over the runs above the pair gives each filter exactly the outputs and the
// state of its own process.
TEST_F(Pod, PairedRunEqualsEachFiltersOwnStepBitForBit)
{
    qmsp_filterpod own[2], paired[2];
    const std::vector<PairedRun> runs = paired_runs();
    uint32_t seed = 1;
    for (size_t k = 0; k < runs.size(); ++k)
    {
        const PairedRun& run = runs[k];
        SCOPED_TRACE("run " + std::to_string(k));
        // Both copies of a filter get identical settings in the same order, so a later difference
        // can only come from how the samples were processed.
        for (int32_t side = 0; side < 2; ++side)
            for (qmsp_filterpod* f : {&own[side], &paired[side]})
                apply_run(*f, runs, k, side);
        std::vector<float> l(run.count), r(run.count);
        fill_noise(l, r, run.level, seed);
        std::vector<float> ownL(l), ownR(r);
        for (int32_t j = 0; j < run.count; ++j)
        {
            ownL[j] = own[0].process(ownL[j]);
            ownR[j] = own[1].process(ownR[j]);
        }
        // The pair works in place: l and r hold the noise before the call and the outputs after
        // it, which is why the separate filters were given copies.
        qmsp_filterpod_process_pair(paired[0], paired[1], l.data(), r.data(), run.count);
        for (int32_t j = 0; j < run.count; ++j)
        {
            ASSERT_TRUE(same_bits(l[j], ownL[j])) << "left sample " << j;
            ASSERT_TRUE(same_bits(r[j], ownR[j])) << "right sample " << j;
        }
        // State is checked after each run and not just at the end, so a mismatch is reported with
        // the run that caused it.
        expect_same_state(paired[0], own[0]);
        expect_same_state(paired[1], own[1]);
        // The long silence went through the flush: the history is exactly 0.
        if (run.level == 0.0f)
        {
            // Checking one filter is enough for its pair as well, since the comparison above has
            // already shown their histories to be the same.
            EXPECT_EQ(own[0].biquad.y1, 0.0f);
        }
    }
}

// Two stages in series, as the engine's "Series" routing runs them: the first pair's
// outputs pass to the second in registers. Each of the four filters gets exactly the
// outputs and the state of its own process in the plain chain.
TEST_F(Pod, PairsInSeriesEqualEachFiltersOwnStepBitForBit)
{
    qmsp_filterpod own[4], paired[4]; // first stage left, right; second stage left, right
    const std::vector<PairedRun> runs = paired_runs();
    uint32_t seed = 7;
    for (size_t k = 0; k < runs.size(); ++k)
    {
        const PairedRun& run = runs[k];
        SCOPED_TRACE("run " + std::to_string(k));
        // Filters 0 and 1 take the settings of their own side. In the second stage 3 - i swaps
        // them: filter 2, on the left, gets side 1, and filter 3 gets side 0, so the stages in a
        // chain are tuned apart.
        for (int32_t i = 0; i < 4; ++i)
            for (qmsp_filterpod* f : {&own[i], &paired[i]})
                apply_run(*f, runs, k, i < 2 ? i : 3 - i);
        std::vector<float> l(run.count), r(run.count);
        fill_noise(l, r, run.level, seed);
        std::vector<float> ownL(l), ownR(r);
        for (int32_t j = 0; j < run.count; ++j)
        {
            ownL[j] = own[2].process(own[0].process(ownL[j]));
            ownR[j] = own[3].process(own[1].process(ownR[j]));
        }
        {
            // The pairs are built after the run's settings have been applied and last for this run
            // only. Both must be stored before the filters' fields are compared or retuned for the
            // next run.
            qmsp_filterpod_pair first(paired[0], paired[1]), second(paired[2], paired[3]);
            for (int32_t j = 0; j < run.count; ++j)
                first.process_into(second, l[j], r[j]);
            first.store();
            second.store();
        }
        for (int32_t j = 0; j < run.count; ++j)
        {
            ASSERT_TRUE(same_bits(l[j], ownL[j])) << "left sample " << j;
            ASSERT_TRUE(same_bits(r[j], ownR[j])) << "right sample " << j;
        }
        for (int32_t i = 0; i < 4; ++i)
            expect_same_state(paired[i], own[i]);
    }
}
