// Processor and controller states as a host saves and restores them, byte for
// byte against the record's layout, and what short or garbage streams do.
#include "e2e_support.h"

#include "pluginterfaces/base/ibstream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace Steinberg;
using namespace Steinberg::Vst;
using e2e::Bytes;

namespace
{

// One value for each of the record's 19 slots, from 1/64 to 19/64. They differ, so swapped slots
// show; they lie within 0 to 1, so clamping leaves them alone; and sixty-fourths are exact in
// binary, so tests can compare them with ==.
std::vector<double> distinctValues()
{
    std::vector<double> values;
    for (int id = 0; id < 19; ++id)
        values.push_back((id + 1) / 64.0);
    return values;
}

// A stream that takes the first capacity bytes and then refuses every write.
class LimitedStream : public IBStream
{
  public:
    explicit LimitedStream(int32 capacity) : capacity(capacity) {}

    tresult PLUGIN_API read(void*, int32, int32* numBytesRead) override
    {
        if (numBytesRead)
            *numBytesRead = 0;
        return kResultFalse;
    }
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        // With a capacity of 175 and 172 bytes stored, a write of 10 bytes takes 3. The lower
        // bound of zero keeps a negative count from turning into a backwards range in the insert
        // below.
        const int32 taken = std::max(0, std::min(numBytes, capacity - size));
        bytes.insert(bytes.end(), static_cast<uint8_t*>(buffer),
                     static_cast<uint8_t*>(buffer) + taken);
        size += taken;
        if (numBytesWritten)
            *numBytesWritten = taken;
        // A partial write is reported twice, by the result and by the smaller count.
        return taken == numBytes ? kResultOk : kResultFalse;
    }
    // Seeking is refused like reading, so a getState that succeeds on this stream has written its
    // data straight through.
    tresult PLUGIN_API seek(int64, int32, int64*) override { return kResultFalse; }
    tresult PLUGIN_API tell(int64* pos) override
    {
        if (pos)
            *pos = size;
        return kResultOk;
    }
    tresult PLUGIN_API queryInterface(const TUID, void**) override { return kNoInterface; }
    // The stream lives on the test's stack, so the reference count is a constant and release must
    // not delete anything.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    Bytes bytes;

  private:
    int32 capacity;
    int32 size = 0;
};

// Gives every test a new instance, so no state is carried from one test to the next. The two
// helpers return the state as bytes for direct comparison.
class StateTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        instance = e2e::makeInstance();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use instance
        // without checking it again.
        ASSERT_TRUE(instance);
    }

    Bytes processorState()
    {
        Bytes bytes;
        EXPECT_TRUE(instance->getProcessorState(bytes));
        return bytes;
    }
    Bytes controllerState()
    {
        Bytes bytes;
        EXPECT_TRUE(instance->getControllerState(bytes));
        return bytes;
    }

    std::unique_ptr<offlinehost::PluginInstance> instance;
};

} // namespace

TEST_F(StateTest, NewProcessorReportsTheBuiltInRecord)
{
    EXPECT_EQ(processorState(), e2e::recordBytes(e2e::builtInStart()));
}

TEST_F(StateTest, ProcessorStateRoundTripsByteForByte)
{
    // The second argument has four different bytes, so a number written back in the wrong byte
    // order would not match.
    Bytes state = e2e::recordBytes(distinctValues(), 0x12345678);
    // The spares are nobody's business but are carried along as read.
    state[44] = 0x11;
    state[99] = 0x3F;
    ASSERT_EQ(instance->setProcessorState(state), kResultOk);
    EXPECT_EQ(processorState(), state);
    // The host hands the same record to the controller, which shows it.
    for (ParamID id = 0; id < 18; ++id)
        EXPECT_EQ(instance->parameterValue(id), (id + 1) / 64.0) << id;
}

TEST_F(StateTest, ProcessorStateFollowsAutomation)
{
    offlinehost::AudioBuffers in, out;
    e2e::startProcessing(*instance, 44100.0, 256, in, out);
    instance->setParameter(16, 0.3);
    // The change goes straight into the processor's input queue, since the controller has no
    // parameter with this id to set.
    instance->inputParameterChanges().addChange(18, 0.6); // the slot without a parameter
    // The changes reach the processor with this block, so the state is read after it.
    ASSERT_EQ(instance->process(in, out, 256), kResultOk);
    const Bytes state = processorState();
    // Compared as a double: a value that had passed through a float on its way would no longer
    // equal 0.3.
    EXPECT_EQ(e2e::doubleAt(state, e2e::recordOffset(16)), 0.3);
    EXPECT_EQ(e2e::doubleAt(state, e2e::recordOffset(18)), 0.6);
}

