/*
 * Drives the engine sample by sample with known signals and compares its outputs, meters, cutoffs
 * and internal fields with values worked out by hand. A typical test puts the engine into a
 * neutral state, changes a few settings by normalised or plain value, pushes signals through
 * run_blocks, and then reads the engine's members directly. Much of the arithmetic rests on the
 * control period of 32 samples: sums of levels, LFO steps and cutoff changes happen at its ticks,
 * so signal lengths are chosen to land on, just before or between ticks. The sample rate is partly
 * process-wide state, so the fixture sets it around every test.
 */
#include "engine_harness.h"

#include "qmsp_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
// Gives every test a fresh engine in the neutral state, which the tests below rely on: both
// filters bypassed, series routing, no modulation, and set points at 2000 Hz. Tests that need
// several engines build local ones and call set_neutral on them themselves.
class EngineTest : public testing::Test
{
  protected:
    // Some filters tune from the process-wide period; every test starts at 44.1 kHz.
    void SetUp() override
    {
        qmsp_set_global(kQmspSampleRateId, 44100.0f);
        set_neutral(engine);
    }
    // Needed because the rate outlives the engine: SampleRateReachesTheFiltersOnly leaves the
    // global at 48 kHz, which would detune filters in whatever test runs next in this process.
    void TearDown() override { qmsp_set_global(kQmspSampleRateId, 44100.0f); }

    CVeltraneEngine engine;
};

// Index 0 is In L, 1 In R, 2 Out L and 3 Out R, the order in which the engine takes its four
// pointers.
float meter(CVeltraneEngine& engine, int which)
{
    float levels[4];
    engine.get_meter_levels(&levels[0], &levels[1], &levels[2], &levels[3]);
    return levels[which];
}

// The saturation's published curve: makeup m(s) = (1 - 0.100002 s)(1 + 0.28 s^2) / s
// applied to g(t) = t / (1 + 0.28 t^2) of the driven input t = x s.
double saturated(double x, double drive)
{
    // Worked example for the routing test's drive of 7.0001 and x = 0.02: t = 0.14, the makeup is
    // about 0.631, and the result is about 0.0878, over four times the dry input. The drive must
    // not be 0, since the makeup divides by it.
    const double t = x * drive;
    const double makeup = (1.0 - 0.100002 * drive) * (1.0 + 0.28 * drive * drive) / drive;
    return makeup * t / (1.0 + 0.28 * t * t);
}

// Equal temperament with note 69 at 440 Hz: 60 gives 261.63 Hz, 72 gives 523.25 Hz, and 0 gives
// 8.18 Hz, which lies below the engine's lowest cutoff.
double note_hz(int pitch)
{
    return 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
}
} // namespace

TEST_F(EngineTest, FrequencyScaleMapsOntoTwentyHertzToTwentyKilohertz)
{
    // The curve is 20 + 19980 * v^exponent. At v = 0.25 the power is about 0.00982, which adds
    // 196.2 to 20. The two ends have tolerance 0 because they must come out exact.
    constexpr struct
    {
        float v;
        float hz;
        float tolerance;
    } kCases[] = {{0.0f, 20.0f, 0.0f},
                  {0.25f, 216.2f, 0.05f},
                  {0.5f, 2000.0f, 0.001f},
                  {0.75f, 7674.7f, 0.05f},
                  {1.0f, 20000.0f, 0.0f}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "v " << c.v);
        engine.set_parameter_normalized(E::kFrequency1Id, c.v);
        EXPECT_NEAR(engine.filterFrequency[0], c.hz, c.tolerance);
        EXPECT_NEAR(frequencyScale.to_normalized(frequencyScale.to_plain(c.v)), c.v, 1e-6);
    }
    // The exponent is the one that puts 2000 Hz at the middle of the range: log(1980 / 19980) /
    // log(0.5) = 3.33498.
    EXPECT_NEAR(frequencyScale.exponent, 3.334984247712809, 1e-15);
}

TEST_F(EngineTest, TypeAndRoutingRoundAsTheirNormalisedRangesSay)
{
    // The two parameters round differently. A type goes to the nearest of 13 entries: 0.04 * 12 =
    // 0.48 gives 0 and 0.042 * 12 = 0.504 gives 1. Routing truncates: 0.999 * 2 = 1.998 still
    // gives 1, so "Stereo" needs the full 1.0.
    constexpr struct
    {
        int32_t id;
        float v;
        int32_t expected;
    } kCases[] = {
        {E::kType1Id, 0.0f, E::kLowPass2},     {E::kType1Id, 0.04f, E::kLowPass2},
        {E::kType1Id, 0.042f, E::kLowPass3},   {E::kType1Id, 0.5f, E::kNotch2},
        {E::kType1Id, 0.96f, E::kBypassed},    {E::kType1Id, 1.0f, E::kBypassed},
        {E::kType2Id, 11.0f / 12.0f, E::kVCA}, {E::kRoutingId, 0.4999f, E::kSeries},
        {E::kRoutingId, 0.5f, E::kParallel},   {E::kRoutingId, 0.999f, E::kParallel},
        {E::kRoutingId, 1.0f, E::kStereo},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " v " << c.v);
        engine.set_parameter_normalized(c.id, c.v);
        if (c.id == E::kRoutingId)
        {
            EXPECT_EQ(engine.routing, c.expected);
            continue;
        }
        const int32_t k = c.id == E::kType1Id ? 0 : 1;
        // The list holds four objects per type, filter 1's left and right and then filter 2's.
        // Type 11 on filter 2 (k = 1) therefore selects entries 46 and 47.
        EXPECT_EQ(engine.currentFilter[2 * k], engine.children[4 * c.expected + 2 * k]);
        EXPECT_EQ(engine.currentFilter[2 * k + 1], engine.children[4 * c.expected + 2 * k + 1]);
    }
}

