// Inputs and settings that must not break the engine: non-finite samples, cutoffs
// above half a low sample rate, choices outside their tables, hot signals.
#include "engine_harness.h"

#include "qmsp_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Every filter type with resonance, both modulations and saturation on.
void set_busy(CVeltraneEngine& e, int32_t type, int32_t routing)
{
    set_neutral(e);
    set_normalized(e, {{E::kType1Id, type / 12.0f}, {E::kType2Id, type / 12.0f},
                       {E::kFrequency1Id, 0.6f}, {E::kFrequency2Id, 0.4f},
                       {E::kResonance1Id, 0.8f}, {E::kResonance2Id, 0.5f},
                       {E::kLfoAmount1Id, 0.9f}, {E::kLfoAmount2Id, 0.2f},
                       {E::kEnvAmount1Id, 0.9f}, {E::kEnvAmount2Id, 0.8f},
                       {E::kLfoRateId, 0.05f}, {E::kSaturationId, 0.5f},
                       {E::kRoutingId, routing * 0.5f}});
}

Signals test_signal(int32_t n, bool withKey)
{
    Signals s{std::vector<float>(n), std::vector<float>(n)};
    for (int32_t i = 0; i < n; ++i)
    {
        s.left[i] = 0.5f * std::sin(0.03f * i) + 0.2f * std::sin(0.71f * i);
        s.right[i] = 0.4f * std::sin(0.017f * i);
    }
    if (withKey)
        s.key = s.right;
    return s;
}

// Non-finite samples at single positions and in a burst longer than a control period.
void spoil(std::vector<float>& v, float zeroOrBad[4])
{
    v[100] = zeroOrBad[0];
    v[101] = zeroOrBad[1];
    v[102] = zeroOrBad[2];
    v[103] = zeroOrBad[3];
    for (int i = 1000; i < 1100; ++i)
        v[i] = zeroOrBad[i % 4];
}

bool all_finite(const std::vector<float>& v)
{
    for (float x : v)
        if (!std::isfinite(x))
            return false;
    return true;
}

void expect_filters_finite(CVeltraneEngine& e)
{
    for (int32_t i = 0; i < E::kFilterObjectCount; ++i)
        EXPECT_TRUE(std::isfinite(e.children[i]->process(0.25f))) << "filter " << i;
}

class EngineFaults : public testing::Test
{
  protected:
    void SetUp() override { qmsp_set_global(kQmspSampleRateId, 44100.0f); }
    void TearDown() override { qmsp_set_global(kQmspSampleRateId, 44100.0f); }
};

class NonFiniteInput : public EngineFaults,
                       public testing::WithParamInterface<std::tuple<int32_t, Layout, int32_t>>
{
};
} // namespace

// A NaN, an infinity or an absurdly large sample reaches the engine as a 0: the output
// is exactly that of the same signal with zeros in those places, in every type, layout
// and routing.
TEST_P(NonFiniteInput, CountsAsSilence)
{
    const auto [type, layout, routing] = GetParam();
    // Beside NaN and the infinities, a finite sample so large that a sum of a control
    // period's samples or a filter's gain would overflow.
    float bad[4] = {kNaN, kInf, -kInf, 3e38f};
    float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const bool sideChain = routing == E::kSeries && layout == Layout::kStereoToStereo;

    Signals spoiled = test_signal(4096, sideChain), clean = spoiled;
    spoil(spoiled.left, bad);
    spoil(spoiled.right, bad);
    spoil(clean.left, zero);
    spoil(clean.right, zero);
    if (sideChain)
    {
        spoil(spoiled.key, bad);
        spoil(clean.key, zero);
    }

    CVeltraneEngine a, b;
    set_busy(a, type, routing);
    set_busy(b, type, routing);
    const Outputs got = run_blocks(a, layout, spoiled, 256);
    const Outputs expected = run_blocks(b, layout, clean, 256);

    ASSERT_TRUE(all_finite(got.left));
    ASSERT_TRUE(all_finite(got.right));
    EXPECT_EQ(got.left, expected.left);
    EXPECT_EQ(got.right, expected.right);
    EXPECT_TRUE(std::isfinite(a.envelopeFollower.value));
    expect_filters_finite(a);
}

INSTANTIATE_TEST_SUITE_P(
    AllTypesLayoutsRoutings, NonFiniteInput,
    testing::Combine(testing::Range(0, (int)E::kFilterTypeCount),
                     testing::Values(Layout::kMonoToMono, Layout::kMonoToStereo,
                                     Layout::kStereoToStereo),
                     testing::Values((int)E::kSeries, (int)E::kParallel, (int)E::kStereo)));

namespace
{
// Whether a current filter is on the path of an output in this layout and routing.
bool in_path(int32_t instance, Layout layout, int32_t routing)
{
    const bool stereoIn = layout == Layout::kStereoToStereo;
    const bool stereoOut = layout != Layout::kMonoToMono;
    switch (instance)
    {
    case E::kF1L:
        return true;
    case E::kF2L:
        return routing != E::kStereo;
    case E::kF1R:
        return stereoIn && routing != E::kStereo;
    default: // kF2R
        return stereoIn || (stereoOut && routing == E::kStereo);
    }
}

class NonFiniteState : public EngineFaults,
                       public testing::WithParamInterface<std::tuple<int32_t, Layout, int32_t>>
{
};
} // namespace