TEST_F(StateTest, ValuesFromAStateAreClamped)
{
    std::vector<double> values = distinctValues();
    values[0] = 7.0;
    values[1] = -3.0;
    // NaN needs a rule of its own, as every ordering comparison with it is false and a plain range
    // check can let it through. The expected result is 0.0.
    values[12] = std::numeric_limits<double>::quiet_NaN();
    values[18] = std::numeric_limits<double>::infinity();
    // Values out of range are no reason to refuse the record; it is accepted and each bad value is
    // brought to the nearest end of the range.
    ASSERT_EQ(instance->setProcessorState(e2e::recordBytes(values)), kResultOk);
    const Bytes state = processorState();
    EXPECT_EQ(e2e::doubleAt(state, e2e::recordOffset(0)), 1.0);
    EXPECT_EQ(e2e::doubleAt(state, e2e::recordOffset(1)), 0.0);
    EXPECT_EQ(e2e::doubleAt(state, e2e::recordOffset(12)), 0.0);
    EXPECT_EQ(e2e::doubleAt(state, e2e::recordOffset(18)), 1.0);
}

TEST_F(StateTest, ShortStreamsChangeNothing)
{
    const Bytes full = e2e::recordBytes(distinctValues());
    const Bytes processorBefore = processorState();
    const Bytes controllerBefore = controllerState();
    // The last length, 171, is one byte short of the 172 that the garbage test below shows to be
    // enough. A reader that applied values as it went would already have changed something by
    // then.
    for (size_t length : {0, 3, 4, 100, 171})
    {
        SCOPED_TRACE(length);
        const Bytes part(full.begin(), full.begin() + static_cast<long>(length));
        EXPECT_EQ(instance->setProcessorState(part), kResultFalse);
        EXPECT_EQ(processorState(), processorBefore);
        EXPECT_EQ(instance->setControllerState(part), kResultFalse);
        EXPECT_EQ(controllerState(), controllerBefore);
        auto stream = offlinehost::makeReadStream(part);
        EXPECT_EQ(instance->controller()->setComponentState(stream), kResultFalse);
        // The third way in, setComponentState, must leave the controller alone as well. The
        // default was stored as a float, so the literal is widened from 0.415f; the double 0.415
        // is a slightly different number.
        EXPECT_EQ(instance->parameterValue(0), double(0.415f));
    }
}