// Each type's four objects, in the order F1L, F1R, F2L, F2R, are of the type's class.
TEST_F(EngineTest, FilterListHoldsFourObjectsOfEachTypesClass)
{
    // Indexed by type number, so the order here must match the order of the types in the engine's
    // list.
    const std::type_info* const kClasses[E::kFilterTypeCount] = {
        &typeid(qmsp_filter_rbj_low_pass),
        &typeid(qmsp_filter_creakbox),
        &typeid(qmsp_filter_qm_moog),
        &typeid(qmsp_filter_rbj_high_pass),
        &typeid(qmsp_filter_4PHP),
        &typeid(CVeltrane_filter_4PBPF),
        &typeid(qmsp_filter_rbj_notch),
        &typeid(qmsp_filter_ms20_lp),
        &typeid(qmsp_filter_ms20_hp),
        &typeid(CVeltrane_filter_914),
        &typeid(qmsp_filterpod),
        &typeid(CVeltrane_filter_vca),
        &typeid(qmsp_filter),
    };
    for (int32_t type = 0; type < E::kFilterTypeCount; ++type)
    {
        SCOPED_TRACE(testing::Message() << "type " << type);
        engine.set_parameter(E::kType1Id, (float)type);
        engine.set_parameter(E::kType2Id, (float)type);
        for (int32_t i = 0; i < E::kInstanceCount; ++i)
        {
            qmsp_filter* filter = engine.children[E::kInstanceCount * type + i];
            // typeid of the dereferenced pointer yields the object's dynamic class, and the
            // comparison is exact: a class derived from the expected one would fail.
            EXPECT_TRUE(typeid(*filter) == *kClasses[type]) << "instance " << i;
            EXPECT_EQ(engine.currentFilter[i], filter) << "instance " << i;
            // The four instances must be distinct objects, or two channels would share one filter
            // history.
            for (int32_t j = 0; j < i; ++j)
                EXPECT_NE(engine.children[E::kInstanceCount * type + j], filter);
        }
    }
}

TEST_F(EngineTest, ModulationAndLfoSettingsInEngineUnits)
{
    // Both amounts are bipolar with their zero at 0.5, and the neutral middle must be exactly 0 so
    // that it adds no modulation at all. LFO depth is in octaves, reaching -5 at the bottom.
    set_normalized(engine, {{E::kLfoAmount1Id, 0.5f}, {E::kEnvAmount2Id, 0.5f}});
    EXPECT_EQ(engine.lfoDepth[0], 0.0f);
    EXPECT_EQ(engine.envDepth[1], 0.0f);
    set_normalized(engine, {{E::kLfoAmount2Id, 0.0f}, {E::kEnvAmount1Id, 1.0f}});
    EXPECT_EQ(engine.lfoDepth[1], -5.0f);
    // The division by 32 is there because the envelope follower holds a sum over a control period,
    // not a mean: a constant level of 1 gives 32 * 11 / 32 = 11 octaves.
    EXPECT_FLOAT_EQ(engine.envDepth[0], 11.0f / 32.0f); // 11 octaves at a mean level of 1

    // The switch turns on strictly above the middle, so 0.5 itself is still off.
    engine.set_parameter_normalized(E::kLfoSyncId, 0.5f);
    EXPECT_FALSE(engine.lfoSync);
    engine.set_parameter_normalized(E::kLfoSyncId, 0.51f);
    EXPECT_TRUE(engine.lfoSync);

    engine.set_parameter_normalized(E::kLfoRateId, 1.0f);
    EXPECT_FLOAT_EQ(engine.lfoRate, 100.0f);
    // 0.7 * 11 = 7.7 rounds to table 8.
    engine.set_parameter_normalized(E::kLfoShapeId, 0.7f); // pattern 1 at 1/16 of the rate
    EXPECT_EQ(engine.lfo.get_selected_table(), 8);
    EXPECT_EQ(engine.shapeRateFactor, 0.0625f);
    // The table steps once per 32 samples but computes its increment from the full sample rate, so
    // its frequency is the rate times 32 times the shape's factor: 100 * 32 * 0.0625 = 200.
    EXPECT_FLOAT_EQ(engine.lfo.frequency, 100.0f * 2.0f);
    EXPECT_FLOAT_EQ(engine.lfo.increment, 4096.0f * 200.0f / 44100.0f);

    engine.set_parameter_normalized(E::kSaturationId, 0.5f);
    EXPECT_NEAR(engine.saturator[0].drive, 1.7501f, 1e-6f);
    // This is the makeup m(s) from saturated() at s = 1.7501: 0.82499 * 1.8576 / 1.7501 = 0.8757.
    EXPECT_NEAR(engine.saturator[1].makeup_gain, 0.8757f, 1e-4f);
}

