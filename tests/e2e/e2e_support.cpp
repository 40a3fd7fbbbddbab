#include "e2e_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace e2e {

std::string bundlePath()
{
    return VELTRANE_BUNDLE_PATH;
}

std::string makeTemporaryFolder()
{
    std::string pattern = ::testing::TempDir() + "veltrane-e2e-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot create a temporary folder";
    return pattern;
}

std::shared_ptr<offlinehost::PluginModule> bundle(const std::string& presetRoot)
{
    static std::shared_ptr<offlinehost::PluginModule> module;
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

void appendInt32(Bytes& bytes, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

void appendInt64(Bytes& bytes, int64_t value)
{
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
}

void appendDouble(Bytes& bytes, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    appendInt64(bytes, static_cast<int64_t>(bits));
}

void appendText(Bytes& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
}

double doubleAt(const Bytes& bytes, size_t offset)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(bytes.at(offset + i)) << (8 * i);
    double value = 0.0;
    std::memcpy(&value, &bits, 8);
    return value;
}

size_t recordOffset(uint32_t id)
{
    const uint32_t slot = id <= 4 ? id : id <= 9 ? id + 1 : id + 2;
    return 4 + 8 * slot;
}

Bytes recordBytes(const std::vector<double>& values, int32_t header)
{
    Bytes bytes;
    appendInt32(bytes, header);
    for (size_t id = 0; id < 19; ++id)
    {
        appendDouble(bytes, id < values.size() ? values[id] : 0.0);
        if (id == 4 || id == 9)
            appendDouble(bytes, 0.0); // spare
    }
    return bytes;
}

Bytes presetFileBytes(const Bytes& controllerState, const offlinehost::ClassId& classId)
{
    const auto size = static_cast<int64_t>(controllerState.size());
    Bytes file;
    appendText(file, "VST3");
    appendInt32(file, 1);
    appendText(file, offlinehost::classIdToString(classId));
    appendInt64(file, 48 + size);
    file.insert(file.end(), controllerState.begin(), controllerState.end());
    appendText(file, "List");
    appendInt32(file, 1);
    appendText(file, "Cont");
    appendInt64(file, 48);
    appendInt64(file, size);
    return file;
}

bool writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace e2e
