/*
 * Loads the plug-in bundle once per process and creates connected instances from it, with the
 * preset root set in the environment before the load. Errors are reported as test failures and
 * come back as null pointers, which callers have to check. The byte helpers build and read the
 * processor record independently of the plug-in, so tests can compare its state with a known
 * layout.
 */
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace e2e
{

std::string bundlePath()
{
    return VELTRANE_BUNDLE_PATH;
}

std::string makeTemporaryFolder()
{
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string.
    std::string pattern = ::testing::TempDir() + "veltrane-e2e-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot create a temporary folder";
    return pattern;
}

std::shared_ptr<offlinehost::PluginModule> bundle(const std::string& presetRoot)
{
    static std::shared_ptr<offlinehost::PluginModule> module;
    // A failed load leaves the pointer null, so the next call tries again; after a success
    // presetRoot has no effect.
    if (!module)
    {
        const std::string root = presetRoot.empty() ? makeTemporaryFolder() : presetRoot;
        ::setenv("VELTRANE_PRESET_ROOT", root.c_str(), 1);
        std::string error;
        module = offlinehost::PluginModule::load(bundlePath(), error);
        if (!module)
            ADD_FAILURE() << error;
    }
    return module;
}

std::unique_ptr<offlinehost::PluginInstance> makeInstance(const char* className)
{
    auto module = bundle();
    if (!module)
        return nullptr;
    const offlinehost::ClassDescription* description = module->findClassByName(className);
    if (!description)
    {
        ADD_FAILURE() << "no class " << className;
        return nullptr;
    }
    std::string error;
    auto instance = offlinehost::PluginInstance::create(module, description->cid, error);
    if (!instance)
        ADD_FAILURE() << error;
    return instance;
}

void startProcessing(offlinehost::PluginInstance& instance, double sampleRate, int32_t blockSize,
                     offlinehost::AudioBuffers& in, offlinehost::AudioBuffers& out)
{
    EXPECT_EQ(instance.setupProcessing(sampleRate, blockSize), Steinberg::kResultOk);
    EXPECT_EQ(instance.startProcessing(), Steinberg::kResultOk);
    instance.prepareBuffers(in, out);
}

double doubleAt(const Bytes& bytes, size_t offset)
{
    uint64_t bits = 0;
    // The lowest byte comes first whatever the machine's byte order, and at() throws if fewer than
    // eight bytes remain.
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(bytes.at(offset + i)) << (8 * i);
    double value = 0.0;
    std::memcpy(&value, &bits, 8);
    return value;
}

std::vector<double> builtInStart()
{
    std::vector<double> values(19, 0.0);
    values[0] = 0.415f; // Frequency 1, single precision widened
    values[1] = 0.2f;   // Resonance 1
    values[5] = 0.5;    // Frequency 2: 2 kHz
    values[6] = 0.1f;   // Resonance 2
    values[13] = 1.0;   // LFO Sync on
    for (int depth : {3, 4, 8, 9})
        values[depth] = 0.5; // no modulation
    return values;
}

size_t recordOffset(uint32_t id)
{
    // Ids from 5 on skip one spare and ids from 10 on skip two: id 4 is at byte 36, id 5 at 52, id
    // 10 at 100.
    const uint32_t slot = id <= 4 ? id : id <= 9 ? id + 1 : id + 2;
    return 4 + 8 * slot;
}

Bytes recordBytes(const std::vector<double>& values, int32_t header)
{
    Bytes bytes;
    appendInt32(bytes, header);
    for (size_t id = 0; id < 19; ++id)
    {
        // Values missing from a short list are written as 0.0, so the record keeps its full
        // length.
        appendDouble(bytes, id < values.size() ? values[id] : 0.0);
        if (id == 4 || id == 9)
            appendDouble(bytes, 0.0); // spare
    }
    return bytes;
}

Bytes presetFileBytes(const Bytes& controllerState, const offlinehost::ClassId& classId)
{
    return layout::presetFile(controllerState, offlinehost::classIdToString(classId));
}

} // namespace e2e