TEST_F(EngineTest, UnknownIdsChangeNothing)
{
    // Moves the set point off its neutral 2000 Hz first, so an unknown id that restored a default
    // would show up as well as one that wrote 0.9.
    engine.set_parameter_normalized(E::kFrequency1Id, 0.3f);
    const float frequency = engine.filterFrequency[0];
    const float cutoff = engine.appliedCutoff[0];
    // Goes through both entry points, since each receives the id on its own; the negative one
    // would index before the start of a table.
    for (int32_t id : {-1, 18, 19, 20, 21, 22, 1000})
    {
        engine.set_parameter_normalized(id, 0.9f);
        engine.set_parameter(id, 0.9f);
    }
    EXPECT_EQ(engine.filterFrequency[0], frequency);
    EXPECT_EQ(engine.appliedCutoff[0], cutoff);
    EXPECT_EQ(engine.routing, E::kSeries);
    EXPECT_EQ(engine.lfoDepth[0], 0.0f);
    EXPECT_EQ(engine.currentFilter[0], &engine.bypassFilters[0]);
}

TEST_F(EngineTest, SeriesOfBypassedFiltersPassesTheInput)
{
    // 4096 samples are 128 control ticks, enough for the meters to settle. The small tolerance
    // covers the saturation, which at its lowest setting is only nearly linear.
    const Outputs out = run_blocks(engine, Layout::kMonoToMono, {constant(4096, 0.5f)}, 256);
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_NEAR(out.left[i], 0.5f, 1e-5f) << "sample " << i;
    EXPECT_NEAR(meter(engine, 0), 0.5f, 1e-5f);
    EXPECT_NEAR(meter(engine, 1), 0.0f, 1e-9f);
    EXPECT_NEAR(meter(engine, 2), 0.5f, 1e-5f);
    EXPECT_NEAR(meter(engine, 3), 0.0f, 1e-9f);
}

TEST_F(EngineTest, ParallelWeightsTheSumBy0707)
{
    engine.set_parameter_normalized(E::kRoutingId, 0.5f);
    const Outputs out = run_blocks(engine, Layout::kMonoToMono, {constant(512, 0.25f)}, 64);
    // Both bypassed filters pass 0.25, so the output is 0.5 * 0.707 = 0.3535.
    EXPECT_NEAR(out.left.back(), (0.25f + 0.25f) * 0.707f, 1e-5f);
}

TEST_F(EngineTest, MetersSettleToTheMeanAbsoluteLevel)
{
    // A sine whose half period is one control period: every period's mean |x| is
    // the sine's 2/pi times its amplitude.
    std::vector<float> left(44100), right(44100);
    // The absolute value of this sine repeats every 32 samples, so any run of 32 has the same sum,
    // even though the first tick sees only 31 samples and shifts the later windows by one. The
    // expected reading is 0.5 * 2 / pi = 0.318.
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = 0.5f * (float)std::sin(2.0 * M_PI * (i + 0.5) / 64.0);
        right[i] = -0.2f;
    }
    run_blocks(engine, Layout::kStereoToStereo, {left, right}, 512);
    EXPECT_NEAR(meter(engine, 0), 0.5 * 2.0 / M_PI, 0.002);
    EXPECT_NEAR(meter(engine, 1), 0.2, 1e-5);
    EXPECT_NEAR(meter(engine, 2), 0.5 * 2.0 / M_PI, 0.002);
    EXPECT_NEAR(meter(engine, 3), 0.2, 1e-5);

    // Mono to stereo with "Stereo": In R counts the mono input.
    CVeltraneEngine mono;
    set_neutral(mono);
    mono.set_parameter_normalized(E::kRoutingId, 1.0f);
    run_blocks(mono, Layout::kMonoToStereo, {constant(4096, 0.3f)}, 512);
    EXPECT_NEAR(meter(mono, 0), 0.3f, 1e-5f);
    EXPECT_NEAR(meter(mono, 1), 0.3f, 1e-5f);
}

