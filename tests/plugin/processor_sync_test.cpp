// The processor's tempo-sync arithmetic, checked inside the processor against
// worked examples: the LFO's synced phase and its advance per 32-sample control
// period, from the host's tempo and musical position.
#include "plugin/Veltrane.h"

#include "no_presets.h"

#include "parameter_changes.h"

#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// Opens the processor's engine and sync factor to the test.
class ProbedVeltrane : public Veltrane
{
  public:
    using Veltrane::engine;
    using Veltrane::syncFactor;
};

class SyncTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        useNoPresets();
        processor = new ProbedVeltrane;
        ASSERT_EQ(processor->initialize(nullptr), kResultOk);
        ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
        ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    }
    void TearDown() override
    {
        processor->terminate();
        processor->release();
    }

    // A parameter flush carrying the given values and musical context.
    void flush(std::initializer_list<std::pair<ParamID, double>> values,
               const ProcessContext* context)
    {
        offlinehost::ParameterChanges changes;
        for (const auto& [id, value] : values)
            changes.addChange(id, value);
        ProcessData data;
        data.inputParameterChanges = &changes;
        data.processContext = const_cast<ProcessContext*>(context);
        ASSERT_EQ(processor->process(data), kResultOk);
    }

    static ProcessContext musicalTime(double quarterNotes, bool withTempo, double tempo = 120.0)
    {
        ProcessContext context{};
        context.state = ProcessContext::kProjectTimeMusicValid;
        if (withTempo)
            context.state |= ProcessContext::kTempoValid;
        context.tempo = tempo;
        context.projectTimeMusic = quarterNotes;
        return context;
    }

    ProbedVeltrane* processor = nullptr;
};

const double kSamplePeriod = static_cast<float>(1.0 / 48000.0);

} // namespace

TEST_F(SyncTest, QuarterNoteSineAtBarPositionThreeAndAQuarter)
{
    const ProcessContext context = musicalTime(3.25, true);
    flush({{kLfoRateId, 0.45}, {kLfoShapeId, 0.0}, {kLfoPhaseId, 0.0}, {kLfoSyncId, 1.0}},
          &context);
    EXPECT_EQ(processor->syncFactor, 1.0);
    EXPECT_EQ(processor->engine.syncPhase, 0.25);
    EXPECT_EQ(processor->engine.syncPhaseIncrement, 64.0 * kSamplePeriod);
}

TEST_F(SyncTest, PhaseOfANegativePositionAndADefaultTempo)
{
    const ProcessContext negative = musicalTime(-0.25, true);
    flush({{kLfoRateId, 0.45}, {kLfoShapeId, 0.0}, {kLfoPhaseId, 0.0}}, &negative);
    EXPECT_EQ(processor->engine.syncPhase, 0.75);

    // Without a tempo the host counts as playing at 120 beats per minute.
    const ProcessContext noTempo = musicalTime(1.5, false, 999.0);
    flush({}, &noTempo);
    EXPECT_EQ(processor->engine.syncPhase, 0.5);
    EXPECT_EQ(processor->engine.syncPhaseIncrement, 64.0 * kSamplePeriod);

    // A block without musical time leaves both as they were.
    flush({}, nullptr);
    EXPECT_EQ(processor->engine.syncPhase, 0.5);
}

TEST_F(SyncTest, SyncFactorFollowsTheNoteValueOfTheRate)
{
    struct Case
    {
        double rate;
        double factor;
    };
    constexpr Case cases[] = {
        {1.0, 0.125},                     // two whole notes
        {0.5, 1.0 / double(4.0f / 3.0f)}, // half-note triplet: 0.7499999776...
        {0.0, 8.0},                       // thirty-second
        {0.45, 1.0},                      // quarter
        {-4.0, 8.0},                      // clamped to 0
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        flush({{kLfoRateId, c.rate}}, nullptr);
        EXPECT_EQ(processor->syncFactor, c.factor);
    }
    EXPECT_NEAR(1.0 / double(4.0f / 3.0f), 0.7499999776482589, 1e-16);
}

TEST_F(SyncTest, NewProcessorCountsOneCyclePerQuarterNote)
{
    // The built-in start has LFO Rate 0 (a thirty-second) but a factor of 1 until
    // the rate or the sync switch arrives.
    EXPECT_EQ(processor->syncFactor, 1.0);
    flush({{kLfoSyncId, 1.0}}, nullptr);
    EXPECT_EQ(processor->syncFactor, 8.0);
}

TEST_F(SyncTest, PhaseOffsetShapeFactorAndNoteValueCombine)
{
    // syncPhase = frac(offset + shape factor x position x cycles per quarter note),
    // increment = shape factor x quarter notes per sample x cycles per quarter x 32.
    struct Case
    {
        const char* label;
        double rate, shape, phase, position, tempo;
        double syncPhase, incrementInPeriods;
    };
    constexpr Case cases[] = {
        // A step pattern (factor 1/16) a quarter cycle ahead, at 90 beats per minute.
        {"pattern 1", 0.45, 0.7, 0.25, 6.0, 90.0, 0.25 + 6.0 / 16.0, 1.5 / 16.0 * 32.0},
        // Half a cycle ahead of a position before the song's start.
        {"offset before the start", 0.45, 0.0, 0.5, -0.75, 120.0, 0.75, 2.0 * 32.0},
        // Two whole notes: an eighth of a cycle per quarter note.
        {"two whole notes", 1.0, 0.0, 0.0, 3.0, 120.0, 3.0 / 8.0, 2.0 / 8.0 * 32.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const ProcessContext context = musicalTime(c.position, true, c.tempo);
        flush({{kLfoRateId, c.rate}, {kLfoShapeId, c.shape}, {kLfoPhaseId, c.phase}}, &context);
        EXPECT_EQ(processor->engine.syncPhase, c.syncPhase);
        EXPECT_EQ(processor->engine.syncPhaseIncrement, c.incrementInPeriods * kSamplePeriod);
    }
}
