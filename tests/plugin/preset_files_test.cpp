// Preset files as the controller writes and reads them, checked against the
// VST 3 preset container's layout, and the controller state's name reader.
#include "controller_support.h"

#include "../temp_folder.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace plugin_test;

namespace
{

// The stream truncates on opening, so a path can be reused from case to case. Being a temporary,
// it is flushed and closed before the function returns.
void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

// Logs the edit calls in the order they arrive, so that a test can check sequence as well as
// values. 'b', 'p' and 'e' mark begin, perform and end; only 'p' carries a value, the other two
// store 0.0.
struct EditRecorder : QuietHandler
{
    struct Call
    {
        char kind;
        ParamID id;
        ParamValue value;
    };
    std::vector<Call> calls;

    tresult PLUGIN_API beginEdit(ParamID id) override
    {
        calls.push_back({'b', id, 0.0});
        return kResultOk;
    }
    tresult PLUGIN_API performEdit(ParamID id, ParamValue value) override
    {
        calls.push_back({'p', id, value});
        return kResultOk;
    }
    tresult PLUGIN_API endEdit(ParamID id) override
    {
        calls.push_back({'e', id, 0.0});
        return kResultOk;
    }
};

class PresetFileTest : public ControllerTest
{
  protected:
    Bytes controllerState() { return stateOf(controller); }

    // Gives the controller distinct values for ids 0 to 18.
    void setDistinctValues()
    {
        // Id 0 gets 1/32 = 0.03125 and id 18 gets 19/32 = 0.59375. Thirty-seconds are exact in
        // binary, so values that went through a file can be compared with EXPECT_EQ, and none of
        // them equals a cleared 0.
        for (ParamID id = 0; id < kNumRecordParams; ++id)
            controller->setParamNormalized(id, (id + 1) / 32.0);
    }

    TempFolder presets{"veltrane-presets"};
    const std::string folder = presets.path;
    EditRecorder handler; // outlives the controller's reference to it
};

} // namespace

TEST_F(PresetFileTest, FourCharacterNameGivesTheContainerOf253Bytes)
{
    setDistinctValues();
    controller->setPresetName("Warm");
    const std::string path = folder + "/Warm.qmpf";
    ASSERT_TRUE(controller->savePreset(path.c_str()));
    EXPECT_FALSE(controller->isPresetModified());

    const Bytes state = controllerState();
    // 172 bytes stand before the name; "Warm" and its terminating zero follow: 172 + 4 + 1 = 177.
    ASSERT_EQ(state.size(), 177u);
    const Bytes file = readFile(path);
    // The container adds 76 bytes: a 48-byte header and a 28-byte chunk list (id 4, count 4, one
    // entry of 20), so 48 + 177 + 28 = 253.
    EXPECT_EQ(file.size(), 253u);
    EXPECT_EQ(file, presetFileOf(state, VeltraneControllerUID));
}

TEST_F(PresetFileTest, SavingTheSameValuesTwiceGivesIdenticalFiles)
{
    setDistinctValues();
    ASSERT_TRUE(controller->savePreset((folder + "/a.qmpf").c_str()));
    ASSERT_TRUE(controller->savePreset((folder + "/quite another name.qmpf").c_str()));
    EXPECT_EQ(readFile(folder + "/a.qmpf"), readFile(folder + "/quite another name.qmpf"));
}

TEST_F(PresetFileTest, LoadReportsEighteenEditTriplesInIdOrder)
{
    setDistinctValues();
    const std::string path = folder + "/p.qmpf";
    ASSERT_TRUE(controller->savePreset(path.c_str()));
    for (ParamID id = 0; id < kNumRecordParams; ++id)
        controller->setParamNormalized(id, 0.0);

    controller->setComponentHandler(&handler);
    ASSERT_TRUE(controller->loadPreset(path.c_str()));
    EXPECT_FALSE(controller->isPresetModified());

    // 18 engine parameters with 3 calls each; the record's last slot, id 18, gets none. A mismatch
    // has to stop the test here, because the loop indexes up to calls[53].
    ASSERT_EQ(handler.calls.size(), 54u);
    for (ParamID id = 0; id < kNumEngineParams; ++id)
    {
        SCOPED_TRACE(id);
        // The triples lie back to back: id 5 starts at index 15, and its perform call at 16
        // carries 6/32 = 0.1875.
        const EditRecorder::Call* triple = &handler.calls[3 * id];
        EXPECT_EQ(triple[0].kind, 'b');
        EXPECT_EQ(triple[1].kind, 'p');
        EXPECT_EQ(triple[2].kind, 'e');
        EXPECT_EQ(triple[0].id, id);
        EXPECT_EQ(triple[1].id, id);
        EXPECT_EQ(triple[2].id, id);
        EXPECT_EQ(triple[1].value, (id + 1) / 32.0);
        EXPECT_EQ(controller->getParamNormalized(id), (id + 1) / 32.0);
    }
}