// However a filter's state turns non-finite (here a NaN fed to every filter on the
// path behind the engine's back), no NaN reaches the output: the run of samples it
// spoils is silenced, the filters are cleared at once, and the output is the
// filters' own again from the next run on, as loud as that of a twin whose filters
// were cleared instead of spoiled.
TEST_P(NonFiniteState, IsClearedAtOnce)
{
    const auto [type, layout, routing] = GetParam();
    CVeltraneEngine e, twin;
    set_busy(e, type, routing);
    set_busy(twin, type, routing);
    const Signals in = test_signal(2048, false);
    run_blocks(e, layout, in, 256);
    run_blocks(twin, layout, in, 256);
    for (int32_t i = 0; i < E::kInstanceCount; ++i)
        if (in_path(i, layout, routing))
        {
            e.currentFilter[i]->process(kNaN);
            twin.currentFilter[i]->reset();
        }

    const Outputs out = run_blocks(e, layout, in, 256);
    const Outputs expected = run_blocks(twin, layout, in, 256);
    EXPECT_TRUE(all_finite(out.left));
    EXPECT_TRUE(all_finite(out.right));
    for (float level : e.levelSum)
        EXPECT_TRUE(std::isfinite(level));
    // The last half of the block: the filters' own output again.
    double level[2] = {}, expectedLevel[2] = {};
    for (int32_t j = 1024; j < 2048; ++j)
    {
        level[0] += std::fabs(out.left[j]);
        level[1] += std::fabs(out.right[j]);
        expectedLevel[0] += std::fabs(expected.left[j]);
        expectedLevel[1] += std::fabs(expected.right[j]);
    }
    for (int32_t c = 0; c < (layout == Layout::kMonoToMono ? 1 : 2); ++c)
    {
        EXPECT_GT(expectedLevel[c], 0.0) << "channel " << c;
        EXPECT_GT(level[c], 0.5 * expectedLevel[c]) << "channel " << c;
    }
    for (int32_t i = 0; i < E::kInstanceCount; ++i)
        if (in_path(i, layout, routing))
        {
            EXPECT_TRUE(std::isfinite(e.currentFilter[i]->process(0.25f))) << "instance " << i;
        }
}

INSTANTIATE_TEST_SUITE_P(
    AllTypesLayoutsRoutings, NonFiniteState,
    testing::Combine(testing::Range(0, (int)E::kFilterTypeCount),
                     testing::Values(Layout::kMonoToMono, Layout::kMonoToStereo,
                                     Layout::kStereoToStereo),
                     testing::Values((int)E::kSeries, (int)E::kParallel, (int)E::kStereo)));

// At host rates below 40 kHz every cutoff handed to a filter stays below 0.49 of
// the rate, so the biquads and the MS-20 filters stay stable; the VCA keeps its
// 20 kHz, being a gain. At 44.1 kHz the 20 kHz ceiling is untouched.
TEST_F(EngineFaults, CutoffsStayBelowHalfTheSampleRate)
{
    for (float rate : {22050.0f, 32000.0f, 44100.0f})
        for (int32_t type = 0; type < E::kBypassed; ++type)
        {
            SCOPED_TRACE(testing::Message() << "rate " << rate << " type " << type);
            CVeltraneEngine e;
            set_neutral(e);
            e.set_sample_rate(rate);
            set_normalized(e, {{E::kType1Id, type / 12.0f}, {E::kType2Id, type / 12.0f},
                               {E::kFrequency1Id, 1.0f}, {E::kFrequency2Id, 1.0f},
                               {E::kResonance1Id, 0.5f}, {E::kLfoAmount1Id, 1.0f},
                               {E::kLfoAmount2Id, 1.0f}});
            const float ceiling = type == E::kVCA || rate > 40000.0f ? 20000.0f : 0.49f * rate;
            EXPECT_LE(e.appliedCutoff[0], ceiling); // the type change's set point

            const Outputs out = run_blocks(e, Layout::kStereoToStereo, test_signal(8820, false), 512);
            EXPECT_EQ(e.appliedCutoff[0], ceiling);
            EXPECT_EQ(e.appliedCutoff[1], ceiling);
            float peak = 0.0f;
            for (float y : out.left)
                peak = std::isfinite(y) ? std::fmax(peak, std::fabs(y)) : kInf;
            EXPECT_LT(peak, 50.0f);
            expect_filters_finite(e);
        }
}

