// The handoff between the host's main thread and its audio thread: what each
// side sees, in order, and that no record is ever seen half-written.
#include "plugin/StateHandoff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

ParameterRecord uniform(double value)
{
    ParameterRecord record{};
    for (ParamID id = 0; id < kNumRecordParams; ++id)
        setRecordValue(record, id, value);
    return record;
}

// All 19 values equal: a record written whole.
bool isUniform(const ParameterRecord& record)
{
    for (ParamID id = 1; id < kNumRecordParams; ++id)
        if (getRecordValue(record, id) != getRecordValue(record, 0))
            return false;
    return true;
}

} // namespace

TEST(StateHandoff, RestoreIsVisibleAtOnceAndReachesTheAudioThreadOnce)
{
    StateHandoff handoff;
    handoff.reset(uniform(0.1));
    EXPECT_EQ(getRecordValue(handoff.current(), 0), 0.1);

    handoff.restore(uniform(0.2));
    EXPECT_EQ(getRecordValue(handoff.current(), 0), 0.2);

    ParameterRecord audio = uniform(0.1);
    ASSERT_TRUE(handoff.takeRestored(audio));
    EXPECT_EQ(getRecordValue(audio, 0), 0.2);
    EXPECT_FALSE(handoff.takeRestored(audio));
}

TEST(StateHandoff, OnlyTheNewestOfSeveralRestoresArrives)
{
    StateHandoff handoff;
    handoff.reset(uniform(0.0));
    handoff.restore(uniform(0.3));
    handoff.restore(uniform(0.4));
    ParameterRecord audio{};
    ASSERT_TRUE(handoff.takeRestored(audio));
    EXPECT_EQ(getRecordValue(audio, 5), 0.4);
}

TEST(StateHandoff, AudioChangesAreReportedUnlessARestoreCameAfterThem)
{
    StateHandoff handoff;
    handoff.reset(uniform(0.0));

    ParameterRecord audio = uniform(0.0);
    setRecordValue(audio, kSaturationId, 0.7);
    handoff.publish(audio);
    EXPECT_EQ(getRecordValue(handoff.current(), kSaturationId), 0.7);

    // A block published before the audio thread saw the restore is older than it.
    setRecordValue(audio, kSaturationId, 0.8);
    handoff.restore(uniform(0.5));
    handoff.publish(audio);
    EXPECT_EQ(getRecordValue(handoff.current(), kSaturationId), 0.5);

    // Once the audio thread works from the restore, its changes count again.
    ASSERT_TRUE(handoff.takeRestored(audio));
    setRecordValue(audio, kSaturationId, 0.9);
    handoff.publish(audio);
    EXPECT_EQ(getRecordValue(handoff.current(), kSaturationId), 0.9);
    EXPECT_EQ(getRecordValue(handoff.current(), kFrequency1Id), 0.5);
}

TEST(StateHandoff, RecordsCrossThreadsWhole)
{
    StateHandoff handoff;
    handoff.reset(uniform(0.0));
    constexpr int kRounds = 20000;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};

    std::thread audioThread(
        [&]
        {
            ParameterRecord audio = uniform(0.0);
            while (!done.load())
            {
                handoff.takeRestored(audio);
                if (!isUniform(audio))
                    ++torn;
                handoff.publish(audio);
            }
        });
    for (int round = 1; round <= kRounds; ++round)
    {
        handoff.restore(uniform(round / double(kRounds)));
        if (!isUniform(handoff.current()))
            ++torn;
    }
    done = true;
    audioThread.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(getRecordValue(handoff.current(), 0), 1.0);
}
