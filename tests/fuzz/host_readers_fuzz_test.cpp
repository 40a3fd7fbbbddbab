// The readers on the host's side of the built bundle fed mutated bytes: VST 3 preset
// files as hosts write them (a processor and a controller chunk), loaded as the
// renderer's --load-preset loads them, and the VST 2 chunk, parsed alone and taken
// through VSTPluginMain's effSetChunk. Each input ends in a refusal that leaves both
// sides as they were or in a complete state with every value in 0..1.
#include "mutator.h"

#include "../e2e/e2e_support.h"
#include "../vst2/empty_preset_root.h"
#include "Vst2Host.h"
#include "vst2/Vst2StateChunk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using fuzz::Bytes;

namespace
{

// Each of the four tests seeds its mutator with this number plus its own offset, 0 to 3, so their
// streams differ while every run repeats them. A case number stands for the same bytes only while
// the seed bytes, the field list and the order of mutate calls before it stay the same.
constexpr uint32_t kFuzzSeed = 20261220;
// 4 bytes of header word plus 21 doubles of 8 bytes: 4 + 168 = 172.
constexpr size_t kRecordSize = 172;

// The container's own fields of a VST 3 preset file: version, list offset, entry
// count and each entry's offset and size; and the records inside its chunks.
std::vector<fuzz::Field> presetFields(const Bytes& file)
{
    // The file header is a 4-byte id, the version at 4, a 32-character class id at 8 and the
    // 64-bit list offset at 40.
    std::vector<fuzz::Field> fields = {{4, fuzz::Field::kInt32}, {40, fuzz::Field::kInt64}};
    // The offsets are followed without a bounds check, so this takes a well-formed saved file,
    // never a mutated case.
    uint64_t list = 0;
    std::memcpy(&list, file.data() + 40, 8);
    const uint32_t count = fuzz::uint32At(file, size_t(list) + 4);
    fields.push_back({size_t(list) + 4, fuzz::Field::kInt32});
    for (uint32_t entry = 0; entry < count; ++entry)
    {
        // The list opens with a 4-byte id and the count, then come 20-byte entries: id, 64-bit
        // offset, 64-bit size. The second entry starts at list + 28, with its offset at list + 32
        // and its size at list + 40.
        const size_t at = size_t(list) + 8 + 20 * entry;
        fields.push_back({at + 4, fuzz::Field::kInt64});
        fields.push_back({at + 12, fuzz::Field::kInt64});
        uint64_t offset = 0;
        std::memcpy(&offset, file.data() + at + 4, 8);
        // Treats each chunk as starting with a parameter record and adds 22 fields for it. A file
        // with two entries gives 3 + 2 * 24 = 51 fields.
        fuzz::addRecordFields(fields, size_t(offset));
    }
    return fields;
}

// Gives the instance's processor and controller distinct values.
void setDistinctValues(offlinehost::PluginInstance& instance)
{
    std::vector<double> values;
    // 1/23 to 19/23, about 0.04 to 0.83. None of them equals 0.5, the value the preset test resets
    // to, so a loaded seed differs in each parameter.
    for (int id = 0; id < 19; ++id)
        values.push_back((id + 1) / 23.0);
    ASSERT_EQ(instance.setProcessorState(e2e::recordBytes(values, 3)), kResultOk);
}

// The seed of the preset cases: the file a host saves of the instance with distinct values.
void saveSeed(offlinehost::PluginInstance& instance, const std::string& folder, Bytes& seed)
{
    setDistinctValues(instance);
    std::string error;
    ASSERT_TRUE(instance.savePreset(folder + "/seed.vstpreset", error)) << error;
    ASSERT_TRUE(offlinehost::readFile(folder + "/seed.vstpreset", seed, error)) << error;
}

} // namespace

