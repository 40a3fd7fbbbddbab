// Modulation cannot run a filter away: under any LFO shape and rate (free up to its
// top rate, or synced beyond it), any amount and resonance and any envelope
// movement, the engine's output peak stays within 4 times the largest peak the same
// filters give at fixed cutoffs across the range on the same input. The sweeps cover
// the settings in which resonant sections used to run away: low set points, where an
// LFO of 60 to 100 Hz hops the cutoff twice per cycle of the ringing, and the step
// patterns, whose drops of several octaves a ladder used to answer with bursts.
#include "engine_harness.h"

#include "../peak_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr float kRate = 48000.0f;
constexpr int32_t kBlock = 256;
constexpr double kBound = 4.0;

// The free shapes that hop or jump: "square", "33% pulse", "25% pulse", "spike",
// "pattern 1" to "pattern 4".
constexpr int32_t kShapes[] = {4, 5, 6, 7, 8, 9, 10, 11};
constexpr float kResonances[] = {0.5f, 0.75f, 1.0f};

const char* const kTypeNames[E::kFilterTypeCount] = {
    "2_pole_LP", "3_pole_LP", "4_pole_LP", "2_pole_HP", "4_pole_HP", "4_pole_BP", "2_pole_notch",
    "LP20",      "HP20",      "914_BP",    "pod_LP",    "VCA",       "bypassed"};

std::vector<float> noise(uint32_t seed, int32_t n)
{
    std::vector<float> s(n);
    for (float& x : s)
    {
        seed = seed * 1664525u + 1013904223u;
        x = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23);
    }
    return s;
}

float type_value(int32_t type)
{
    return type / 12.0f;
}

// A fresh engine at 48 kHz with both filters bypassed and nothing modulated.
struct Engine
{
    CVeltraneEngine engine;
    Engine()
    {
        engine.set_sample_rate(kRate);
        set_neutral(engine);
    }
    // The cutoff smoothers at their set points and no modulation yet, so that a
    // render starts where it is set rather than gliding up from 20 Hz.
    void settle()
    {
        for (int32_t k = 0; k < 2; ++k)
        {
            engine.cutoffSmoother[k].jump_to(engine.filterFrequency[k]);
            engine.modulationSmoother[k].jump_to(1.0f);
        }
    }
};

// Processes `blocks` blocks of `in` from sample `start` on and returns the peak of
// every output channel; the input channels are the left and right signals.
double run(CVeltraneEngine& engine, Layout layout, const std::vector<float>& left,
           const std::vector<float>& right, int32_t start, int32_t blocks)
{
    std::vector<float> inL(left.begin() + start, left.begin() + start + blocks * kBlock);
    std::vector<float> inR(right.begin() + start, right.begin() + start + blocks * kBlock);
    const Outputs out = run_blocks(engine, layout, {inL, inR}, kBlock);
    double peak = 0.0;
    for (float y : out.left)
        peak = larger(peak, std::fabs(y));
    if (layout != Layout::kMonoToMono)
        for (float y : out.right)
            peak = larger(peak, std::fabs(y));
    return peak;
}

// Normalised set points whose cutoffs cover the range, 20 Hz to 20 kHz.
std::vector<float> set_point_grid(int32_t points)
{
    std::vector<float> grid;
    for (int32_t i = 0; i < points; ++i)
        grid.push_back(float(i) / float(points - 1));
    return grid;
}

// The filters of one render and how they are driven.
struct Setting
{
    int32_t type1 = E::kBypassed, type2 = E::kBypassed;
    int32_t routing = E::kSeries;
    Layout layout = Layout::kMonoToMono;
    float frequency1 = 0.0f; // normalised set point
    float frequency2 = 0.0f;
};

void apply(CVeltraneEngine& e, const Setting& s, float resonance)
{
    set_normalized(e, {{E::kType1Id, type_value(s.type1)},
                       {E::kType2Id, type_value(s.type2)},
                       {E::kRoutingId, 0.5f * s.routing},
                       {E::kFrequency1Id, s.frequency1},
                       {E::kFrequency2Id, s.frequency2},
                       {E::kResonance1Id, resonance},
                       {E::kResonance2Id, resonance}});
}

