// Input the host flags silent: the tail of the last sound plays out exactly as it
// would from zeros, the meters and the output flags tell the truth about it, and only
// once it has died away does the processor pass silence, with the engine standing
// still and nothing left in it to come back when sound resumes.
#include "processor_driver.h"

#include "plugin/VeltraneIds.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace processortest;

namespace
{

constexpr float kDiedAway = 1e-6f; // -120 dBFS
constexpr uint64 kBothChannels = 0x3;

// "4 pole LP" at resonance 0.9 after a 110 Hz saw: a ring of a few tenths that
// takes about a third of a second to fall below -120 dBFS. The meters, falling
// by about 29 dB a second, reach that level some four seconds after the sound.
template <class Processor> void setRingingPatch(ProcessorDriver<Processor>& driver)
{
    driver.set(kType1Id, 2.0 / 12.0);
    driver.set(kResonance1Id, 0.9);
    driver.set(kType2Id, 1.0); // "-bypassed-"
}

template <class Processor> void playSaw(ProcessorDriver<Processor>& driver, double seconds)
{
    for (int64 n = 0; n < int64(seconds * kRate); n += driver.blockSize)
    {
        driver.fill(saw110);
        driver.process();
    }
}

bool sameOutput(const ProcessorDriver<>& a, const ProcessorDriver<>& b)
{
    const size_t bytes = sizeof(float) * size_t(a.blockSize);
    return std::memcmp(a.outL.data(), b.outL.data(), bytes) == 0 &&
           std::memcmp(a.outR.data(), b.outR.data(), bytes) == 0;
}

// Runs both drivers through flagged (b) and unflagged (a) zeros until b passes a
// block as silence or the time runs out; returns the number of blocks b processed.
int32 playTailUntilRest(ProcessorDriver<>& a, ProcessorDriver<>& b, double seconds)
{
    const int32 blocks = int32(seconds * kRate) / a.blockSize;
    for (int32 block = 0; block < blocks; ++block)
    {
        a.fillZeros();
        b.fillZeros();
        a.process();
        b.process(kBothChannels);
        if (b.outputSilenceFlags != 0)
            return block;
    }
    return blocks;
}

} // namespace

TEST(FlaggedSilence, SoundsLikeZerosUntilTheTailHasDiedAwayThenPassesAsSilence)
{
    for (int32 blockSize : {256, 32, 1000, 4096})
    {
        SCOPED_TRACE(testing::Message() << blockSize << "-sample blocks");
        ProcessorDriver<> zeros(blockSize), flagged(blockSize);
        setRingingPatch(zeros);
        setRingingPatch(flagged);
        playSaw(zeros, 1.0);
        playSaw(flagged, 1.0);

        bool resting = false;
        float firstPeak = -1.0f;
        int64 tailSamples = 0;
        ParamValue lastMeters[4] = {1, 1, 1, 1};
        const ParamID meterIds[4] = {kMeterInLId, kMeterInRId, kMeterOutLId, kMeterOutRId};
        for (int32 block = 0; block < int32(8.0 * kRate) / blockSize; ++block)
        {
            SCOPED_TRACE(testing::Message() << "silent block " << block);
            zeros.fillZeros();
            flagged.fillZeros();
            zeros.process();
            flagged.process(kBothChannels);
            if (firstPeak < 0.0f)
                firstPeak = zeros.outputPeak();

            if (flagged.outputSilenceFlags == 0)
            {
                ASSERT_FALSE(resting) << "silence after silence is passed as silence";
                ASSERT_TRUE(sameOutput(zeros, flagged));
                ASSERT_EQ(flagged.meters.getParameterCount(), 4);
                for (int32 i = 0; i < 4; ++i)
                    ASSERT_TRUE(flagged.meters.lastValue(meterIds[i], lastMeters[i]));
                tailSamples += blockSize;
                continue;
            }
            // Passed as silence: only once the same block from zeros has died away.
            ASSERT_EQ(flagged.outputSilenceFlags, kBothChannels);
            ASSERT_TRUE(flagged.outputIsZeros());
            ASSERT_EQ(flagged.meters.getParameterCount(), 0);
            ASSERT_LT(zeros.outputPeak(), kDiedAway);
            resting = true;
        }
        EXPECT_GT(firstPeak, 0.1f) << "the patch rings";
        EXPECT_TRUE(resting) << "the tail never counted as died away";
        // The ring lasts about a third of a second; the meters take longer to fall.
        EXPECT_GT(tailSamples, int64(0.3 * kRate));
        // The meters left standing read silence.
        for (int32 i = 0; i < 4; ++i)
            EXPECT_LT(lastMeters[i], kDiedAway) << "meter " << meterIds[i];
    }
}