TEST_F(PresetFileTest, FilesThatAreNotOursChangeNothing)
{
    setDistinctValues();
    const Bytes state = controllerState();
    Bytes shortChunk = presetFileOf(state, VeltraneControllerUID);
    shortChunk.resize(48 + 100); // the chunk list names 177 bytes; the data stops at 100

    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"other class", presetFileOf(state, FUID(1, 2, 3, 4))},
        {"short chunk", shortChunk},
        {"chunk listed as 100 bytes",
         presetFileOf(Bytes(state.begin(), state.begin() + 100), VeltraneControllerUID)},
        {"not a preset", Bytes(300, 0x5A)},
        {"empty", Bytes()},
    };
    controller->setComponentHandler(&handler);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Gives each case known values and raises the modified mark; a refused load has to leave
        // both as they are.
        for (ParamID id = 0; id < kNumRecordParams; ++id)
            controller->setParamNormalized(id, 0.75);
        const std::string path = folder + "/x.qmpf";
        writeFile(path, c.bytes);
        EXPECT_FALSE(controller->loadPreset(path.c_str()));
        EXPECT_TRUE(controller->isPresetModified());
        for (ParamID id = 0; id < kNumRecordParams; ++id)
            EXPECT_EQ(controller->getParamNormalized(id), id == kReservedId ? 0.0 : 0.75);
    }
    // The log has gathered calls over all the cases, so one check shows that no refused file got
    // as far as beginning an edit.
    EXPECT_TRUE(handler.calls.empty());
    EXPECT_FALSE(controller->loadPreset((folder + "/missing.qmpf").c_str()));
}

TEST_F(PresetFileTest, LoadedValuesAreClampedToTheNormalisedRange)
{
    Bytes state = controllerState();
    const double outside[] = {7.0, -3.0, std::numeric_limits<double>::quiet_NaN()};
    // Values are 8-byte doubles from offset 4 on, so id n sits at 4 + 8 * n: 4, 12 and 20 here.
    // These offsets are not multiples of 8, hence memcpy instead of a write through a double
    // pointer.
    std::memcpy(state.data() + 4, &outside[0], 8);  // id 0
    std::memcpy(state.data() + 12, &outside[1], 8); // id 1
    std::memcpy(state.data() + 20, &outside[2], 8); // id 2
    const std::string path = folder + "/wild.qmpf";
    writeFile(path, presetFileOf(state, VeltraneControllerUID));

    controller->setComponentHandler(&handler);
    ASSERT_TRUE(controller->loadPreset(path.c_str()));
    EXPECT_EQ(controller->getParamNormalized(kFrequency1Id), 1.0);
    EXPECT_EQ(controller->getParamNormalized(kResonance1Id), 0.0);
    // NaN compares false with every number, so a clamp has to handle it deliberately to arrive at
    // 0.
    EXPECT_EQ(controller->getParamNormalized(kType1Id), 0.0);
    // Index 1 is the perform call of id 0: the host is told the clamped 1.0, not the file's 7.0.
    EXPECT_EQ(handler.calls[1].value, 1.0);
}

TEST_F(PresetFileTest, FailedSaveKeepsTheExistingPreset)
{
    const std::string path = folder + "/Keep.qmpf";
    setDistinctValues();
    ASSERT_TRUE(controller->savePreset(path.c_str()));
    const Bytes before = readFile(path);

    // Files may not grow beyond 100 bytes: every later save fails while writing.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit original{};
    ::getrlimit(RLIMIT_FSIZE, &original);
    rlimit small = original;
    // Only the soft limit drops; the hard one stays, so the process may raise the soft limit again
    // afterwards.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    controller->setParamNormalized(kFrequency1Id, 0.9);
    // The result is checked only after the limit is lifted, because a failing expectation may have
    // to write its message to a log file.
    const bool saved = controller->savePreset(path.c_str());
    ::setrlimit(RLIMIT_FSIZE, &original);

    EXPECT_FALSE(saved);
    EXPECT_TRUE(controller->isPresetModified());
    EXPECT_EQ(readFile(path), before);
    // No temporary file is left behind.
    EXPECT_EQ(std::system(("test $(ls -A '" + folder + "' | wc -l) -eq 1").c_str()), 0);
}

