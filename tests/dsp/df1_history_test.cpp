// A direct-form-I section whose coefficients change carries its history over as the
// state of the trapezoidal state-variable filter with the same poles. The reference
// here is that filter itself, written out from its published equations (Simper,
// "Linear Trapezoidal Integrated SVF"; Zavalishin, "The Art of VA Filter Design"):
// driven through the same hops of cutoff and resonance, every section must give its
// outputs. A section that kept its history as it was would part from it at the first
// hop and, with hops in step with its ringing, grow without bound.
#include "qmsp_biquad.h"
#include "qmsp_df1_history.h"
#include "qmsp_filter_moog.h"
#include "qmsp_filter_rbj.h"
#include "qmsp_kernel.h"

#include "../peak_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace
{
constexpr double kRate = 48000.0;

// The trapezoidal state-variable filter: band and low outputs of one sample.
struct ReferenceSvf
{
    double ic1 = 0.0, ic2 = 0.0;
    void step(double g, double k, double x, double& band, double& low)
    {
        const double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        band = v1;
        low = v2;
    }
};

enum class Response
{
    kLowPass,
    kHighPass,
    kBandPass, // 0 dB peak: k times the band output
    kNotch,
};

double response(Response r, double x, double k, double band, double low)
{
    switch (r)
    {
    case Response::kLowPass:
        return low;
    case Response::kHighPass:
        return x - k * band - low;
    case Response::kBandPass:
        return k * band;
    case Response::kNotch:
        return x - k * band;
    }
    return 0.0;
}

// One section under test: tune(hz, resonance) sets it and returns the reference's
// g and k for its stored w0 and resonance; step runs one sample.
struct Section
{
    std::function<void(float hz, float resonance, double& g, double& k)> tune;
    std::function<float(float x)> step;
};

struct Case
{
    const char* name;
    Response response;
    float lowestResonance, highestResonance;
    Section (*make)();
};

// The cookbook classes' alpha = sin w0 sinh(1 / 2Q) is the bilinear image of
// s^2 + k s + 1 with k = 2 sinh(1 / 2Q).
template <class Filter> Section rbj_section()
{
    auto f = std::make_shared<Filter>();
    f->set_sample_rate(float(kRate));
    return {[f](float hz, float q, double& g, double& k)
            {
                f->set_cutoff(hz);
                f->set_resonance(q);
                g = std::tan(0.5 * double(f->w0));
                k = 2.0 * std::sinh(1.0 / (2.0 * double(q)));
            },
            [f](float x) { return f->process(x); }};
}

Section moog_band_pass_section()
{
    auto f = std::make_shared<qmsp_filter_moog_bandpass>();
    f->set_sample_rate(float(kRate));
    return {[f](float hz, float r, double& g, double& k)
            {
                f->set_cutoff(hz);
                f->set_resonance(r);
                g = std::tan(0.5 * double(f->w0));
                // alpha = sin w0 / ((r + 0.01) / 0.01): k = 2 alpha / sin w0.
                k = 2.0 / ((double(r) + 0.01) / 0.01);
            },
            [f](float x) { return f->process(x); }};
}

Section kernel_low_pass_section()
{
    auto b = std::make_shared<qmsp_biquad>();
    const qmsp_rate_scope rate{float(kRate)};
    qmsp_biquad_init(b.get());
    return {[b](float hz, float q, double& g, double& k)
            {
                const qmsp_rate_scope rate{float(kRate)};
                qmsp_biquad_set(b.get(), kQmspFrequencyId, hz);
                qmsp_biquad_set(b.get(), kQmspResonanceId, q);
                g = std::tan(0.5 * double(b->w0));
                k = 1.0 / double(q); // the cookbook's alpha = sin w0 / 2Q
            },
            [b](float x) { return qmsp_biquad_tick(b.get(), x); }};
}

const Case kCases[] = {
    {"rbj low-pass", Response::kLowPass, 1.0f, 11.0f, &rbj_section<qmsp_filter_rbj_low_pass>},
    {"rbj high-pass", Response::kHighPass, 1.0f, 11.0f, &rbj_section<qmsp_filter_rbj_high_pass>},
    {"rbj band-pass", Response::kBandPass, 1.0f, 8.0f, &rbj_section<qmsp_filter_rbj_band_pass>},
    // Q from 0.2 on: real poles, and a denominator whose a2 passes through 0.
    {"rbj notch", Response::kNotch, 0.2f, 4.2f, &rbj_section<qmsp_filter_rbj_notch>},
    {"moog band-pass", Response::kBandPass, 0.05f, 0.95f, &moog_band_pass_section},
    {"biquad kernel low-pass", Response::kLowPass, 0.5f, 20.5f, &kernel_low_pass_section},
};

class Df1History : public testing::TestWithParam<Case>
{
};

TEST_P(Df1History, HoppingCutoffAndResonanceFollowTheStateVariableFilter)
{
    const Case& c = GetParam();
    Section section = c.make();
    ReferenceSvf reference;
    uint32_t seed = 17;
    double g = 0.0, k = 0.0, largest = 0.0, worst = 0.0;
    // Hops every control period between 200 Hz and 12 kHz, and across the whole
    // resonance range; below 200 Hz a float section's own rounding moves its poles
    // too far from the exact ones for a sample-by-sample comparison.
    for (int32_t n = 0; n < 48000; ++n)
    {
        if (n % 32 == 0)
        {
            const float hz = float(200.0 * std::pow(60.0, uniform(seed)));
            const float resonance =
                float(c.lowestResonance + (c.highestResonance - c.lowestResonance) * uniform(seed));
            section.tune(hz, resonance, g, k);
        }
        const float x = float(2.0 * uniform(seed) - 1.0);
        double band, low;
        reference.step(g, k, x, band, low);
        const double expected = response(c.response, x, k, band, low);
        largest = larger(largest, std::fabs(expected));
        worst = larger(worst, std::fabs(double(section.step(x)) - expected));
    }
    EXPECT_GT(largest, 0.5);
    EXPECT_LT(worst, 1e-3 * largest);
}

INSTANTIATE_TEST_SUITE_P(Sections, Df1History, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info)
                         {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum((unsigned char)ch))
                                     ch = '_';
                             return name;
                         });

