/*
 * Tests two state-variable filters: a single-pass one and an oversampled one that adds a soft
 * clip, a morph blend and an enable switch. Parameters go in by id and are turned into a tuning
 * factor f and a damping, which the ticks then use to update the low and band state. The tests
 * read those fields directly and also measure the sound, through impulse responses, settled values
 * and long runs at high resonance. A filter must be initialised before it is set or ticked.
 */
#include "qmsp_svf.h"

#include "measured_response.h"
#include "process_rate_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class Svf : public AtDefaultSampleRate
{
};

// Chamberlin tuning f = 2 sin(pi Fc / Fs) solved for Fc at the given rate.
double chamberlin_centre(double f, double rate)
{
    // Inverts the tuning: with Fc = 1000 and a rate of 44100, f is about 0.1424 and asin(f / 2)
    // leads back to 1000.
    return std::asin(f / 2.0) * rate / measured::kPi;
}

} // namespace

TEST_F(Svf, OutputsAtDcAndTheBandPeak)
{
    qmsp_svf s;
    qmsp_svf_init(&s);
    qmsp_svf_set(&s, kQmspFrequencyId, 2000.0f);
    qmsp_svf_set(&s, kQmspResonanceId, 4.0f);
    float y = 0.0f;
    for (int n = 0; n < 20000; ++n)
        y = qmsp_svf_tick(&s, 1.0f);
    // A constant input passes through the low and notch outputs at full level, while high and band
    // must drain to 0.
    EXPECT_NEAR(y, 1.0f, 1e-6f);
    EXPECT_NEAR(s.high, 0.0, 1e-6);
    EXPECT_NEAR(s.band, 0.0, 1e-6);
    EXPECT_NEAR(s.notch, 1.0, 1e-6);

    // The single-pass filter uses the double-sampled tuning: its band peak sits
    // at half the set frequency.
    qmsp_svf_clear(&s);
    // Mode 2 selects the band output. The impulse response has to start from the cleared state, or
    // the settled constant would be mixed into it.
    qmsp_svf_set(&s, kQmspFilterTypeId, 2.0f);
    const auto h = measured::impulse_response([&](float x) { return qmsp_svf_tick(&s, x); }, 40000);
    EXPECT_NEAR(measured::peak_frequency(h, 44100.0, 200.0, 3000.0),
                chamberlin_centre(s.f, 44100.0), 10.0);
    EXPECT_NEAR(chamberlin_centre(s.f, 44100.0), 1000.0, 1.0);
}

TEST_F(Svf, TuningIsCappedAndUnknownModesOutputZero)
{
    qmsp_svf s;
    qmsp_svf_init(&s);
    // The divisor 88200 is twice the sample rate of 44100, the double-sampled tuning.
    EXPECT_DOUBLE_EQ(s.f, 2.0 * std::sin(measured::kPi * 1000.0 / 88200.0));
    EXPECT_EQ(s.damping, 2.0);
    qmsp_svf_set(&s, kQmspFrequencyId, 20000.0f);
    // Uncapped, 20000 Hz would give 2 sin(pi * 20000 / 88200), about 1.31. The cap of 0.25 is
    // reached near 3519 Hz at this rate, so higher settings all tune alike.
    EXPECT_EQ(s.f, 0.25);
    qmsp_svf_set(&s, kQmspResonanceId, 1.5f);
    // The damping is 1 / (resonance + 0.5): 2 at the initial resonance of 0 and 0.5 at 1.5.
    EXPECT_EQ(s.damping, 0.5);

    const float last = qmsp_svf_tick(&s, 0.5f);
    qmsp_svf_set(&s, kQmspFilterTypeId, 7.0f);
    EXPECT_EQ(qmsp_svf_tick(&s, 0.5f), 0.0f);
    // An unknown mode returns 0 from the tick but leaves the stored output at its previous value,
    // so the two differ here.
    EXPECT_EQ(qmsp_svf_output(&s), last);
}