// The largest peak of the setting's filters at fixed cutoffs across the range on
// the start of the same input: both set points moved together by the grid, as one
// LFO moves both cutoffs by the same octaves when both amounts are equal.
double fixed_cutoff_peak(const Setting& s, const std::vector<float>& resonances,
                         const std::vector<float>& left, const std::vector<float>& right,
                         int32_t blocks, int32_t points)
{
    const double ratio =
        frequencyScale.to_plain(s.frequency2) / frequencyScale.to_plain(s.frequency1);
    double largest = 0.0;
    for (float resonance : resonances)
        for (float v : set_point_grid(points))
        {
            Engine e;
            apply(e.engine, s, resonance);
            const float hz1 = float(frequencyScale.to_plain(v));
            e.engine.set_parameter(E::kFrequency1Id, hz1);
            e.engine.set_parameter(E::kFrequency2Id, float(hz1 * ratio));
            e.settle();
            largest = larger(largest, run(e.engine, s.layout, left, right, 0, blocks));
        }
    return largest;
}

// --- One filter at a time, every type -------------------------------------------------

class FilterUnderFastLfo : public testing::TestWithParam<int32_t>
{
};

// Filter 1 alone, "Series" into "-bypassed-": for each shape one render sweeps the
// free rate from 1 to 100 Hz in steps of 1 Hz, 32 ms each; the set point at 20 Hz
// with 2.2 octaves of LFO at resonance 1, and at 29 Hz with 5 octaves, the resonance
// moving through 0.5, 0.75 and 1 from step to step.
TEST_P(FilterUnderFastLfo, StaysWithinFourTimesTheFixedCutoffPeak)
{
    const int32_t type = GetParam();
    constexpr int32_t kSteps = 100, kBlocksPerStep = 6;
    const std::vector<float> in = noise(11, kSteps * kBlocksPerStep * kBlock);
    Setting s;
    s.type1 = type;
    const double reference = fixed_cutoff_peak(s, {0.5f, 0.75f, 1.0f}, in, in, 48, 21);
    ASSERT_GT(reference, 0.0);

    struct Drive
    {
        float frequency, amount; // normalised
        bool resonanceMoves;     // else 1 throughout
    };
    for (const Drive d : {Drive{0.0f, 0.7225f, false}, Drive{0.1f, 1.0f, true}})
        for (int32_t shape : kShapes)
        {
            SCOPED_TRACE(testing::Message() << "set point " << d.frequency << ", amount "
                                            << d.amount << ", shape " << shape);
            Engine e;
            s.frequency1 = d.frequency;
            apply(e.engine, s, 1.0f);
            set_normalized(e.engine,
                           {{E::kLfoAmount1Id, d.amount}, {E::kLfoShapeId, shape / 11.0f}});
            e.settle();
            double peak = 0.0;
            for (int32_t step = 0; step < kSteps; ++step)
            {
                e.engine.set_parameter(E::kLfoRateId, float(step + 1));
                if (d.resonanceMoves)
                    e.engine.set_parameter_normalized(E::kResonance1Id, kResonances[step % 3]);
                peak = larger(peak, run(e.engine, Layout::kMonoToMono, in, in,
                                        step * kBlocksPerStep * kBlock, kBlocksPerStep));
            }
            EXPECT_LE(peak, kBound * reference) << "fixed-cutoff peak " << reference;
        }
}

INSTANTIATE_TEST_SUITE_P(EveryType, FilterUnderFastLfo,
                         testing::Range(0, int32_t(E::kFilterTypeCount)),
                         [](const testing::TestParamInfo<int32_t>& info)
                         { return std::string(kTypeNames[info.param]); });

// --- Both filters, every routing and layout --------------------------------------------

struct Path
{
    int32_t routing;
    Layout layout;
    const char* name;
};

class FiltersUnderFastLfo : public testing::TestWithParam<Path>
{
};

