/*
 * Checks the resonator from outside, by its impulse response and its settled output, and from
 * inside, by its stored settings and coefficients. Every test initialises a resonator, sets
 * parameters by id and ticks it one sample at a time. The sample rate is a global setting, so the
 * peak test changes it before it initialises and tunes the resonator.
 */
#include "qmsp_resonator.h"

#include "measured_response.h"
#include "process_rate_fixture.h"

#include <gtest/gtest.h>

namespace
{

class Resonator : public AtDefaultSampleRate
{
};

struct PeakCase
{
    float rate, hz, q;
};
constexpr PeakCase kPeakCases[] = {
    {44100.0f, 1000.0f, 10.0f},
    {48000.0f, 440.0f, 30.0f},
    {96000.0f, 5000.0f, 8.0f},
};

} // namespace

// Poles at e^(-w / 2Q) and angle w: the response peaks at the set frequency.
TEST_F(Resonator, PeaksAtItsFrequency)
{
    for (const auto& c : kPeakCases)
    {
        SCOPED_TRACE(c.hz);
        qmsp_set_global(kQmspSampleRateId, c.rate);
        qmsp_resonator r;
        qmsp_resonator_init(&r);
        qmsp_resonator_set(&r, kQmspFrequencyId, c.hz);
        qmsp_resonator_set(&r, kQmspResonanceId, c.q);
        const auto h =
            measured::impulse_response([&](float x) { return qmsp_resonator_tick(&r, x); }, 40000);
        // The search runs from half to one and a half times the set frequency, 500 to 1500 Hz for
        // 1000 Hz, and the peak may miss by 1%, there 10 Hz.
        const double peak = measured::peak_frequency(h, c.rate, 0.5 * c.hz, 1.5 * c.hz);
        EXPECT_NEAR(peak, c.hz, 0.01 * c.hz);
        EXPECT_NEAR(measured::magnitude(h, 0.0, c.rate), 1.0, 1e-4);
        qmsp_resonator_destroy(&r);
    }
}

TEST_F(Resonator, SettlesAtOneForAConstantInput)
{
    for (float q : {0.0f, 0.001f, 0.5f, 4.0f})
    {
        SCOPED_TRACE(q);
        qmsp_resonator r;
        qmsp_resonator_init(&r);
        qmsp_resonator_set(&r, kQmspResonanceId, q);
        // The resonance is floored at 0.001, so 0 gives -1000 instead of a division by zero; 0.5
        // gives -2 and 4 gives -0.25.
        EXPECT_EQ(r.d, q <= 0.001f ? -1000.0 : -1.0 / q);
        float y = 0.0f;
        for (int n = 0; n < 20000; ++n)
            y = qmsp_resonator_tick(&r, 1.0f);
        EXPECT_NEAR(y, 1.0f, 1e-5f);
    }
}

TEST_F(Resonator, IdsAndClear)
{
    qmsp_resonator r;
    qmsp_resonator_init(&r);
    EXPECT_EQ(qmsp_resonator_get(&r, kQmspFrequencyId), 1000.0f);
    EXPECT_EQ(qmsp_resonator_get(&r, kQmspResonanceId), 1.0f);
    EXPECT_DOUBLE_EQ(r.w, 2.0 * measured::kPi * 1000.0 / 44100.0);
    qmsp_resonator_set(&r, kQmspFrequencyId, 2000.0f);
    qmsp_resonator_set(&r, kQmspResonanceId, 3.0f);
    EXPECT_EQ(qmsp_resonator_get(&r, kQmspFrequencyId), 2000.0f);
    EXPECT_EQ(qmsp_resonator_get(&r, kQmspResonanceId), 3.0f);
    for (int id : {kQmspFrequencyId - 1, kQmspResonanceId + 1, kQmspFilterTypeId, 0})
    {
        SCOPED_TRACE(id);
        // Setting an id the resonator does not handle must leave both the settings and the derived
        // coefficients as they were.
        const qmsp_resonator before = r;
        qmsp_resonator_set(&r, id, 5.0f);
        EXPECT_EQ(r.frequency, before.frequency);
        EXPECT_EQ(r.q, before.q);
        EXPECT_EQ(r.b1, before.b1);
        EXPECT_EQ(r.b2, before.b2);
        EXPECT_EQ(qmsp_resonator_get(&r, id), 0.0f);
    }
    qmsp_resonator_tick(&r, 1.0f);
    qmsp_resonator_clear(&r);
    EXPECT_EQ(r.output, 0.0f);
    // Silence in and exact zero out: the clear removed the feedback history too, not just the last
    // output.
    EXPECT_EQ(qmsp_resonator_tick(&r, 0.0f), 0.0f);
}