TEST_F(EngineTest, EnvelopeFollowsBothInputsOrTheKey)
{
    // Attack 0: the follower takes each period's sum of |key| at once.
    const struct
    {
        const char* what;
        Layout layout;
        int32_t routing;
        bool sideChain;
        float expected; // the sum over one control period
    } kCases[] = {
        {"stereo input, both channels", Layout::kStereoToStereo, E::kSeries, false, 32 * 0.75f},
        {"mono input", Layout::kMonoToMono, E::kSeries, false, 32 * 0.25f},
        {"mono to stereo \"Stereo\" counts it twice", Layout::kMonoToStereo, E::kStereo, false,
         32 * 0.5f},
        {"side-chain key", Layout::kStereoToStereo, E::kSeries, true, 32 * 0.1f},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.what);
        CVeltraneEngine e;
        set_neutral(e);
        // Routing numbers 0, 1 and 2 become the normalised values 0, 0.5 and 1.
        e.set_parameter_normalized(E::kRoutingId, c.routing * 0.5f);
        Signals in{constant(320, 0.25f), constant(320, -0.5f)};
        if (c.sideChain)
            in.key = constant(320, -0.1f);
        // 320 samples bring ten ticks. The first sums 31 samples, but the last has a full 32, so
        // the follower ends on a whole period's sum: 32 * 0.75 = 24 for the stereo case. With a
        // key, neither input counts.
        run_blocks(e, c.layout, in, 64);
        EXPECT_NEAR(e.envelopeFollower.get_value(), c.expected, 1e-4f);
    }
}

TEST_F(EngineTest, FirstControlTickRunsAtTheThirtySecondSample)
{
    // One sample short of the first tick: the counter and the running sum have advanced, but the
    // meter has not been fed yet.
    run_blocks(engine, Layout::kMonoToMono, {constant(31, 0.5f)}, 31);
    EXPECT_EQ(engine.controlCounter, 31);
    EXPECT_FLOAT_EQ(engine.levelSum[0], 31 * 0.5f);
    EXPECT_NEAR(meter(engine, 0), 0.0f, 1e-9f);

    // The tick runs before the stream's 32nd sample and sees the 31 before it.
    run_blocks(engine, Layout::kMonoToMono, {constant(1, 0.5f)}, 1);
    // The tick has taken the old sum and started a new one, so the sum now holds the 32nd sample
    // alone.
    EXPECT_EQ(engine.controlCounter, 0);
    EXPECT_FLOAT_EQ(engine.levelSum[0], 0.5f);
    EXPECT_NEAR(meter(engine, 0), 31 * 0.5f / 32.0f, 0.01f);

    // Blocks of 7, 7, 7, 7 and 4 samples make up one period. The counter returns to 0 only if it
    // carries over from block to block.
    run_blocks(engine, Layout::kMonoToMono, {constant(32, 0.5f)}, 7);
    EXPECT_EQ(engine.controlCounter, 0);
    EXPECT_FLOAT_EQ(engine.levelSum[0], 0.5f);
}

// Filters that scale by a gain of their own and log their calls, put in place of
// the engine's current filters to see which runs on which channel.
struct ProbeFilter : qmsp_filter
{
    ProbeFilter(char name, float gain, std::string* log) : name(name), gain(gain), log(log) {}
    // Logs before scaling, so one shared log shows the order of calls across all the probes as
    // well as which of them ran.
    float process(float x) override
    {
        *log += name;
        return x * gain;
    }
    char name;
    float gain;
    // Not owned; the string must outlive the probe.
    std::string* log;
};

