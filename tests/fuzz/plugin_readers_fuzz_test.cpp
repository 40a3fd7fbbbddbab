// The plug-in's own readers fed mutated bytes: the processor state, the controller
// state (its copy of the processor state and its own), preset files through
// loadPreset, and the "Default" preset a new processor starts from. Each input ends
// in a refusal that changes nothing or in a complete state with every value in 0..1;
// the sanitizer build turns any read out of bounds into a failure.
#include "mutator.h"

#include "../plugin/controller_support.h"
#include "../temp_folder.h"

#include "plugin/PresetFolder.h"
#include "plugin/Veltrane.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace plugin_test;
using fuzz::Bytes;

namespace
{

// Each test takes one well-formed seed, lets a seeded Mutator turn it into hundreds or thousands
// of inputs, and hands each input to one reader. For raw states the length decides what must
// happen: under 172 bytes the reader refuses, from 172 bytes on it accepts. For preset files
// loadPreset's own answer picks the checks that apply. The expected record is worked out from the
// input by clampedRecord and compared with what getState writes afterwards. The processor and the
// controller live through all rounds of their test, so a case starts from what the cases before it
// left; the "Default" test builds a new processor per round.
constexpr size_t kRecordSize = kParameterRecordStreamSize;

// owned takes over the reference that new created, so the stream goes when the last IPtr does.
// Writing leaves the position at the end; without the seek a reader would find nothing to read.
IPtr<MemoryStream> streamOver(const Bytes& bytes)
{
    auto stream = owned(new MemoryStream());
    stream->write(const_cast<uint8_t*>(bytes.data()), static_cast<int32>(bytes.size()), nullptr);
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    return stream;
}

// A record stream with distinct values in every slot, spares and header included.
Bytes seedRecord()
{
    // A 4-byte header and 21 doubles of 8 bytes make 172. The slots hold 1/23 to 21/23, all inside
    // 0..1, so clamping alters nothing in an unmutated seed and two swapped slots would show.
    Bytes bytes;
    layout::appendInt32(bytes, 7);
    for (int slot = 0; slot < 21; ++slot)
        layout::appendDouble(bytes, (slot + 1) / 23.0);
    return bytes;
}

// The record a reader must keep from input, whose first 172 bytes are complete:
// the header and the spares as read, the 19 values clamped to 0..1.
Bytes clampedRecord(const Bytes& input)
{
    // The caller must have checked that input holds at least 172 bytes, as the copy takes that
    // many without looking. Bytes behind them are dropped, since a longer stream is accepted for
    // its record alone.
    Bytes expected(input.begin(), input.begin() + kRecordSize);
    for (int slot = 0; slot < 21; ++slot)
    {
        // Slots 5 and 11, at byte offsets 44 and 92, are the spares. They pass through even when
        // out of range, and because the tests compare bytes, a NaN in a spare still counts as
        // equal to itself.
        const bool spare = slot == 5 || slot == 11;
        const size_t offset = 4 + 8 * size_t(slot);
        const double value = fuzz::doubleAt(input, offset);
        const double kept = spare ? value : fuzz::clamped(value);
        std::memcpy(expected.data() + offset, &kept, 8);
    }
    return expected;
}

// The offset 0 means that the record starts the input. Inside a preset file the same fields sit 48
// bytes further on.
std::vector<fuzz::Field> recordFields()
{
    std::vector<fuzz::Field> fields;
    fuzz::addRecordFields(fields, 0);
    return fields;
}

// Counts the edits loadPreset reports to the host.
struct EditCounter : QuietHandler
{
    int begins = 0, performs = 0, ends = 0;
    // Kept in call order, so that a test can check the sequence of ids as well as the values.
    std::vector<std::pair<ParamID, ParamValue>> performed;
    tresult PLUGIN_API beginEdit(ParamID) override { return ++begins, kResultOk; }
    tresult PLUGIN_API performEdit(ParamID id, ParamValue value) override
    {
        performed.emplace_back(id, value);
        return ++performs, kResultOk;
    }
    tresult PLUGIN_API endEdit(ParamID) override { return ++ends, kResultOk; }
};

class ControllerFuzz : public ControllerTest
{
  protected:
    // The controller's parameter objects are a second store beside the record that getState
    // writes. A refused stream must leave both alone, so the tests compare this list as well as
    // the state bytes.
    std::vector<ParamValue> parameterValues() const
    {
        std::vector<ParamValue> values;
        for (ParamID id = 0; id < kNumEngineParams; ++id)
            values.push_back(controller->getParamNormalized(id));
        return values;
    }
};

// Fixed, so a failing case number can be run again. Each test adds its own offset, from 0 to 4,
// and so gets a different sequence.
constexpr uint32_t kFuzzSeed = 20261219;

} // namespace