TEST(HostPresetFuzz, PresetsLoadWholeOrLeaveBothSidesAsTheyWere)
{
    auto instance = e2e::makeInstance();
    ASSERT_TRUE(instance);
    instance->setForwardOutputParameters(false);
    offlinehost::AudioBuffers in, out;
    e2e::startProcessing(*instance, 44100.0, 64, in, out);
    const std::string folder = e2e::makeTemporaryFolder();
    Bytes seed;
    // A fatal assertion inside a helper returns from that helper only. The wrapper ends the test
    // as well, before presetFields would read offsets from an empty seed.
    ASSERT_NO_FATAL_FAILURE(saveSeed(*instance, folder, seed));
    const auto fields = presetFields(seed);
    std::string error;

    // Other values, so that a load shows.
    ASSERT_EQ(instance->setProcessorState(e2e::recordBytes(std::vector<double>(19, 0.5))),
              kResultOk);
    const std::string path = folder + "/case.vstpreset";
    fuzz::Mutator mutator(kFuzzSeed);
    int loaded = 0;
    for (int round = 0; round < 1500; ++round)
    {
        const Bytes input = mutator.mutate(seed, fields);
        SCOPED_TRACE(::testing::Message() << "case " << round << ": " << fuzz::hexOf(input));
        fuzz::writeFile(path, input);
        // Both sides are read before the load and again after it, so a load that changed the
        // processor and then failed on the controller shows up as a difference.
        Bytes processorBefore, controllerBefore, processorAfter, controllerAfter;
        ASSERT_TRUE(instance->getProcessorState(processorBefore));
        ASSERT_TRUE(instance->getControllerState(controllerBefore));
        // Cleared each round, so that a message left by an earlier refusal cannot satisfy the
        // check below.
        error.clear();
        const bool ok = instance->loadPreset(path, error);
        ASSERT_TRUE(instance->getProcessorState(processorAfter));
        ASSERT_TRUE(instance->getControllerState(controllerAfter));
        if (!ok)
        {
            ASSERT_FALSE(error.empty());
            ASSERT_EQ(processorAfter, processorBefore);
            ASSERT_EQ(controllerAfter, controllerBefore);
            continue;
        }
        ++loaded;
        ASSERT_TRUE(fuzz::valuesInRange(processorAfter));
        ASSERT_TRUE(fuzz::valuesInRange(controllerAfter));
        // A block is rendered with the loaded values, since values in range alone do not show that
        // the audio stays finite.
        ASSERT_EQ(instance->process(in, out, 64), kResultOk);
        for (int32 ch = 0; ch < out.channelCount(0); ++ch)
            for (int32 i = 0; i < 64; ++i)
                ASSERT_TRUE(std::isfinite(out.channel(0, ch)[i]));
        // Back to 0.5 for the next case. A refused case skips this, having just proved that
        // nothing changed.
        ASSERT_EQ(instance->setProcessorState(e2e::recordBytes(std::vector<double>(19, 0.5))),
                  kResultOk);
    }
    // Both outcomes must be well represented among the 1500 cases, or one branch of the loop would
    // prove little.
    EXPECT_GT(loaded, 100);
    EXPECT_LT(loaded, 1400);
}

TEST(HostPresetFuzz, TheRendererRefusesBrokenPresetsWithAMessage)
{
    auto instance = e2e::makeInstance();
    ASSERT_TRUE(instance);
    const std::string folder = e2e::makeTemporaryFolder();
    Bytes seed;
    ASSERT_NO_FATAL_FAILURE(saveSeed(*instance, folder, seed));
    const auto fields = presetFields(seed);
    std::string error;
    fuzz::Mutator mutator(kFuzzSeed + 1);
    int refused = 0;
    for (int round = 0; round < 24; ++round)
    {
        // Round 0 passes the seed unchanged; the other 23 are mutated.
        const Bytes input = round == 0 ? seed : mutator.mutate(seed, fields);
        SCOPED_TRACE(::testing::Message() << "case " << round << ": " << fuzz::hexOf(input));
        const std::string preset = folder + "/case.vstpreset", log = folder + "/log";
        fuzz::writeFile(preset, input);
        // The quotes keep paths with spaces whole. Standard output is redirected first and
        // standard error then joins it, so the log holds both, and it is truncated on each round.
        const std::string command = std::string("VELTRANE_PRESET_ROOT='") + folder + "' '" +
                                    RENDER_EXE + "' --plugin '" + e2e::bundlePath() +
                                    "' --generate sine:440:0.01s --load-preset '" + preset +
                                    "' --output '" + folder + "/out.wav' >'" + log + "' 2>&1";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, whose exit code means something only after a normal
        // exit.
        ASSERT_TRUE(WIFEXITED(status)) << "the renderer did not exit: " << status;
        if (WEXITSTATUS(status) != 0)
        {
            ++refused;
            Bytes message;
            ASSERT_TRUE(offlinehost::readFile(log, message, error));
            ASSERT_FALSE(message.empty());
        }
    }
    EXPECT_GT(refused, 0);
}