TEST_F(EngineTest, EveryRoutingInEveryLayoutRunsItsFiltersOnItsChannels)
{
    constexpr float kDrive = 7.0001f; // saturation 1, so saturated and dry inputs differ
    // The channels differ in sign and size, so a swapped channel cannot give the expected value.
    constexpr double kL = 0.02, kR = -0.03;
    const double sL = saturated(kL, kDrive), sR = saturated(kR, kDrive);
    const double sM = saturated(kL, kDrive);
    // Gains: F1L 2, F1R 3, F2L 5, F2R 7.
    const struct
    {
        Layout layout;
        int32_t routing;
        double outL, outR; // expected outputs
        double inR;        // expected In R meter
        const char* calls; // one sample's filter calls
    } kCases[] = {
        {Layout::kMonoToMono, E::kSeries, 10 * sL, 0.0, 0.0, "ac"},
        {Layout::kMonoToMono, E::kParallel, (2 * sL + 5 * kL) * 0.707, 0.0, 0.0, "ac"},
        {Layout::kMonoToMono, E::kStereo, 2 * sL, 0.0, 0.0, "a"},
        {Layout::kMonoToStereo, E::kSeries, 10 * sM, 10 * sM, 0.0, "ac"},
        {Layout::kMonoToStereo, E::kParallel, (2 * sM + 5 * kL) * 0.707, (2 * sM + 5 * kL) * 0.707,
         0.0, "ac"},
        {Layout::kMonoToStereo, E::kStereo, 2 * sM, 7 * sM, std::fabs(kL), "ad"},
        {Layout::kStereoToStereo, E::kSeries, 10 * sL, 21 * sR, std::fabs(kR), "abcd"},
        {Layout::kStereoToStereo, E::kParallel, (2 * sL + 5 * kL) * 0.707,
         (3 * kR + 7 * sR) * 0.707, std::fabs(kR), "abcd"},
        {Layout::kStereoToStereo, E::kStereo, 2 * sL, 7 * sR, std::fabs(kR), "ad"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "layout " << (int)c.layout << " routing " << c.routing);
        CVeltraneEngine e;
        set_neutral(e);
        set_normalized(e, {{E::kSaturationId, 1.0f}, {E::kRoutingId, c.routing * 0.5f}});
        std::string log;
        ProbeFilter f1l('a', 2, &log), f1r('b', 3, &log), f2l('c', 5, &log), f2r('d', 7, &log);
        // The probes go in after the settings, because choosing a type points these entries back
        // at the engine's own filters.
        e.currentFilter[E::kF1L] = &f1l;
        e.currentFilter[E::kF1R] = &f1r;
        e.currentFilter[E::kF2L] = &f2l;
        e.currentFilter[E::kF2R] = &f2r;

        // A single sample first, so that the log holds one pass through the filters; the longer
        // run below keeps appending to it but it is no longer read.
        run_blocks(e, c.layout, {constant(1, (float)kL), constant(1, (float)kR)}, 1);
        EXPECT_EQ(log, c.calls);
        const Outputs out =
            run_blocks(e, c.layout, {constant(640, (float)kL), constant(640, (float)kR)}, 64);
        EXPECT_NEAR(out.left.back(), c.outL, 1e-5 * std::fabs(c.outL));
        if (c.layout != Layout::kMonoToMono)
        {
            EXPECT_NEAR(out.right.back(), c.outR, 1e-5 * std::fabs(c.outR));
        }

        // Meters: the mean |level| of each sum; the mono layouts leave In R and Out R
        // empty, except where the right output carries a signal.
        EXPECT_NEAR(meter(e, 0), std::fabs(kL), 1e-6);
        EXPECT_NEAR(meter(e, 1), c.inR, 1e-6);
        EXPECT_NEAR(meter(e, 2), std::fabs(c.outL), 1e-5 * std::fabs(c.outL));
        // The extra 1e-9 keeps the tolerance above zero where the expected level is 0.
        EXPECT_NEAR(meter(e, 3), std::fabs(c.outR), 1e-5 * std::fabs(c.outR) + 1e-9);
    }
}

TEST_F(EngineTest, TypeChangeStartsTheNewPairCleanAtTheRunningCutoff)
{
    // The LFO's "square" holds 1 for half a cycle; at 0.01 Hz and depth 1 octave the
    // modulated cutoff is the set point times 2.
    set_normalized(engine, {{E::kType1Id, 0.0f},
                            {E::kLfoShapeId, 4.0f / 11.0f},
                            {E::kLfoRateId, 0.0f},
                            {E::kLfoAmount1Id, 0.6f}});
    engine.set_parameter(E::kFrequency1Id, 1000.0f);
    // A state left in the pair from an earlier use.
    engine.highPass2Filters[0].process(0.7f);
    // Half a second, far less than the 50 seconds for which the square stays at 1, so the cutoff
    // settles at 1000 * 2 Hz.
    run_blocks(engine, Layout::kMonoToMono, {constant(22050, 0.1f)}, 256);
    EXPECT_NEAR(engine.appliedCutoff[0], 2000.0f, 0.5f);

    engine.set_parameter_normalized(E::kType1Id, 3.0f / 12.0f); // "2 pole HP"
    // The new pair takes the modulated cutoff of about 2000 Hz, not the set point of 1000 Hz, so
    // the change makes no jump in pitch. The right filter gets it too, although a mono run never
    // uses it.
    EXPECT_EQ(engine.highPass2Filters[0].cutoff, engine.appliedCutoff[0]);
    EXPECT_EQ(engine.highPass2Filters[1].cutoff, engine.appliedCutoff[0]);
    EXPECT_EQ(engine.highPass2Filters[0].x1, 0.0f);
    EXPECT_EQ(engine.highPass2Filters[0].y1, 0.0f);

    // The same type again leaves the running pair alone. (The new set point is a
    // retune of the running pair, which carries its history over.)
    run_blocks(engine, Layout::kMonoToMono, {constant(40, 0.1f)}, 40);
    engine.set_parameter(E::kFrequency1Id, 4000.0f);
    // Read after the new set point, so that only the repeated type choice lies between this
    // reading and the next. It must be non-zero, or a wrongly cleared filter would pass as well.
    const float y1 = engine.highPass2Filters[0].y1;
    ASSERT_NE(y1, 0.0f);
    engine.set_parameter_normalized(E::kType1Id, 3.0f / 12.0f);
    EXPECT_EQ(engine.highPass2Filters[0].y1, y1);
    // Choosing the same type again must not push the raw set point into the running filter either.
    EXPECT_NE(engine.highPass2Filters[0].cutoff, 4000.0f);
}