TEST(ProcessorStateFuzz, EveryStreamIsRefusedWholeOrTakenClamped)
{
    // The object starts with one reference, which the release at the end gives back. It is never
    // initialised: setState and getState are expected to work without that.
    auto* processor = new Veltrane;
    const Bytes seed = seedRecord();
    const auto fields = recordFields();
    fuzz::Mutator mutator(kFuzzSeed);
    for (int round = 0; round < 4000; ++round)
    {
        const Bytes input = mutator.mutate(seed, fields);
        // A failed assertion prints the round and the whole input in hexadecimal, enough to
        // rebuild the case by hand.
        SCOPED_TRACE(::testing::Message() << "case " << round << ": " << fuzz::hexOf(input));
        const Bytes before = stateOf(processor);
        const tresult result = processor->setState(streamOver(input));
        const Bytes after = stateOf(processor);
        // Length is the sole reason to refuse. Wild values are clamped, not rejected, and 171
        // bytes already fail although just the last double is cut.
        if (input.size() < kRecordSize)
        {
            ASSERT_EQ(result, kResultFalse);
            ASSERT_EQ(after, before);
        }
        else
        {
            ASSERT_EQ(result, kResultOk);
            ASSERT_EQ(after, clampedRecord(input));
        }
        // Checked after a refusal too: the state kept from earlier rounds has to be in range as
        // well.
        ASSERT_TRUE(fuzz::valuesInRange(after));
    }
    processor->release();
}

TEST_F(ControllerFuzz, ProcessorStatesAreRefusedWholeOrTakenClamped)
{
    const Bytes seed = seedRecord();
    const auto fields = recordFields();
    fuzz::Mutator mutator(kFuzzSeed + 1);
    for (int round = 0; round < 3000; ++round)
    {
        const Bytes input = mutator.mutate(seed, fields);
        SCOPED_TRACE(::testing::Message() << "case " << round << ": " << fuzz::hexOf(input));
        const Bytes before = stateOf(controller);
        // The record and the parameter objects are read separately, so a refusal that had already
        // updated one of the two would be caught.
        const auto valuesBefore = parameterValues();
        const tresult result = controller->setComponentState(streamOver(input));
        if (input.size() < kRecordSize)
        {
            ASSERT_EQ(result, kResultFalse);
            ASSERT_EQ(stateOf(controller), before);
            ASSERT_EQ(parameterValues(), valuesBefore);
            continue;
        }
        ASSERT_EQ(result, kResultOk);
        const Bytes expected = clampedRecord(input);
        const Bytes after = stateOf(controller);
        // The controller keeps its own header and spares; its values follow the stream.
        for (ParamID id = 0; id < kNumRecordParams; ++id)
        {
            // Maps an id to its slot past the spares: id 4 is slot 4 at byte 36, id 5 is slot 6 at
            // 52, id 10 is slot 12 at 100, and id 18 is slot 20 at 164.
            const size_t offset = 4 + 8 * size_t(id < 5 ? id : id < 10 ? id + 1 : id + 2);
            ASSERT_EQ(fuzz::doubleAt(after, offset), fuzz::doubleAt(expected, offset)) << id;
            // The last record id has a slot in the record but no parameter object, so there is no
            // parameter value to compare for it.
            if (id < kNumEngineParams)
            {
                ASSERT_EQ(controller->getParamNormalized(id), fuzz::doubleAt(expected, offset));
            }
        }
    }
}