TEST_F(PresetFileTest, SaveToAFolderThatDoesNotExistFails)
{
    EXPECT_FALSE(controller->savePreset((folder + "/no/such/folder/p.qmpf").c_str()));
    // Nothing was edited here, and a fresh controller starts unmodified, so it is the failed save
    // itself that raises the mark.
    EXPECT_TRUE(controller->isPresetModified());
}

TEST_F(PresetFileTest, ControllerStateCarriesTheNameCutTo29Characters)
{
    controller->setPresetName("0123456789012345678901234567890123456789");
    const Bytes state = controllerState();
    // 29 of the 40 characters remain, plus the terminating zero: 202 bytes.
    ASSERT_EQ(state.size(), 172u + 29u + 1u);
    EXPECT_EQ(std::string(state.begin() + 172, state.end() - 1), "01234567890123456789012345678");
    EXPECT_EQ(state.back(), 0);

    controller->setPresetName("other");
    MemoryStream in(const_cast<uint8_t*>(state.data()), static_cast<TSize>(state.size()));
    ASSERT_EQ(controller->setState(&in), kResultOk);
    EXPECT_STREQ(controller->getPresetName(), "01234567890123456789012345678");
}

TEST_F(PresetFileTest, FreshControllerValuesBeforeTheProcessorStateArrives)
{
    // The frequencies, depths and the rate start in the middle, all else at 0;
    // the record itself starts zeroed and the name unnamed.
    for (ParamID id = 0; id < kNumEngineParams; ++id)
    {
        const bool middle = id == kFrequency1Id || id == kFrequency2Id || id == kLfoRateId ||
                            id == kLfoAmount1Id || id == kEnvAmount1Id || id == kLfoAmount2Id ||
                            id == kEnvAmount2Id;
        EXPECT_EQ(controller->getParamNormalized(id), middle ? 0.5 : 0.0) << id;
    }
    EXPECT_STREQ(controller->getPresetName(), "(unnamed)");
    // Seven parameters already read 0.5, yet the record saved here is all zeros: the two do not
    // agree until values are set or loaded. With the 9-character name and its zero the state has
    // 182 bytes.
    Bytes expected(172, 0);
    layout::appendText(expected, "(unnamed)");
    expected.push_back(0);
    EXPECT_EQ(controllerState(), expected);
}

TEST_F(PresetFileTest, ModifiedMarkFollowsRecordValuesButNotMeters)
{
    EXPECT_FALSE(controller->isPresetModified());
    controller->setParamNormalized(kMeterOutLId, 0.5);
    EXPECT_FALSE(controller->isPresetModified());

    MemoryStream state;
    ASSERT_EQ(controller->getState(&state), kResultOk);
    // Writing left the position at the end; without the rewind there would be nothing to read.
    state.seek(0, IBStream::kIBSeekSet, nullptr);
    controller->setParamNormalized(kSaturationId, 0.5);
    ASSERT_EQ(controller->setComponentState(&state), kResultOk);
    EXPECT_FALSE(controller->isPresetModified());

    controller->setParamNormalized(kReservedId, 0.5); // no parameter object, still a record slot
    EXPECT_TRUE(controller->isPresetModified());
}

TEST(PresetName, ReaderFollowsTheStoredRules)
{
    struct Case
    {
        const char* label;
        std::string bytes;
        const char* name;
    };
    // A name ends at a zero, at a line feed, at the end of the stream or after 29 characters. The
    // line feed that ends it is kept, unless a carriage return stands before it; then both are
    // dropped. The explicit length 8 keeps the bytes after the embedded zero, which a plain
    // literal would lose.
    const Case cases[] = {
        {"terminated", std::string("abc\0rest", 8), "abc"},
        {"unterminated end of stream", "abc", "abc"},
        {"empty stream", "", ""},
        {"line feed kept", "ab\ncd", "ab\n"},
        {"carriage return before line feed ends the name", "ab\r\ncd", "ab"},
        {"leading line feed", "\nabc", "\n"},
        {"leading carriage return and line feed", "\r\n", ""},
        {"30 bytes cut to 29", std::string(40, 'q'), "qqqqqqqqqqqqqqqqqqqqqqqqqqqqq"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        MemoryStream stream(const_cast<char*>(c.bytes.data()), static_cast<TSize>(c.bytes.size()));
        char name[30];
        // No byte of the buffer is zero beforehand, so the reader has to write the terminator
        // itself, even for an empty stream. Size 30 leaves room for 29 characters and that
        // terminator.
        std::memset(name, 'z', sizeof(name));
        readPresetName(&stream, name, sizeof(name));
        EXPECT_STREQ(name, c.name);
    }
}
