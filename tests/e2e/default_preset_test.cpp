// A new processor starts from the "Default" preset of the preset folder, which
// the environment points at a temporary folder before the bundle loads.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using e2e::Bytes;

namespace
{

// The set-up loads the bundle with a root that holds Quellmark/Veltrane. Since bundle() ignores
// its argument once a load has succeeded, nothing may load the bundle earlier in this process.
// Each test then writes its own Default.qmpf before it makes the instance that should read it.
class DefaultPresetTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        const std::string root = e2e::makeTemporaryFolder();
        ::mkdir((root + "/Quellmark").c_str(), 0755);
        folder = root + "/Quellmark/Veltrane";
        ::mkdir(folder.c_str(), 0755);
        ASSERT_TRUE(e2e::bundle(root));
    }

    // The indices rely on the registration order, processor first and controller second.
    static const offlinehost::ClassId& controllerClass() { return e2e::bundle()->classes()[1].cid; }
    static const offlinehost::ClassId& processorClass() { return e2e::bundle()->classes()[0].cid; }

    static Bytes controllerState(const Bytes& record, const std::string& name = "Default")
    {
        Bytes state = record;
        e2e::appendText(state, name);
        state.push_back(0);
        return state;
    }

    static void writeDefault(const Bytes& file)
    {
        std::string error;
        ASSERT_TRUE(offlinehost::writeFile(folder + "/Default.qmpf", file, error)) << error;
    }

    static Bytes newProcessorState()
    {
        auto instance = e2e::makeInstance();
        // Stays empty when no instance is made, so the caller's comparison with a full record
        // fails too.
        Bytes state;
        EXPECT_TRUE(instance && instance->getProcessorState(state));
        return state;
    }

    static std::string folder;
};

std::string DefaultPresetTest::folder;

std::vector<double> presetValues()
{
    std::vector<double> values;
    // The values all differ, so a swapped slot shows, and they are exact in binary, so plain
    // equality works: id 0 gives 1.0, id 18 gives 0.4375.
    for (int id = 0; id < 19; ++id)
        values.push_back(1.0 - id / 32.0);
    return values;
}

} // namespace

TEST_F(DefaultPresetTest, NewInstancesStartFromIt)
{
    // A header other than the default 0 shows that the header is carried over too.
    const Bytes record = e2e::recordBytes(presetValues(), 77);
    writeDefault(e2e::presetFileBytes(controllerState(record), controllerClass()));
    EXPECT_EQ(newProcessorState(), record);

    auto instance = e2e::makeInstance();
    ASSERT_TRUE(instance);
    // Id 18 has a slot in the record but is no listed parameter, so the loop ends at 17.
    for (uint32_t id = 0; id < 18; ++id)
        EXPECT_EQ(instance->parameterValue(id), 1.0 - id / 32.0) << id;
}

TEST_F(DefaultPresetTest, ItsValuesAreClamped)
{
    std::vector<double> values = presetValues();
    values[0] = 5.0;
    values[12] = -1.0;
    writeDefault(
        e2e::presetFileBytes(controllerState(e2e::recordBytes(values)), controllerClass()));
    const Bytes state = newProcessorState();
    EXPECT_EQ(e2e::doubleAt(state, e2e::recordOffset(0)), 1.0);
    // Id 12 lies behind both spares: slot 14, byte 116.
    EXPECT_EQ(e2e::doubleAt(state, e2e::recordOffset(12)), 0.0);
}

TEST_F(DefaultPresetTest, UnreadablePresetsFallBackToTheBuiltInStart)
{
    const Bytes record = e2e::recordBytes(presetValues());
    Bytes shortChunk = e2e::presetFileBytes(controllerState(record), controllerClass());
    // The container header takes 48 bytes. The whole record has 4 + 8 * 21 = 172 bytes, so 100
    // bytes end it after twelve doubles.
    shortChunk.resize(48 + 100);
    struct Case
    {
        const char* label;
        Bytes file;
    };
    const Case cases[] = {
        {"processor's class id", e2e::presetFileBytes(controllerState(record), processorClass())},
        {"chunk cut after 100 bytes", shortChunk},
        {"chunk listed as 100 bytes",
         e2e::presetFileBytes(Bytes(record.begin(), record.begin() + 100), controllerClass())},
        {"not a preset", Bytes(400, 0x42)},
        {"empty file", Bytes()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        writeDefault(c.file);
        EXPECT_EQ(newProcessorState(), e2e::recordBytes(e2e::builtInStart()));
    }
}