TEST_F(EngineTest, NoteOnsRetuneAtTheirSampleOffsets)
{
    struct Note
    {
        int32_t offset;
        int16_t pitch;
    };
    // A note at offset n takes effect as sample n is processed, so a block needs more than n
    // samples to reach it: offset 10 is missed by a block of 10 and caught by one of 11. At most
    // one note is applied per sample, so the second of two at offset 5 needs 7 samples. Ignored
    // pitches use up no sample.
    const struct
    {
        const char* what;
        std::vector<Note> notes; // pitch -2 marks a note-off
        std::vector<int32_t> failing;
        int32_t samples;  // block length
        int expectedNote; // -1: unchanged
    } kCases[] = {
        {"not yet at 10", {{10, 69}, {20, -2}}, {}, 10, -1},
        {"at 10", {{10, 69}, {20, -2}}, {}, 11, 69},
        {"note-off skipped", {{10, 69}, {20, -2}}, {}, 64, 69},
        {"first of 5 and 12", {{5, 60}, {12, 72}}, {}, 12, 60},
        {"second at 12", {{5, 60}, {12, 72}}, {}, 13, 72},
        {"two at 5: first at 5", {{5, 60}, {5, 72}}, {}, 6, 60},
        {"two at 5: second at 6", {{5, 60}, {5, 72}}, {}, 7, 72},
        {"pitch 0", {{0, 0}}, {}, 1, 0},
        {"pitch -1 ignored", {{3, -1}}, {}, 32, -1},
        {"pitch 128 ignored", {{3, 128}}, {}, 32, -1},
        {"ignored pitch does not delay the next", {{3, 130}, {3, 72}}, {}, 4, 72},
        {"unreadable event skipped", {{2, 60}, {4, 72}}, {0}, 5, 72},
        {"past the block: dropped", {{40, 60}}, {}, 32, -1},
        {"an offset long passed comes due at once", {{2, 60}, {INT32_MIN, 72}}, {}, 4, 72},
        {"a first offset before the block never comes due", {{INT32_MIN, 60}}, {}, 64, -1},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.what);
        CVeltraneEngine e;
        set_neutral(e);
        // A note moves filter 1 to its pitch and filter 2 by the same ratio, so this octave must
        // survive: note 69 gives 440 and 880 Hz.
        e.set_parameter(E::kFrequency2Id, 4000.0f); // an octave above filter 1
        TestEventList events;
        for (const Note& n : c.notes)
            n.pitch == -2 ? events.add_note_off(n.offset, 60)
                          : events.add_note_on(n.offset, n.pitch);
        // Positions in the event list whose reading fails; the engine must go on to the next
        // event.
        events.failing = c.failing;

        run_blocks(e, Layout::kMonoToMono, {constant(c.samples, 0.1f)}, c.samples, &events);
        // A later block without events changes nothing: pending note-ons are dropped.
        run_blocks(e, Layout::kMonoToMono, {constant(64, 0.1f)}, 64);

        // Note 0 would be 8.18 Hz and is held at 20 Hz; filter 2 then follows from the held value,
        // to 40 Hz.
        const double f1 = c.expectedNote < 0 ? 2000.0 : std::fmax(note_hz(c.expectedNote), 20.0);
        EXPECT_NEAR(e.filterFrequency[0], f1, 1e-3 * f1);
        EXPECT_NEAR(e.filterFrequency[1], 2.0 * f1, 2e-3 * f1);
    }
}

TEST_F(EngineTest, SyncedLfoReadsAtTheGivenPhase)
{
    // The phase counts cycles. It is brought into range before the read and advanced by 0.01 after
    // it: 3.5 reads at 0.5 and leaves 0.51, and -0.25 reads at 0.75. Exactly 1.0 is not reduced,
    // so it leaves 1.01, yet it reads the same entry as 0.
    const struct
    {
        double phase;
        float expected;    // ramp-up value read at the tick
        double phaseAfter; // syncPhase after it
    } kCases[] = {
        {1.0, 0.0f, 1.0 + 0.01},                            // a whole cycle reads entry 0
        {0.25, 0.25f, 0.26},        {3.5, 0.5f, 0.51},      // whole cycles are dropped
        {1e12 + 0.25, 0.25f, 0.26},                         // at once, however many
        {-0.25, 0.75f, 0.76},       {INFINITY, 0.0f, 0.01}, // a non-finite phase becomes 0
        {NAN, 0.0f, 0.01},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase);
        CVeltraneEngine e;
        set_neutral(e);
        set_normalized(e, {{E::kLfoSyncId, 1.0f}, {E::kLfoShapeId, 2.0f / 11.0f}});
        // Phase and increment are written straight into the engine, after the settings and before
        // the run, and 32 samples then give exactly one tick to observe. Shape 2 is a ramp from 0
        // to 1, so the value read equals the phase.
        e.syncPhase = c.phase;
        e.syncPhaseIncrement = 0.01;
        run_blocks(e, Layout::kMonoToMono, {constant(32, 0.0f)}, 32);
        EXPECT_NEAR(e.lfo.currentValue, c.expected, 1e-6f);
        EXPECT_NEAR(e.syncPhase, c.phaseAfter, 1e-9);
    }
}