TEST_F(ControllerFuzz, ControllerStatesAreRefusedWholeOrTakenWithATerminatedName)
{
    controller->setPresetName("Bright Sweep");
    Bytes seed = stateOf(controller);
    // The controller's state is its record followed by the name and a terminator, here 172 + 12 +
    // 1 = 185 bytes. Just the record is overwritten with the distinct seed values, so the name
    // stays behind it for the mutator to work on.
    std::memcpy(seed.data(), seedRecord().data(), kRecordSize);
    auto fields = recordFields();
    fuzz::Mutator mutator(kFuzzSeed + 2);
    for (int round = 0; round < 3000; ++round)
    {
        const Bytes input = mutator.mutate(seed, fields);
        SCOPED_TRACE(::testing::Message() << "case " << round << ": " << fuzz::hexOf(input));
        const Bytes before = stateOf(controller);
        // Copied into a string because getPresetName hands out a pointer, and the text behind it
        // may be replaced by the setState that follows.
        const std::string nameBefore = controller->getPresetName();
        const tresult result = controller->setState(streamOver(input));
        const char* name = controller->getPresetName();
        // strnlen stops at the buffer size, so a lost terminator gives a length equal to that size
        // and fails the next check instead of reading on into other memory.
        const size_t nameLength = strnlen(name, VeltraneController::kPresetNameSize);
        ASSERT_LT(nameLength, size_t(VeltraneController::kPresetNameSize));
        if (input.size() < kRecordSize)
        {
            ASSERT_EQ(result, kResultFalse);
            ASSERT_EQ(stateOf(controller), before);
            ASSERT_EQ(nameBefore, name);
            continue;
        }
        ASSERT_EQ(result, kResultOk);
        const Bytes after = stateOf(controller);
        // Unlike setComponentState, setState also takes the header and the spares from the stream,
        // so the whole 172 bytes must match.
        ASSERT_EQ(Bytes(after.begin(), after.begin() + kRecordSize), clampedRecord(input));
        // The name is the bytes behind the record, up to a terminator or 29 of them.
        const Bytes tail(input.begin() + kRecordSize, input.end());
        // Keeps the iterator range in the next check inside the tail. That check then proves the
        // name to be a prefix of the tail; which bytes end a name is covered by the PresetName
        // test.
        ASSERT_LE(nameLength, tail.size());
        ASSERT_EQ(std::string(name), std::string(tail.begin(), tail.begin() + long(nameLength)));
    }
}