// A negative resonance counts as 0: no division by zero at -0.5 and no negative
// damping below it.
TEST_F(Svf, NegativeResonanceDampsLikeZero)
{
    // Taken as they are, -0.5 would make the divisor 0 and -3 would give a damping of -0.4, which
    // feeds energy in.
    for (float resonance : {-0.5f, -3.0f})
    {
        SCOPED_TRACE(resonance);
        qmsp_svf s;
        qmsp_svf_init(&s);
        qmsp_svf_set(&s, kQmspResonanceId, resonance);
        // The getter returns the value as it was set; only the damping treats it as 0.
        EXPECT_EQ(qmsp_svf_get(&s, kQmspResonanceId), resonance);
        EXPECT_EQ(s.damping, 2.0);
        float y = 0.0f;
        for (int n = 0; n < 20000; ++n)
            y = qmsp_svf_tick(&s, n % 50 < 25 ? 1.0f : -1.0f);
        // Checking the last sample is enough: a recursion that grew for 20000 steps would be far
        // beyond 2 or NaN, and NaN fails the comparison as well.
        EXPECT_LT(std::fabs(y), 2.0f);
    }
}

TEST_F(Svf, IdsAndClear)
{
    qmsp_svf s;
    qmsp_svf_init(&s);
    qmsp_svf_set(&s, kQmspFrequencyId, 300.0f);
    qmsp_svf_set(&s, kQmspResonanceId, 0.7f);
    // The mode is truncated to an integer, so 3.9 selects 3.
    qmsp_svf_set(&s, kQmspFilterTypeId, 3.9f);
    EXPECT_EQ(qmsp_svf_get(&s, kQmspFrequencyId), 300.0f);
    EXPECT_EQ(qmsp_svf_get(&s, kQmspResonanceId), 0.7f);
    EXPECT_EQ(qmsp_svf_get(&s, kQmspFilterTypeId), 3.0f);
    for (int id : {kQmspMorphId, kQmspFrequencyId - 1, kQmspFilterTypeId + 1, kQmspEnableId})
    {
        SCOPED_TRACE(id);
        qmsp_svf_set(&s, id, 9.0f);
        EXPECT_EQ(qmsp_svf_get(&s, id), 0.0f);
        EXPECT_EQ(s.frequency, 300.0f);
        EXPECT_EQ(s.mode, 3);
    }
    qmsp_svf_tick(&s, 1.0f);
    qmsp_svf_clear(&s);
    EXPECT_EQ(qmsp_svf_output(&s), 0.0f);
    EXPECT_EQ(qmsp_svf_tick(&s, 0.0f), 0.0f);
    qmsp_svf_destroy(&s);
}

TEST_F(Svf, OversampledBandPeakMeetsItsFrequencyAndRisesWithResonance)
{
    double last_peak = 0.0;
    for (float resonance : {0.0f, 5.0f, 9.0f})
    {
        SCOPED_TRACE(resonance);
        qmsp_svf_oversampled s;
        qmsp_svf_oversampled_init(&s);
        qmsp_svf_oversampled_set(&s, kQmspFrequencyId, 1500.0f);
        qmsp_svf_oversampled_set(&s, kQmspResonanceId, resonance);
        qmsp_svf_oversampled_set(&s, kQmspFilterTypeId, 2.0f);
        // A small impulse keeps the output's soft clip linear.
        const auto h = measured::impulse_response(
            [&](float x) { return qmsp_svf_oversampled_tick(&s, x); }, 40000, 1e-4f);
        // At resonance 0 the damping is 2 and the band response is a broad hump, so the peak is
        // located only for 5 and 9, where the damping is about 0.32 and 0.05.
        if (resonance > 0.0f)
        {
            EXPECT_NEAR(measured::peak_frequency(h, 44100.0, 500.0, 3000.0), 1500.0, 20.0);
        }
        const double peak = measured::magnitude(h, 1500.0, 44100.0);
        // Less damping must mean more gain at the centre, so each peak has to exceed the one
        // before.
        EXPECT_GT(peak, last_peak);
        last_peak = peak;
    }
}

TEST_F(Svf, OversampledSoftClipsItsOutput)
{
    qmsp_svf_oversampled s;
    qmsp_svf_oversampled_init(&s);
    qmsp_svf_oversampled_set(&s, kQmspResonanceId, 9.9f);
    float largest = 0.0f;
    for (int n = 0; n < 20000; ++n)
        largest =
            std::fmax(largest, std::fabs(qmsp_svf_oversampled_tick(&s, n % 29 < 15 ? 5.f : -5.f)));
    // y / (1 + 0.28 y^2) never exceeds 1 / (2 sqrt 0.28).
    EXPECT_LE(largest, 1.0f / (2.0f * std::sqrt(0.28f)) + 1e-6f);
    // The limit is about 0.945. Coming above 0.9 shows that the signal really reached the clip,
    // without which the upper bound would prove little.
    EXPECT_GT(largest, 0.9f);
}