TEST_F(EngineTest, SyncedPhaseStandsStillWithoutMusicalTime)
{
    engine.set_parameter_normalized(E::kLfoSyncId, 1.0f);
    // 32 ticks pass here, each of which would have moved a free-running LFO.
    run_blocks(engine, Layout::kMonoToMono, {constant(1024, 0.0f)}, 128);
    EXPECT_EQ(engine.syncPhase, 0.0);
}

TEST_F(EngineTest, FreeLfoStepsOncePerControlTick)
{
    // The rate runs linearly from 0.01 to 100 Hz, so this normalised value is 1 Hz.
    set_normalized(engine,
                   {{E::kLfoShapeId, 2.0f / 11.0f}, {E::kLfoRateId, (1.0f - 0.01f) / 99.99f}});
    EXPECT_NEAR(engine.lfo.increment, 4096.0 * 32.0 / 44100.0, 1e-5);
    // 100 ticks advance the ramp by 100 increments.
    run_blocks(engine, Layout::kMonoToMono, {constant(32 * 100, 0.0f)}, 256);
    // About 297.2 table entries, well short of the 4096 at which the phase would wrap.
    EXPECT_NEAR(engine.lfo.phase, 100 * 4096.0 * 32.0 / 44100.0, 0.01);
}

TEST_F(EngineTest, SampleRateReachesTheFiltersOnly)
{
    // Taken before the change, as the LFO and the followers must keep the coefficients they had.
    const float lfoIncrement = engine.lfo.increment;
    const float meterRise = engine.meterFollower[0].rise_coefficient;
    engine.set_sample_rate(48000.0f);

    // Checks the whole list and not just the filters in use, since a type chosen later must
    // already be at the new rate.
    for (int32_t i = 0; i < E::kFilterObjectCount; ++i)
        EXPECT_EQ(engine.children[i]->sample_rate, 48000.0f) << "filter " << i;
    EXPECT_EQ(qmsp_get_global(kQmspSampleRateId), 48000.0f);
    EXPECT_EQ(engine.lowPass2Filters[0].w0, (float)(2.0 * M_PI * 2000.0 / 48000.0));

    // The engine's control parts stay at 44.1 kHz, down to the smoother inside the VCA filter,
    // even though that filter's own rate has changed.
    EXPECT_EQ(engine.sample_rate, 44100.0f);
    EXPECT_EQ(engine.lfo.sample_rate, 44100.0f);
    EXPECT_EQ(engine.lfo.increment, lfoIncrement);
    EXPECT_EQ(engine.meterFollower[0].rise_coefficient, meterRise);
    EXPECT_EQ(engine.envelopeFollower.sample_rate, 44100.0f);
    EXPECT_EQ(engine.cutoffSmoother[1].sample_rate, 44100.0f);
    EXPECT_EQ(engine.modulationSmoother[0].sample_rate, 44100.0f);
    EXPECT_EQ(engine.vcaFilters[2].gainSmoother.sample_rate, 44100.0f);
}

TEST_F(EngineTest, ResetClearsTheFiltersOnly)
{
    set_normalized(engine, {{E::kType1Id, 0.0f},
                            {E::kType2Id, 0.0f},
                            {E::kLfoAmount1Id, 0.9f},
                            {E::kEnvAmount1Id, 0.9f},
                            {E::kLfoRateId, 0.1f}});
    // 1000 is not a multiple of 32, so the run stops eight samples into a period, with the counter
    // and the level sum non-zero; a reset that cleared them would be noticed.
    run_blocks(engine, Layout::kStereoToStereo, {constant(1000, 0.4f), constant(1000, -0.3f)}, 100);
    const float lfoPhase = engine.lfo.phase, envelope = engine.envelopeFollower.value;
    const float meterValue = engine.meterFollower[2].value, levelSum = engine.levelSum[0];
    const float cutoff = engine.cutoffSmoother[0].value,
                modulation = engine.modulationSmoother[0].value;
    const int32_t counter = engine.controlCounter;
    // Guards the check below, which would prove nothing on a filter that was silent already.
    ASSERT_NE(engine.lowPass2Filters[0].y1, 0.0f);

    engine.reset();
    for (const qmsp_filter_rbj_low_pass& filter : engine.lowPass2Filters)
        EXPECT_EQ(filter.y1, 0.0f);
    EXPECT_EQ(engine.lfo.phase, lfoPhase);
    EXPECT_EQ(engine.envelopeFollower.value, envelope);
    EXPECT_EQ(engine.meterFollower[2].value, meterValue);
    EXPECT_EQ(engine.levelSum[0], levelSum);
    EXPECT_EQ(engine.cutoffSmoother[0].value, cutoff);
    EXPECT_EQ(engine.modulationSmoother[0].value, modulation);
    EXPECT_EQ(engine.controlCounter, counter);
}