// Both filters modulated by the same amount, each type once as filter 1 and once as
// filter 2 (paired with the type six places on), filter 2's set point 1.5 times
// filter 1's; the resonance 0.5, 0.75 or 1 by type. Two shapes per pair, the rate
// swept from 1 to 100 Hz in steps of 3 Hz.
TEST_P(FiltersUnderFastLfo, StayWithinFourTimesTheFixedCutoffPeak)
{
    const Path path = GetParam();
    constexpr int32_t kSteps = 34, kBlocksPerStep = 6;
    const int32_t n = kSteps * kBlocksPerStep * kBlock;
    const std::vector<float> left = noise(21, n), right = noise(22, n);
    for (int32_t type = 0; type < E::kBypassed; ++type)
    {
        Setting s;
        s.type1 = type;
        s.type2 = (type + 6) % E::kBypassed;
        s.routing = path.routing;
        s.layout = path.layout;
        s.frequency1 = type % 2 == 0 ? 0.0f : 0.1f;
        s.frequency2 =
            float(frequencyScale.to_normalized(1.5 * frequencyScale.to_plain(s.frequency1)));
        const float resonance = kResonances[type % 3];
        const double reference = fixed_cutoff_peak(s, {resonance}, left, right, 32, 21);
        for (int32_t shape : {kShapes[type % 4], kShapes[4 + type % 4]})
        {
            SCOPED_TRACE(testing::Message()
                         << "types " << s.type1 << " and " << s.type2 << ", shape " << shape);
            Engine e;
            apply(e.engine, s, resonance);
            const float amount = type % 2 == 0 ? 0.7225f : 1.0f;
            set_normalized(e.engine, {{E::kLfoAmount1Id, amount},
                                      {E::kLfoAmount2Id, amount},
                                      {E::kLfoShapeId, shape / 11.0f}});
            e.settle();
            double peak = 0.0;
            for (int32_t step = 0; step < kSteps; ++step)
            {
                e.engine.set_parameter(E::kLfoRateId, float(1 + 3 * step));
                peak = larger(peak, run(e.engine, path.layout, left, right,
                                        step * kBlocksPerStep * kBlock, kBlocksPerStep));
            }
            EXPECT_LE(peak, kBound * reference) << "fixed-cutoff peak " << reference;
        }
    }
}

const Path kPaths[] = {
    {E::kSeries, Layout::kMonoToMono, "series_mono"},
    {E::kParallel, Layout::kMonoToMono, "parallel_mono"},
    {E::kStereo, Layout::kMonoToStereo, "stereo_mono_to_stereo"},
    {E::kSeries, Layout::kStereoToStereo, "series_stereo"},
    {E::kParallel, Layout::kStereoToStereo, "parallel_stereo"},
    {E::kStereo, Layout::kStereoToStereo, "stereo_stereo"},
};

INSTANTIATE_TEST_SUITE_P(EveryRouting, FiltersUnderFastLfo, testing::ValuesIn(kPaths),
                         [](const testing::TestParamInfo<Path>& info)
                         { return std::string(info.param.name); });

// --- Synced LFO and envelope -----------------------------------------------------------

class FilterUnderSyncAndEnvelope : public testing::TestWithParam<int32_t>
{
};

// Synced to a host tempo the LFO has no top rate: a thirty-second note at 999 BPM
// is 133 Hz. The phase increment the processor would write is swept from 1 to
// 148 Hz in steps of 3 Hz, for a pulse, the square and a pattern, at resonance 1.
TEST_P(FilterUnderSyncAndEnvelope, SyncedLfoStaysWithinFourTimesTheFixedCutoffPeak)
{
    const int32_t type = GetParam();
    constexpr int32_t kSteps = 50, kBlocksPerStep = 6;
    const std::vector<float> in = noise(31, kSteps * kBlocksPerStep * kBlock);
    Setting s;
    s.type1 = type;
    const double reference = fixed_cutoff_peak(s, {1.0f}, in, in, 32, 21);
    for (int32_t shape : {4, 6, 8})
    {
        SCOPED_TRACE(testing::Message() << "shape " << shape);
        Engine e;
        apply(e.engine, s, 1.0f);
        set_normalized(
            e.engine,
            {{E::kLfoAmount1Id, 0.7225f}, {E::kLfoShapeId, shape / 11.0f}, {E::kLfoSyncId, 1.0f}});
        e.settle();
        double peak = 0.0;
        for (int32_t step = 0; step < kSteps; ++step)
        {
            // Cycles per control tick of 32 samples at 48 kHz.
            e.engine.syncPhaseIncrement = (1.0 + 3.0 * step) * E::kControlInterval / kRate;
            peak = larger(peak, run(e.engine, Layout::kMonoToMono, in, in,
                                    step * kBlocksPerStep * kBlock, kBlocksPerStep));
        }
        EXPECT_LE(peak, kBound * reference) << "fixed-cutoff peak " << reference;
    }
}