TEST_F(ControllerFuzz, PresetFilesLoadWholeOrChangeNothing)
{
    TempFolder folder("veltrane-fuzz");
    for (ParamID id = 0; id < kNumRecordParams; ++id)
        controller->setParamNormalized(id, (id + 1) / 23.0);
    controller->setPresetName("Seed");
    const std::string seedPath = folder.file("seed.qmpf");
    ASSERT_TRUE(controller->savePreset(seedPath.c_str()));
    Bytes seed;
    {
        std::ifstream in(seedPath, std::ios::binary);
        seed.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The 76 bytes are the container's 48-byte header and its 28-byte chunk list; the 5 are "Seed"
    // and its terminator. The field offsets below hold for this layout alone, so a changed size
    // has to stop the test here.
    ASSERT_EQ(seed.size(), 76u + kRecordSize + 5u);
    // The container's own fields: version, list offset, entry count, the entry's
    // offset and size; and the record inside the 'Cont' chunk.
    const size_t list = 48 + kRecordSize + 5;
    std::vector<fuzz::Field> fields = {{4, fuzz::Field::kInt32},
                                       {40, fuzz::Field::kInt64},
                                       {list + 4, fuzz::Field::kInt32},
                                       {list + 12, fuzz::Field::kInt64},
                                       {list + 20, fuzz::Field::kInt64}};
    fuzz::addRecordFields(fields, 48);

    // Other values in the controller, so that a load shows.
    for (ParamID id = 0; id < kNumRecordParams; ++id)
        controller->setParamNormalized(id, 0.5);
    EditCounter edits;
    controller->setComponentHandler(&edits);
    const std::string path = folder.file("case.qmpf");
    fuzz::Mutator mutator(kFuzzSeed + 3);
    int loaded = 0;
    for (int round = 0; round < 2000; ++round)
    {
        const Bytes input = mutator.mutate(seed, fields);
        SCOPED_TRACE(::testing::Message() << "case " << round << ": " << fuzz::hexOf(input));
        fuzz::writeFile(path, input);
        const Bytes before = stateOf(controller);
        const auto valuesBefore = parameterValues();
        // Assigned in place, so the address registered with the controller stays valid while the
        // counts return to zero.
        edits = EditCounter{};
        if (!controller->loadPreset(path.c_str()))
        {
            ASSERT_EQ(stateOf(controller), before);
            ASSERT_EQ(parameterValues(), valuesBefore);
            // The host must not hear of a load that fails, not even a begun edit, so the file has
            // to be judged before the first report.
            ASSERT_EQ(edits.begins + edits.performs + edits.ends, 0);
            continue;
        }
        ++loaded;
        const Bytes after = stateOf(controller);
        ASSERT_TRUE(fuzz::valuesInRange(after));
        // The host hears every engine parameter once, with the value the controller took.
        ASSERT_EQ(edits.begins, int(kNumEngineParams));
        ASSERT_EQ(edits.ends, int(kNumEngineParams));
        // Guards the indexing in the loop below, which also needs the edits to come in id order.
        ASSERT_EQ(edits.performed.size(), size_t(kNumEngineParams));
        for (ParamID id = 0; id < kNumEngineParams; ++id)
        {
            ASSERT_EQ(edits.performed[id].first, id);
            ASSERT_EQ(edits.performed[id].second, controller->getParamNormalized(id));
        }
        // Back to the other values for the next case.
        controller->setComponentHandler(nullptr);
        // A loaded case would otherwise leave its values in place, and a later load that did
        // nothing could go unnoticed.
        for (ParamID id = 0; id < kNumRecordParams; ++id)
            controller->setParamNormalized(id, 0.5);
        controller->setComponentHandler(&edits);
    }
    controller->setComponentHandler(nullptr); // edits goes first
    // The loop must reach both outcomes to mean anything.
    EXPECT_GT(loaded, 100);
    // Fewer than 1900 loads in 2000 rounds means at least 101 refusals, the counterpart of the
    // more than 100 loads above.
    EXPECT_LT(loaded, 1900);
}

TEST(DefaultPresetFuzz, ANewProcessorStartsFromTheDefaultWholeOrFromItsOwnValues)
{
    TempFolder root("veltrane-fuzz-root");
    const std::string folder = root.path + "/Quellmark/Veltrane";
    std::filesystem::create_directories(folder);
    const char* previousRoot = std::getenv("VELTRANE_PRESET_ROOT");
    // The pointer from getenv may stop being valid once setenv changes the variable, so the text
    // is copied first. Afterwards previousRoot is tested for null and no longer read through.
    const std::string savedRoot = previousRoot ? previousRoot : "";
    ::setenv("VELTRANE_PRESET_ROOT", root.path.c_str(), 1);
    // The folder is worked out anew after the variable changed; without this call the processors
    // below would look in the folder found earlier.
    initPresetFolder();
    ASSERT_NE(getPresetFolderPath(), nullptr);

    // Without a "Default" file: the processor's own values.
    auto* plain = new Veltrane;
    // Taken while the folder is still empty. The loop compares with it to tell whether a file was
    // used.
    const Bytes builtIn = stateOf(plain);
    plain->release();

    // The preset holds a controller state, a record followed by a name, and carries the
    // controller's class id, although a processor reads it here.
    Bytes controllerState = seedRecord();
    layout::appendText(controllerState, "Default");
    controllerState.push_back(0);
    const Bytes seed = presetFileOf(controllerState, VeltraneControllerUID);
    // 48 + 172 + 8 = 228, as "Default" and its terminator take 8 bytes.
    const size_t list = 48 + controllerState.size();
    std::vector<fuzz::Field> fields = {{40, fuzz::Field::kInt64},
                                       {list + 4, fuzz::Field::kInt32},
                                       {list + 12, fuzz::Field::kInt64},
                                       {list + 20, fuzz::Field::kInt64}};
    fuzz::addRecordFields(fields, 48);

    fuzz::Mutator mutator(kFuzzSeed + 4);
    const std::string path = folder + "/Default.qmpf";
    int fromFile = 0;
    for (int round = 0; round < 400; ++round)
    {
        const Bytes input = mutator.mutate(seed, fields);
        SCOPED_TRACE(::testing::Message() << "case " << round << ": " << fuzz::hexOf(input));
        fuzz::writeFile(path, input);
        // The file must be written before this line, because the constructor is where the preset
        // is read: the state is taken right after it, with no other call between.
        auto* processor = new Veltrane;
        const Bytes state = stateOf(processor);
        processor->release();
        ASSERT_TRUE(fuzz::valuesInRange(state));
        // A file that is refused, or one that happens to give the built-in values, is not counted.
        // The count proves that the loop also reaches the path on which a file is used.
        if (state != builtIn)
            ++fromFile;
    }
    EXPECT_GT(fromFile, 20);

    // Decided by the pointer, not by the saved text, so a variable that was not set before is
    // removed again.
    if (previousRoot)
        ::setenv("VELTRANE_PRESET_ROOT", savedRoot.c_str(), 1);
    else
        ::unsetenv("VELTRANE_PRESET_ROOT");
    // Later tests in the same process would otherwise keep using this test's temporary folder.
    initPresetFolder();
}