TEST_F(EngineFaults, LoweringTheRateRetunesTheFiltersInUseAtOnce)
{
    CVeltraneEngine e;
    set_neutral(e);
    set_normalized(e, {{E::kType1Id, 0.0f}, {E::kType2Id, 7.0f / 12.0f}, {E::kFrequency1Id, 1.0f},
                       {E::kFrequency2Id, 1.0f}});
    e.set_sample_rate(48000.0f);
    run_blocks(e, Layout::kStereoToStereo, test_signal(8192, false), 512);
    ASSERT_GT(e.appliedCutoff[0], 0.49f * 32000.0f);

    e.set_sample_rate(32000.0f);
    EXPECT_EQ(e.lowPass2Filters[0].cutoff, 0.49f * 32000.0f);
    EXPECT_EQ(e.lp20Filters[3].cutoff, 0.49f * 32000.0f);
    const Outputs out = run_blocks(e, Layout::kStereoToStereo, test_signal(31, false), 31);
    for (float y : out.left)
        EXPECT_LT(std::fabs(y), 10.0f);
}

TEST_F(EngineFaults, ChoicesOutsideTheirTablesIndexNothing)
{
    CVeltraneEngine e;
    set_neutral(e);
    e.set_parameter(E::kLfoShapeId, 3.0f);
    e.set_parameter(E::kRoutingId, 1.0f);
    for (float x : {12.0f, 13.0f, -1.0f, -7.5f, 1e30f, -1e30f, kNaN, kInf})
    {
        SCOPED_TRACE(testing::Message() << "value " << x);
        // A type outside 0..11 is the pass-through pair.
        e.set_parameter(E::kType1Id, 0.0f);
        e.set_parameter(E::kType1Id, x);
        EXPECT_EQ(e.currentFilter[E::kF1L], &e.bypassFilters[0]);
        EXPECT_EQ(e.currentFilter[E::kF1R], &e.bypassFilters[1]);
        e.set_parameter(E::kType2Id, x);
        EXPECT_EQ(e.currentFilter[E::kF2R], &e.bypassFilters[3]);

        // A shape or routing outside its range keeps the current one.
        e.set_parameter(E::kLfoShapeId, x);
        EXPECT_EQ(e.lfo.get_selected_table(), 3);
        EXPECT_EQ(e.shapeRateFactor, 1.0f);
        e.set_parameter(E::kRoutingId, x == 12.0f ? 3.0f : x);
        EXPECT_EQ(e.routing, E::kParallel);
    }
    // Just inside the ranges, truncation toward zero.
    e.set_parameter(E::kType1Id, -0.5f);
    EXPECT_EQ(e.currentFilter[E::kF1L], &e.lowPass2Filters[0]);
    e.set_parameter(E::kLfoShapeId, 11.9f);
    EXPECT_EQ(e.lfo.get_selected_table(), 11);
    e.set_parameter(E::kRoutingId, 2.9f);
    EXPECT_EQ(e.routing, E::kStereo);
    run_blocks(e, Layout::kStereoToStereo, test_signal(256, false), 256);
}

// A signal far above full scale at full Env Amount asks for a cutoff factor beyond
// the float range; the cutoffs must come back once the signal does.
TEST_F(EngineFaults, HotSignalAtFullEnvelopeAmountRecovers)
{
    CVeltraneEngine e;
    set_neutral(e);
    set_normalized(e, {{E::kType1Id, 0.0f}, {E::kType2Id, 0.0f}, {E::kEnvAmount1Id, 1.0f},
                       {E::kEnvAmount2Id, 1.0f}});
    run_blocks(e, Layout::kMonoToMono, {constant(4410, 100.0f)}, 256);
    EXPECT_EQ(e.appliedCutoff[0], 20000.0f);

    const Outputs out = run_blocks(e, Layout::kMonoToMono, {constant(88200, 0.01f)}, 256);
    EXPECT_TRUE(all_finite(out.left));
    for (int32_t k = 0; k < 2; ++k)
    {
        EXPECT_TRUE(std::isfinite(e.modulationSmoother[k].value));
        // Back to 2 kHz moved by the quiet signal's envelope: 2^(32 * 0.01 * 11/32).
        EXPECT_NEAR(e.appliedCutoff[k], 2000.0 * std::pow(2.0, 0.32 * 11.0 / 32.0), 5.0);
    }
}

// Channel layouts without a path, and empty blocks, touch no buffer and no state.
TEST_F(EngineFaults, BlocksWithoutAPathDoNothing)
{
    CVeltraneEngine e;
    set_neutral(e);
    float in[2][8] = {{1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}};
    float out[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    float* ins[2] = {in[0], in[1]};
    float* outs[1] = {out};
    const struct
    {
        int32_t inChannels, outChannels, samples;
    } kCases[] = {{2, 1, 8}, {1, 0, 8}, {0, 2, 8}, {1, 1, 0}, {1, 1, -5}};
    for (const auto& c : kCases)
        e.process_buffers(ins, outs, c.inChannels, c.outChannels, c.samples, nullptr);
    for (float y : out)
        EXPECT_EQ(y, 7.0f);
    EXPECT_EQ(e.controlCounter, 0);
    EXPECT_EQ(e.levelSum[0], 0.0f);
}