TEST(Df1HistoryCarry, KeepsTheHistoryWhereThereIsNothingToCarry)
{
    const qmsp_df1_coefficients low = {0.01f, 0.02f, 0.01f, -1.9f, 0.92f};
    const qmsp_df1_coefficients high = {0.2f, 0.4f, 0.2f, -0.6f, 0.4f};
    struct Carry
    {
        const char* what;
        qmsp_df1_coefficients from, to;
        float history[4];
    };
    const Carry carries[] = {
        {"unchanged coefficients", low, low, {0.3f, -0.2f, 0.7f, 0.65f}},
        {"an empty history", low, high, {0.0f, 0.0f, 0.0f, 0.0f}},
        // A pass-through's history contributes nothing: there is no state to keep.
        {"from a pass-through", {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}, high, {0.3f, -0.2f, 0.7f, 0.65f}},
        // Poles on or outside the unit circle have no state-variable counterpart.
        {"from unstable poles",
         {0.01f, 0.02f, 0.01f, -2.0f, 1.0f},
         high,
         {0.3f, -0.2f, 0.7f, 0.6f}},
        {"to unstable poles", low, {0.01f, 0.02f, 0.01f, 0.5f, -1.2f}, {0.3f, -0.2f, 0.7f, 0.6f}},
    };
    for (const Carry& c : carries)
    {
        SCOPED_TRACE(c.what);
        float x1 = c.history[0], x2 = c.history[1], y1 = c.history[2], y2 = c.history[3];
        qmsp_df1_carry_history(c.from, c.to, x1, x2, y1, y2);
        EXPECT_EQ(x1, c.history[0]);
        EXPECT_EQ(x2, c.history[1]);
        EXPECT_EQ(y1, c.history[2]);
        EXPECT_EQ(y2, c.history[3]);
    }
}

// A history near the top of the float range, re-expressed for other poles, may need
// values beyond it: it then stays as it was rather than turning infinite.
TEST(Df1HistoryCarry, NeverLeavesTheFloatRange)
{
    const qmsp_df1_coefficients sections[] = {
        {1e-6f, 2e-6f, 1e-6f, -1.9990f, 0.9991f}, // a low, resonant low-pass
        {0.2f, 0.4f, 0.2f, -0.6f, 0.4f},
        {0.9f, -1.8f, 0.9f, -1.78f, 0.81f}, // a high-pass
    };
    const float big = 3e38f;
    for (const qmsp_df1_coefficients& from : sections)
        for (const qmsp_df1_coefficients& to : sections)
            for (int32_t signs = 0; signs < 16; ++signs)
            {
                float h[4];
                for (int32_t i = 0; i < 4; ++i)
                    h[i] = (signs >> i) & 1 ? -big : big;
                qmsp_df1_carry_history(from, to, h[0], h[1], h[2], h[3]);
                for (float v : h)
                    EXPECT_TRUE(std::isfinite(v));
            }
}

// The state-variable filter's two states evolve by a contraction for every cutoff
// and damping, so a ring left alone can only decay, however the cutoff hops. A
// 20 Hz resonant low-pass hopping to 93 Hz and back twice per ring cycle is the
// setting in which a history kept as it was grows by orders of magnitude a second.
TEST(Df1HistoryCarry, ARingHoppingInStepWithItselfDecays)
{
    qmsp_filter_rbj_low_pass f;
    f.set_sample_rate(float(kRate));
    f.set_resonance(9.0f);
    f.set_cutoff(20.0f);
    for (int32_t n = 0; n < 4800; ++n)
        f.process(n < 2400 ? 1.0f : 0.0f);
    // The largest output in the first and in the last tenth of a second of hops.
    double start = 0.0, end = 0.0;
    const int32_t hops = 96000, tenth = 4800;
    for (int32_t n = 0; n < hops; ++n)
    {
        // Every control period the cutoff of a 77 Hz pulse: a quarter of the cycle
        // at 93 Hz, the rest at 20 Hz.
        if (n % 32 == 0)
            f.set_cutoff(n % 624 < 156 ? 93.0f : 20.0f);
        const double y = std::fabs(f.process(0.0f));
        if (n < tenth)
            start = larger(start, y);
        else if (n >= hops - tenth)
            end = larger(end, y);
    }
    EXPECT_GT(start, 0.01);
    EXPECT_LT(end, start);
}
} // namespace