// The envelope follower at its fastest (attack 0, decay 40 ms) on noise gated on and
// off at 1 to 100 Hz moves the cutoff by up to eleven octaves per unit of level: up
// from 20 Hz at full Env Amount, down from 20 kHz at its negative end.
TEST_P(FilterUnderSyncAndEnvelope, EnvelopeStaysWithinFourTimesTheFixedCutoffPeak)
{
    const int32_t type = GetParam();
    constexpr int32_t kSteps = 50, kBlocksPerStep = 6;
    const int32_t n = kSteps * kBlocksPerStep * kBlock;
    std::vector<float> in = noise(41, n);
    // Gate step k: on and off at 1 + 2k Hz, half the time each.
    for (int32_t i = 0; i < n; ++i)
    {
        const double rate = 1.0 + 2.0 * (i / (kBlocksPerStep * kBlock));
        if (std::fmod(i * rate / kRate, 1.0) >= 0.5)
            in[i] = 0.0f;
    }
    Setting s;
    s.type1 = type;
    const double reference = fixed_cutoff_peak(s, {1.0f}, in, in, 32, 21);
    struct Drive
    {
        float frequency, amount;
    };
    for (const Drive d : {Drive{0.0f, 1.0f}, Drive{1.0f, 0.0f}})
    {
        SCOPED_TRACE(testing::Message()
                     << "set point " << d.frequency << ", Env Amount " << d.amount);
        Engine e;
        s.frequency1 = d.frequency;
        apply(e.engine, s, 1.0f);
        set_normalized(
            e.engine,
            {{E::kEnvAmount1Id, d.amount}, {E::kEnvAttackId, 0.0f}, {E::kEnvDecayId, 0.0f}});
        e.settle();
        const double peak = run(e.engine, Layout::kMonoToMono, in, in, 0, kSteps * kBlocksPerStep);
        EXPECT_LE(peak, kBound * reference) << "fixed-cutoff peak " << reference;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, FilterUnderSyncAndEnvelope,
                         testing::Range(0, int32_t(E::kBypassed)),
                         [](const testing::TestParamInfo<int32_t>& info)
                         { return std::string(kTypeNames[info.param]); });

// --- The reported case -----------------------------------------------------------------

// "2 pole LP" at 20 Hz, resonance 0.765, 2.2 octaves of a 25 % pulse at 71 Hz on a
// 110 Hz saw, 10 s at 48 kHz in blocks of 256: the output used to climb to 1.7e38 and
// turn non-finite from 3.14 s on.
TEST(ReportedRunaway, FastPulseOnAResonantLowPassStaysBounded)
{
    const int32_t n = 480000 / kBlock * kBlock;
    std::vector<float> saw(n);
    for (int32_t i = 0; i < n; ++i)
        saw[i] = float(2.0 * std::fmod(i * 110.0 / kRate, 1.0) - 1.0);
    Setting s;
    s.type1 = E::kLowPass2;
    const double reference = fixed_cutoff_peak(s, {0.765f}, saw, saw, 96, 21);

    Engine e;
    apply(e.engine, s, 0.765f);
    set_normalized(e.engine, {{E::kLfoAmount1Id, 0.7225f},
                              {E::kLfoSyncId, 0.0f},
                              {E::kLfoRateId, 0.71f},
                              {E::kLfoShapeId, 6.0f / 11.0f}});
    const Outputs out = run_blocks(e.engine, Layout::kMonoToMono, {saw}, kBlock);
    double peak = 0.0;
    int32_t nonFinite = 0;
    for (float y : out.left)
    {
        nonFinite += std::isfinite(y) ? 0 : 1;
        peak = larger(peak, std::fabs(y));
    }
    EXPECT_EQ(nonFinite, 0);
    EXPECT_LE(peak, kBound * reference) << "fixed-cutoff peak " << reference;
}
} // namespace