TEST_F(EngineTest, BlockSizeDoesNotChangeTheOutput)
{
    const int32_t n = 4096;
    Signals in{std::vector<float>(n), std::vector<float>(n)};
    for (int32_t i = 0; i < n; ++i)
    {
        // The level drops to a tenth every 350 samples, which keeps the envelope, and with it
        // filter 2's cutoff, moving through the run.
        in.left[i] = 0.6f * std::sin(0.05f * i) * (i % 700 < 350 ? 1.0f : 0.1f);
        in.right[i] = 0.4f * std::sin(0.031f * i);
    }
    for (Layout layout : {Layout::kStereoToStereo, Layout::kMonoToStereo})
        for (int32_t routing : {E::kSeries, E::kParallel, E::kStereo})
        {
            SCOPED_TRACE(testing::Message() << "layout " << (int)layout << " routing " << routing);
            Outputs reference;
            // 4096 must come first, as it supplies the reference. The others split control periods
            // at varying places: 1 and 13 within them, 32 on their length, 33 drifting by one
            // sample per block.
            for (int32_t block : {4096, 1, 13, 32, 33, 256})
            {
                SCOPED_TRACE(testing::Message() << "block " << block);
                CVeltraneEngine e;
                set_neutral(e);
                set_normalized(e, {{E::kType1Id, 0.0f},
                                   {E::kType2Id, 8.0f / 12.0f},
                                   {E::kResonance1Id, 0.7f},
                                   {E::kLfoAmount1Id, 0.8f},
                                   {E::kLfoRateId, 0.03f},
                                   {E::kEnvAmount2Id, 0.9f},
                                   {E::kEnvAttackId, 0.1f},
                                   {E::kSaturationId, 0.4f},
                                   {E::kRoutingId, routing * 0.5f}});
                const Outputs out = run_blocks(e, layout, in, block);
                if (block == 4096)
                {
                    reference = out;
                    continue;
                }
                // Exact equality, not closeness: whatever the engine carries between blocks must
                // be bit for bit the same.
                ASSERT_EQ(out.left, reference.left);
                ASSERT_EQ(out.right, reference.right);
            }
        }
}

// Through the engine at a settled cutoff, every filter type has the response of the
// filter on its own: the engine adds no colouring (saturation 0 is within 1e-5 of
// linear at this level).
TEST_F(EngineTest, EachTypeRespondsThroughTheEngineAsOnItsOwn)
{
    // Half a second to settle, then a quarter of a second measured. That is 62.5, 250 and 1000
    // cycles of the three tones, whole numbers of half cycles, so the energy does not depend on
    // where the window cuts the sine.
    constexpr int32_t kSettle = 22050, kMeasure = 11025;
    CVeltraneEngine standalone; // its filters serve as unprocessed copies of each class
    for (int32_t type = 0; type < E::kBypassed; ++type)
        for (double hz : {250.0, 1000.0, 4000.0})
        {
            SCOPED_TRACE(testing::Message() << "type " << type << " at " << hz << " Hz");
            CVeltraneEngine e;
            set_neutral(e);
            set_normalized(e, {{E::kType1Id, type / 12.0f}, {E::kResonance1Id, 0.3f}});
            e.set_parameter(E::kFrequency1Id, 1000.0f);
            // Picks a different one of the type's four objects for each tone: 0 at 250 Hz, 1 at
            // 1000 Hz and 2 at 4000 Hz.
            qmsp_filter& own =
                *standalone.children[4 * type + (hz == 1000.0 ? 1 : 0) + (hz == 4000.0 ? 2 : 0)];
            own.reset();
            own.set_cutoff(1000.0f);
            own.set_resonance_normalized(0.3f);

            std::vector<float> x(kSettle + kMeasure);
            for (size_t i = 0; i < x.size(); ++i)
                x[i] = 0.1f * (float)std::sin(2.0 * M_PI * hz * i / 44100.0);
            const Outputs out = run_blocks(e, Layout::kMonoToMono, {x}, 256);
            double engineEnergy = 0.0, ownEnergy = 0.0;
            for (size_t i = 0; i < x.size(); ++i)
            {
                // Runs through the settling part too, so that both filters have the same history
                // when the measurement begins.
                const double y = own.process(x[i]);
                if (i >= (size_t)kSettle)
                {
                    engineEnergy += (double)out.left[i] * out.left[i];
                    ownEnergy += y * y;
                }
            }
            // Levels 60 dB below the input (the notch's null) count as equal.
            const double floor = 1e-6 * kMeasure * 0.1 * 0.1 / 2.0;
            // 0.01 dB allows the two energies to differ by about 0.23 percent.
            EXPECT_NEAR(10.0 * std::log10((engineEnergy + floor) / (ownEnergy + floor)), 0.0, 0.01);
        }
}