TEST_F(StateTest, GarbageStreamsGiveANormalisedState)
{
    // A fixed seed, so a failing round can be repeated.
    std::mt19937 random(1234);
    offlinehost::AudioBuffers in, out;
    e2e::startProcessing(*instance, 48000.0, 512, in, out);
    for (int round = 0; round < 20; ++round)
    {
        // The lengths run from 172 to 305 bytes. None is too short, so each has to be accepted,
        // with any bytes after the record left over.
        Bytes garbage(172 + round * 7);
        for (uint8_t& byte : garbage)
            byte = static_cast<uint8_t>(random());
        ASSERT_EQ(instance->setProcessorState(garbage), kResultOk);
        const Bytes state = processorState();
        for (uint32_t id = 0; id < 19; ++id)
        {
            const double value = e2e::doubleAt(state, e2e::recordOffset(id));
            // Random bits can also form a NaN, which fails both comparisons and is therefore
            // caught here.
            EXPECT_TRUE(value >= 0.0 && value <= 1.0) << id;
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                in.channel(0, ch)[i] = 0.5f * std::sin(0.05f * i + ch);
        // Processing was started before the first round, so the states are swapped under a running
        // engine, and whatever one round leaves in its filters is still there in the next.
        ASSERT_EQ(instance->process(in, out, 512), kResultOk);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE(std::isfinite(out.channel(0, ch)[i]));
    }
}

TEST_F(StateTest, ControllerStateIsTheRecordAndTheName)
{
    Bytes expected = e2e::recordBytes(e2e::builtInStart());
    e2e::appendText(expected, "(unnamed)");
    // The name is written with a closing zero byte, which belongs to the expected length.
    expected.push_back(0);
    EXPECT_EQ(controllerState(), expected);

    struct Case
    {
        const char* label;
        std::string stored;
        std::string name;
    };
    // A stored name ends at a zero byte, at a line end or at the end of the stream, and is cut to
    // 29 characters. A line feed in first place is the exception and is kept as the name. The
    // explicit length 9 is needed because the string constructor would otherwise stop at the
    // embedded zero.
    const Case cases[] = {
        {"unterminated", "abc", "abc"},
        {"terminated", std::string("Warm\0junk", 9), "Warm"},
        {"no name", "", ""},
        {"leading line feed", "\nxyz", "\n"},
        {"carriage return and line feed", "pad\r\nmore", "pad"},
        {"too long", std::string(40, 'n'), std::string(29, 'n')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Bytes state = e2e::recordBytes(distinctValues());
        e2e::appendText(state, c.stored);
        // All cases use the same instance, so "no name" also shows that an empty name replaces the
        // "Warm" of the case before it.
        ASSERT_EQ(instance->setControllerState(state), kResultOk);
        Bytes reported = e2e::recordBytes(distinctValues());
        e2e::appendText(reported, c.name);
        reported.push_back(0);
        EXPECT_EQ(controllerState(), reported);
    }
}

TEST_F(StateTest, ControllerGetStateReportsAFailedWrite)
{
    const size_t full = controllerState().size();
    // The capacities cut the output at different places: at the first byte, within the record,
    // right after it, three characters into the name, and just before the closing zero. Each
    // refused write has to reach the caller as a failure.
    for (int32 capacity : {0, 100, 172, 175, static_cast<int32>(full) - 1})
    {
        SCOPED_TRACE(capacity);
        LimitedStream stream(capacity);
        EXPECT_EQ(instance->controller()->getState(&stream), kResultFalse);
    }
    LimitedStream roomy(1000);
    EXPECT_EQ(instance->controller()->getState(&roomy), kResultOk);
    EXPECT_EQ(roomy.bytes.size(), full);
    // The processor writes the record without a name, so 171 leaves it one byte short.
    LimitedStream processorStream(171);
    EXPECT_EQ(instance->component()->getState(&processorStream), kResultFalse);
}

TEST(StateHandover, ARestoredStateSoundsLikeTheSameValuesAutomated)
{
    std::vector<double> values = e2e::builtInStart();
    const std::pair<uint32_t, double> setting[] = {
        {0, 0.3}, {1, 0.6}, {2, 7.0 / 12.0}, {3, 0.9}, {10, 0.2}, {13, 0.0}, {16, 0.4}, {17, 0.5}};
    for (const auto& [id, value] : setting)
        values[id] = value;

    // Renders the same input after the values have arrived in one of two ways, as a restored
    // record or as single parameter changes, both while processing is already running.
    auto renderWith = [&](bool restore)
    {
        auto instance = e2e::makeInstance();
        offlinehost::AudioBuffers in, out;
        e2e::startProcessing(*instance, 44100.0, 128, in, out);
        if (restore)
            EXPECT_EQ(instance->setProcessorState(e2e::recordBytes(values)), kResultOk);
        else // every value in id order, as a restore applies them: a frequency steps its smoothers
            for (uint32_t id = 0; id < 18; ++id)
                instance->setParameter(id, values[id]);
        std::vector<float> result;
        for (int block = 0; block < 16; ++block)
        {
            for (int32 i = 0; i < 128; ++i)
                in.channel(0, 0)[i] = in.channel(0, 1)[i] =
                    0.3f * static_cast<float>(std::sin(0.07 * (block * 128 + i)));
            EXPECT_EQ(instance->process(in, out, 128), kResultOk);
            result.insert(result.end(), out.channel(0, 0), out.channel(0, 0) + 128);
        }
        return result;
    };
    // Equality without a tolerance covers the smoothers too: a restore that made them glide where
    // automation makes them jump would differ in the first samples.
    EXPECT_EQ(renderWith(true), renderWith(false));
}

TEST(StateHandover, ParameterChangesOfTheNextBlockComeAfterTheRestore)
{
    auto instance = e2e::makeInstance();
    offlinehost::AudioBuffers in, out;
    e2e::startProcessing(*instance, 44100.0, 64, in, out);
    std::vector<double> values = e2e::builtInStart();
    values[16] = 0.2;
    values[1] = 0.7;
    // Goes to the component directly, so the processor alone receives the record.
    ASSERT_EQ(
        instance->component()->setState(offlinehost::makeReadStream(e2e::recordBytes(values))),
        kResultOk);
    // Queued after the restore and before the next block, so both are waiting when process runs.
    instance->inputParameterChanges().addChange(16, 0.9);
    ASSERT_EQ(instance->process(in, out, 64), kResultOk);
    Bytes state;
    ASSERT_TRUE(instance->getProcessorState(state));
    // Slot 16 is in both: the restored 0.2 has to give way to the 0.9 from the block. Slot 1 is in
    // the record alone, and its 0.7 shows that the restore was applied and not dropped.
    EXPECT_EQ(e2e::doubleAt(state, e2e::recordOffset(16)), 0.9);
    EXPECT_EQ(e2e::doubleAt(state, e2e::recordOffset(1)), 0.7);
}