TEST(FlaggedSilence, SoundAfterTheRestStartsFromADiedAwayState)
{
    struct Case
    {
        const char* label;
        double restSeconds;
    };
    // Back at once, while the tail still rings, and long after it has died away.
    for (const Case& c : {Case{"within the tail", 0.05}, Case{"after the rest", 8.0}})
    {
        SCOPED_TRACE(c.label);
        ProcessorDriver<> zeros(256), flagged(256);
        setRingingPatch(zeros);
        setRingingPatch(flagged);
        playSaw(zeros, 1.0);
        playSaw(flagged, 1.0);
        playTailUntilRest(zeros, flagged, c.restSeconds);

        float largestDifference = 0.0f;
        for (int32 block = 0; block < int32(0.5 * kRate) / 256; ++block)
        {
            zeros.fill(saw110);
            flagged.fill(saw110);
            zeros.process();
            flagged.process();
            for (int32 i = 0; i < 256; ++i)
                largestDifference =
                    std::max(largestDifference, std::fabs(zeros.outL[i] - flagged.outL[i]));
        }
        // What zeros leave of the ring after seconds lies far below what remained at
        // the rest, which was below -120 dBFS at the output.
        EXPECT_LT(largestDifference, kDiedAway);
    }
}

TEST(FlaggedSilence, SilenceAfterSilenceLeavesTheEngineStandingStill)
{
    ProcessorDriver<> zeros(256), flagged(256);
    setRingingPatch(zeros);
    setRingingPatch(flagged);
    playSaw(zeros, 1.0);
    playSaw(flagged, 1.0);
    ASSERT_LT(playTailUntilRest(zeros, flagged, 8.0), int32(8.0 * kRate) / 256);

    CVeltraneEngine& engine = flagged.processor->engine;
    const int32 counter = engine.controlCounter;
    const float lfoPhase = engine.lfo.phase;
    const float envelope = engine.envelopeFollower.get_value();
    for (int32 block = 0; block < 200; ++block)
    {
        flagged.fillZeros();
        flagged.process(kBothChannels);
        ASSERT_EQ(flagged.outputSilenceFlags, kBothChannels);
        ASSERT_TRUE(flagged.outputIsZeros());
        ASSERT_EQ(flagged.meters.getParameterCount(), 0);
    }
    EXPECT_EQ(engine.controlCounter, counter);
    EXPECT_EQ(engine.lfo.phase, lfoPhase);
    EXPECT_EQ(engine.envelopeFollower.get_value(), envelope);
}

TEST(FlaggedSilence, ARingHeldBehindAClosedFilterDoesNotComeBack)
{
    // "'pod LP" at 20 Hz and full resonance rings for tens of seconds, unheard
    // behind a "VCA" at its lowest frequency (a gain of 0): the output is exact
    // zeros and the processor rests once the meters have fallen.
    ProcessorDriver<> flagged(256);
    flagged.set(kType1Id, 10.0 / 12.0);
    flagged.set(kFrequency1Id, 0.0);
    flagged.set(kResonance1Id, 1.0);
    flagged.set(kType2Id, 11.0 / 12.0);
    flagged.set(kFrequency2Id, 0.0);
    playSaw(flagged, 1.0);
    bool resting = false;
    for (int32 block = 0; block < int32(8.0 * kRate) / 256 && !resting; ++block)
    {
        flagged.fillZeros();
        flagged.process(kBothChannels);
        resting = flagged.outputSilenceFlags != 0;
    }
    ASSERT_TRUE(resting);

    // The "VCA" opens and the host sends zeros again: the ring is gone.
    flagged.set(kFrequency2Id, 1.0);
    float peak = 0.0f;
    for (int32 block = 0; block < int32(0.5 * kRate) / 256; ++block)
    {
        flagged.fillZeros();
        flagged.process();
        peak = std::max(peak, flagged.outputPeak());
    }
    EXPECT_LT(peak, kDiedAway);
}

TEST(FlaggedSilence, ALiveKeyKeepsTheSideChainVariantRunning)
{
    struct Case
    {
        const char* label;
        uint64 keyFlags;
        bool rests;
    };
    constexpr Case cases[] = {
        {"a live key moves the envelope: the engine runs", 0, false},
        {"a key flagged silent too: the tail dies away and the processor rests", 0x1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ProcessorDriver<VeltraneWithSideChain> zeros(256, true), flagged(256, true);
        for (auto* driver : {&zeros, &flagged})
        {
            setRingingPatch(*driver);
            driver->set(kEnvAmount1Id, 1.0);
            playSaw(*driver, 1.0);
        }
        bool resting = false;
        for (int32 block = 0; block < int32(8.0 * kRate) / 256; ++block)
        {
            for (auto* driver : {&zeros, &flagged})
            {
                driver->fillZeros();
                for (int32 i = 0; i < 256; ++i)
                    driver->key[i] =
                        c.keyFlags ? 0.0f : 0.5f * float(std::sin(0.03 * (block * 256 + i)));
            }
            zeros.process(0, c.keyFlags);
            flagged.process(kBothChannels, c.keyFlags);
            if (flagged.outputSilenceFlags != 0)
            {
                ASSERT_TRUE(flagged.outputIsZeros());
                ASSERT_LT(zeros.outputPeak(), kDiedAway);
                resting = true;
                continue;
            }
            ASSERT_FALSE(resting);
            const size_t bytes = sizeof(float) * 256;
            ASSERT_EQ(std::memcmp(zeros.outL.data(), flagged.outL.data(), bytes), 0);
            ASSERT_EQ(std::memcmp(zeros.outR.data(), flagged.outR.data(), bytes), 0);
        }
        EXPECT_EQ(resting, c.rests);
    }
}