// 2 (1 - (resonance / 10)^0.25) turns negative above 10: the damping is held at
// 0 there, so the recursion stays at the edge of self-oscillation instead of
// growing until its state is infinite and NaN for good.
TEST_F(Svf, OversampledResonanceAboveTenDoesNotRunAway)
{
    for (float resonance : {10.0f, 20.0f, 1e6f})
    {
        SCOPED_TRACE(resonance);
        qmsp_svf_oversampled s;
        qmsp_svf_oversampled_init(&s);
        qmsp_svf_oversampled_set(&s, kQmspResonanceId, resonance);
        // The formula gives exactly 0 at 10 and about -0.38 at 20, which is where the hold takes
        // effect.
        EXPECT_EQ(s.damping, 0.0);
        for (int n = 0; n < 20000; ++n)
        {
            const float x = n % 50 < 25 ? 1.0f : -1.0f;
            ASSERT_TRUE(std::isfinite(qmsp_svf_oversampled_tick(&s, x))) << n;
            ASSERT_TRUE(std::isfinite(qmsp_svf_oversampled_tick_morph(&s, x))) << n;
        }
        // The soft clip keeps the output small however large its input is, so the state is checked
        // for itself.
        EXPECT_TRUE(std::isfinite(s.low) && std::isfinite(s.band)) << s.low << " " << s.band;
    }
}

TEST_F(Svf, OversampledDisabledReturnsZeroButFlipsItsOffset)
{
    qmsp_svf_oversampled s;
    qmsp_svf_oversampled_init(&s);
    EXPECT_TRUE(s.enabled);
    qmsp_svf_oversampled_tick(&s, 0.3f);
    qmsp_svf_oversampled_set(&s, kQmspEnableId, 0.0f);
    EXPECT_FALSE(s.enabled);
    const qmsp_svf_oversampled before = s;
    // The offset is kept outside the filter struct, so the copy in before does not hold it. It
    // must be read ahead of the next tick, which flips its sign even while the filter is disabled.
    const float offset = qmsp_svf_oversampled_offsets::mode_tick;
    EXPECT_EQ(std::fabs(offset), 1e-15f);
    EXPECT_EQ(qmsp_svf_oversampled_tick(&s, 1.0f), 0.0f);
    EXPECT_EQ(float(qmsp_svf_oversampled_offsets::mode_tick), -offset);
    EXPECT_EQ(s.low, before.low);
    EXPECT_EQ(s.band, before.band);
    EXPECT_EQ(qmsp_svf_oversampled_output(&s), before.output);
    // The morph tick ignores the switch.
    EXPECT_NE(qmsp_svf_oversampled_tick_morph(&s, 1.0f), 0.0f);
    // 0.5 switches the filter on, so the value is not truncated to an integer first.
    qmsp_svf_oversampled_set(&s, kQmspEnableId, 0.5f);
    EXPECT_TRUE(s.enabled);
}

