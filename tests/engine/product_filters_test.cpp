#include "CVeltrane_filter_4PBPF.h"
#include "CVeltrane_filter_914.h"
#include "CVeltrane_filter_vca.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Drives a filter and a reference with the same signal; the ratio of their outputs
// must be the given gain (quoted to 4 or 5 digits) at every sample.
template <class Filter, class Reference>
void expect_scaled_copy(Filter& filter, Reference& reference, float gain)
{
    for (int i = 0; i < 2000; ++i)
    {
        const float x = std::sin(0.37f * i) * 0.5f + std::sin(0.011f * i) * 0.3f;
        const float expected = reference.process(x) * gain;
        ASSERT_NEAR(filter.process(x), expected, 1e-4f * std::fabs(expected) + 1e-9f)
            << "sample " << i;
    }
}

struct GainCase
{
    float resonance;
    float peakGain; // total output gain over the plain 0 dB band-pass
};
} // namespace

TEST(VeltraneFilterVCA, GainRunsLinearlyOverTheRange)
{
    CVeltrane_filter_vca vca;
    vca.set_range(20.0f, 20000.0f);
    vca.set_cutoff(20.0f);
    EXPECT_EQ(vca.gain, 0.0f);
    vca.set_cutoff(2000.0f);
    EXPECT_NEAR(vca.gain, 0.0991f, 1e-4f);
    vca.set_cutoff(20000.0f);
    EXPECT_NEAR(vca.gain, 1.0f, 1e-6f);
}

TEST(VeltraneFilterVCA, GainGlidesOncePerSample)
{
    CVeltrane_filter_vca vca;
    vca.set_cutoff(20000.0f);
    // The 0.005 s smoother at 44.1 kHz: the remaining distance shrinks by
    // 0.99547511 each sample, so a constant 1 approaches 1 from below.
    float previous = 0.0f;
    for (int n = 1; n <= 2000; ++n)
    {
        const float y = vca.process(1.0f);
        ASSERT_NEAR(y, 1.0 - std::pow(0.99547511, n), 2e-5) << "sample " << n;
        ASSERT_GT(y, previous);
        ASSERT_LT(y, 1.0f);
        previous = y;
    }

    vca.set_cutoff(20.0f);
    for (int n = 1; n <= 2000; ++n)
    {
        const float y = vca.process(1.0f);
        ASSERT_GE(y, 0.0f) << "never overshoots";
        ASSERT_LT(y, previous);
        previous = y;
    }
    EXPECT_LT(previous, 1e-3f);
}

TEST(VeltraneFilterVCA, ResonanceHasNoEffect)
{
    CVeltrane_filter_vca a, b;
    a.set_cutoff(5000.0f);
    b.set_cutoff(5000.0f);
    b.set_resonance_normalized(1.0f);
    for (int i = 0; i < 500; ++i)
    {
        const float x = std::sin(0.1f * i);
        ASSERT_EQ(a.process(x), b.process(x));
    }
}

// The product's band-pass against the library's plain band-pass of the same tuning.
template <class Filter, class PlainBandPass, size_t N>
void expect_compensation(float hz, const GainCase (&cases)[N])
{
    for (const GainCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "resonance " << c.resonance);
        Filter filter;
        PlainBandPass plain;
        for (qmsp_filter* f : {(qmsp_filter*)&filter, (qmsp_filter*)&plain})
        {
            f->set_cutoff(hz);
            f->set_resonance_normalized(c.resonance);
        }
        expect_scaled_copy(filter, plain, c.peakGain);
    }
}

TEST(VeltraneFilter914, ScalesTheBandPassByBothCompensations)
{
    constexpr GainCase kCases[] = {{0.0f, 4.112f}, {0.5f, 6.326f}, {1.0f, 15.351f}};
    expect_compensation<CVeltrane_filter_914, qmsp_filter_moog_bandpass>(1200.0f, kCases);
}

TEST(VeltraneFilter4PBPF, ScalesTheBandPassByBothCompensations)
{
    constexpr GainCase kCases[] = {{0.0f, 1.24f}, {0.5f, 3.875f}, {1.0f, 7.907f}};
    expect_compensation<CVeltrane_filter_4PBPF, qmsp_filter_rbj_band_pass>(800.0f, kCases);
}

TEST(VeltraneFilter4PBPF, PeakGainAtTheCentreFrequency)
{
    // Measured steady-state sine gain at the centre: the band-pass's 0 dB peak
    // times the two compensations, 1.24 at resonance 0.
    CVeltrane_filter_4PBPF filter;
    filter.set_cutoff(1000.0f);
    filter.set_resonance_normalized(0.0f);
    const double w = 2.0 * M_PI * 1000.0 / 44100.0;
    double peak = 0.0;
    for (int i = 0; i < 44100; ++i)
    {
        const float y = filter.process((float)std::sin(w * i));
        if (i > 22050)
            peak = std::fmax(peak, std::fabs(y));
    }
    EXPECT_NEAR(peak, 1.24, 1e-3);
}