TEST(Vst2ChunkFuzz, TheContainerIsTakenExactlyWhenItsFieldsAddUp)
{
    const Steinberg::TUID classId = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // The sizes differ, 172 and 178, so mixing them up would show. The whole chunk is 28 + 172 + 4
    // + 178 = 382 bytes.
    Bytes processor(kRecordSize, 0x11), controller(kRecordSize + 6, 0x22);
    const Bytes seed = vst2::buildStateChunk(classId, processor.data(), uint32_t(processor.size()),
                                             controller.data(), uint32_t(controller.size()));
    const std::vector<fuzz::Field> fields = {{4, fuzz::Field::kInt32},
                                             {24, fuzz::Field::kInt32},
                                             {28 + kRecordSize, fuzz::Field::kInt32}};
    fuzz::Mutator mutator(kFuzzSeed + 2);
    int taken = 0;
    for (int round = 0; round < 20000; ++round)
    {
        const Bytes input = mutator.mutate(seed, fields);
        SCOPED_TRACE(::testing::Message() << "case " << round << ": " << fuzz::hexOf(input));
        // The container's rules, from its layout: magic, version 1, the class, and two
        // sizes that add up to the whole.
        bool valid = input.size() >= 32 && std::memcmp(input.data(), "VWch", 4) == 0 &&
                     fuzz::uint32At(input, 4) == 1 &&
                     std::memcmp(input.data() + 8, classId, 16) == 0;
        // 64 bits wide, so that 32 + p + c cannot wrap even when both size fields are 0xFFFFFFFF.
        uint64_t p = 0, c = 0;
        if (valid)
        {
            p = fuzz::uint32At(input, 24);
            // Must precede the read of the second size at 28 + p. The subtraction cannot wrap
            // because the size is already known to be at least 32. For the seed, 172 <= 350
            // passes; one extra tail byte then fails the sum, 382 against 383.
            valid = p <= input.size() - 32;
            if (valid)
            {
                c = fuzz::uint32At(input, 28 + size_t(p));
                valid = 32 + p + c == input.size();
            }
        }
        // A copy of exactly the case's bytes, so that the sanitizer sees any read behind them.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[input.size() + 1]);
        std::memcpy(exact.get(), input.data(), input.size());
        vst2::StateChunkParts parts;
        // Compared in both directions: a valid container refused fails just as a broken one taken
        // does.
        ASSERT_EQ(vst2::parseStateChunk(exact.get(), input.size(), classId, parts), valid);
        if (!valid)
            continue;
        ++taken;
        // The parts point into the caller's buffer instead of owning copies, so the buffer has to
        // outlive them.
        ASSERT_EQ(parts.processorState, exact.get() + 28);
        ASSERT_EQ(parts.processorSize, p);
        ASSERT_EQ(parts.controllerState, exact.get() + 32 + p);
        ASSERT_EQ(parts.controllerSize, c);
    }
    EXPECT_GT(taken, 100);
}

TEST(Vst2ChunkFuzz, ChunksThroughTheEntryLoadWholeOrChangeNothing)
{
    ASSERT_TRUE(useEmptyPresetRoot());
    std::string error;
    auto plugin = vst2host::Vst2Plugin::load(VELTRANE_VST2_PATH, &error);
    ASSERT_TRUE(plugin) << error;
    for (int32_t i = 0; i < 18; ++i)
        plugin->setParameter(i, float(i + 1) / 23.0f);
    const Bytes seed = plugin->getChunk();
    // More than 376 bytes, enough for the container's fields and two full records.
    ASSERT_GT(seed.size(), 32u + 2 * kRecordSize);
    // Read from the seed rather than assumed, because the second size field and the controller
    // record are located from it.
    const uint32_t processorSize = fuzz::uint32At(seed, 24);
    std::vector<fuzz::Field> fields = {{4, fuzz::Field::kInt32},
                                       {24, fuzz::Field::kInt32},
                                       {28 + size_t(processorSize), fuzz::Field::kInt32}};
    fuzz::addRecordFields(fields, 28);
    fuzz::addRecordFields(fields, 32 + size_t(processorSize));

    // The plugin stays resumed throughout the loop, so chunks arrive between processed blocks.
    plugin->resume();
    fuzz::Mutator mutator(kFuzzSeed + 3);
    int taken = 0;
    std::vector<float> input(64, 0.25f), left(64), right(64);
    float* inputs[2] = {input.data(), input.data()};
    float* outputs[2] = {left.data(), right.data()};
    for (int round = 0; round < 1500; ++round)
    {
        const Bytes chunk = mutator.mutate(seed, fields);
        SCOPED_TRACE(::testing::Message() << "case " << round << ": " << fuzz::hexOf(chunk));
        const Bytes before = plugin->getChunk();
        if (!plugin->setChunk(chunk))
        {
            ASSERT_EQ(plugin->getChunk(), before);
            continue;
        }
        ++taken;
        // The check is on the state the plugin kept, not on the bytes sent, which may hold a NaN
        // or 1e300 and still be taken.
        const Bytes after = plugin->getChunk();
        // Skipping 28 bytes lands on the processor record, and valuesInRange reads just its first
        // 172 bytes. The loop below covers the values the host reads back.
        ASSERT_TRUE(fuzz::valuesInRange(Bytes(after.begin() + 28, after.end())));
        for (int32_t i = 0; i < plugin->numParams(); ++i)
        {
            const float value = plugin->getParameter(i);
            ASSERT_TRUE(value >= 0.0f && value <= 1.0f) << "parameter " << i << ": " << value;
        }
        plugin->process(inputs, outputs, 64);
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i]));
        // Restores the known state for the next case and shows that a good chunk is still taken
        // after a mutated one.
        ASSERT_TRUE(plugin->setChunk(seed));
    }
    plugin->suspend();
    EXPECT_GT(taken, 100);
}