struct MorphCase
{
    float morph, low, band, high, notch;
};
// The weights follow the position 3 * morph along notch, low, band, high, blending the two
// neighbours. A morph of 0.25 lies at 0.75, giving 0.75 low and 0.25 notch; 0.5 lies at 1.5,
// halfway between low and band. Each row sums to 1.
constexpr MorphCase kMorphCases[] = {
    {0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
    {0.5f, 0.5f, 0.5f, 0.0f, 0.0f},
    {1.0f, 0.0f, 0.0f, 1.0f, 0.0f},
    {0.25f, 0.75f, 0.0f, 0.0f, 0.25f},
};

TEST_F(Svf, MorphBlendsNotchLowBandHigh)
{
    for (const auto& c : kMorphCases)
    {
        SCOPED_TRACE(c.morph);
        // All five filters keep the same initial tuning and damping and get the same input, so
        // their states stay in step and only the output choice differs. The low filter stays in
        // its initial mode.
        qmsp_svf_oversampled morphing, low, band, high, notch;
        for (auto* s : {&morphing, &low, &band, &high, &notch})
            qmsp_svf_oversampled_init(s);
        qmsp_svf_oversampled_set(&morphing, kQmspMorphId, c.morph);
        EXPECT_FLOAT_EQ(morphing.low_weight, c.low);
        EXPECT_FLOAT_EQ(morphing.band_weight, c.band);
        EXPECT_FLOAT_EQ(morphing.high_weight, c.high);
        EXPECT_FLOAT_EQ(morphing.notch_weight, c.notch);
        qmsp_svf_oversampled_set(&band, kQmspFilterTypeId, 2.0f);
        qmsp_svf_oversampled_set(&high, kQmspFilterTypeId, 1.0f);
        qmsp_svf_oversampled_set(&notch, kQmspFilterTypeId, 3.0f);
        // At small levels the clip is transparent, so the blend of the mode
        // outputs is the morph output.
        for (int n = 0; n < 300; ++n)
        {
            // At a level of 1e-3 the clip changes the output by roughly 0.28 * 1e-9, well inside
            // the tolerance of 1e-8.
            const float x = 1e-3f * std::sin(0.05f * n);
            const double mix = c.low * qmsp_svf_oversampled_tick(&low, x) +
                               c.band * qmsp_svf_oversampled_tick(&band, x) +
                               c.high * qmsp_svf_oversampled_tick(&high, x) +
                               c.notch * qmsp_svf_oversampled_tick(&notch, x);
            ASSERT_NEAR(qmsp_svf_oversampled_tick_morph(&morphing, x), mix, 1e-8) << n;
        }
    }
}

TEST_F(Svf, OversampledIdsDampingAndUpdate)
{
    qmsp_svf_oversampled s;
    qmsp_svf_oversampled_init(&s);
    EXPECT_EQ(s.damping, 2.0);
    qmsp_svf_oversampled_set(&s, kQmspResonanceId, 5.0f);
    EXPECT_DOUBLE_EQ(s.damping, 2.0 * (1.0 - std::pow(0.5, 0.25)));
    EXPECT_EQ(qmsp_svf_oversampled_get(&s, kQmspResonanceId), 5.0f);

    // Morph and mode leave the damping alone; unknown ids recompute it.
    s.damping = 0.123;
    // The planted 0.123 is a value no setting here produces, so it shows whether a call recomputed
    // the damping.
    qmsp_svf_oversampled_set(&s, kQmspMorphId, 0.3f);
    qmsp_svf_oversampled_set(&s, kQmspFilterTypeId, 4.0f);
    EXPECT_EQ(s.damping, 0.123);
    EXPECT_EQ(qmsp_svf_oversampled_get(&s, kQmspFilterTypeId), 4.0f);
    for (int id : {kQmspMorphId + 1, kQmspEnableId + 1, 0})
    {
        SCOPED_TRACE(id);
        s.damping = 0.123;
        qmsp_svf_oversampled_set(&s, id, 1.0f);
        EXPECT_DOUBLE_EQ(s.damping, 2.0 * (1.0 - std::pow(0.5, 0.25)));
        EXPECT_EQ(qmsp_svf_oversampled_get(&s, id), 0.0f);
    }
    // The morph was set to 0.3 above, but it cannot be read back.
    EXPECT_EQ(qmsp_svf_oversampled_get(&s, kQmspMorphId), 0.0f);

    // A negative resonance has no fourth root; the damping falls back to the
    // other terms instead of turning into NaN.
    qmsp_svf_oversampled_set(&s, kQmspResonanceId, -1.0f);
    EXPECT_EQ(s.damping, 2.0);

    qmsp_svf_oversampled_set(&s, kQmspFrequencyId, 1000.0f);
    // The rate is global and the filter holds a derived f, so update has to follow a rate change.
    // It uses the stored 1000 Hz and twice the new rate, which gives about 0.0327.
    qmsp_set_global(kQmspSampleRateId, 96000.0f);
    qmsp_svf_oversampled_update(&s);
    EXPECT_DOUBLE_EQ(s.f, 2.0 * std::sin(measured::kPi * 1000.0 / 192000.0));

    // Puts something into the state, so that the clear has work to do.
    qmsp_svf_oversampled_tick(&s, 1.0f);
    qmsp_svf_oversampled_clear(&s);
    EXPECT_EQ(s.low, 0.0);
    EXPECT_EQ(s.band, 0.0);
    EXPECT_EQ(qmsp_svf_oversampled_output(&s), 0.0f);
    qmsp_svf_oversampled_destroy(&s);
}
