// PluginModule: one loaded VST 3 bundle.
//
// Loading follows what Linux hosts do: the shared object
// <bundle>/Contents/<arch>-linux/<bundle name>.so is opened with dlopen, its
// ModuleEntry is called with the library handle, and GetPluginFactory hands out
// the class factory. Unloading releases the factory, calls ModuleExit and closes
// the library, in that order. Every failure on the way is reported as text and
// leaves nothing loaded.
#pragma once

#include "pluginterfaces/base/ipluginbase.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace offlinehost
{

using ClassId = std::array<uint8_t, 16>;

/** What the factory tells about one class (from PClassInfo2, PClassInfoW or PClassInfo). */
struct ClassDescription
{
    ClassId cid{};
    int32_t cardinality = 0;
    std::string category;
    std::string name;
    uint32_t classFlags = 0;
    std::string subCategories;
    std::string vendor;
    std::string version;
    std::string sdkVersion;
};

/** The 32 upper-case hexadecimal digits of a class id, byte by byte. */
std::string classIdToString(const ClassId& cid);

class PluginModule
{
  public:
    /** Loads the bundle (or a shared object given directly); null with a reason on failure. */
    static std::shared_ptr<PluginModule> load(const std::string& path, std::string& error);

    /** The shared object a bundle path leads to (the path itself when it is a file). */
    static std::string sharedObjectPath(const std::string& bundlePath);

    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    Steinberg::IPluginFactory* factory() const { return pluginFactory; }
    const Steinberg::PFactoryInfo& factoryInfo() const { return info; }
    const std::vector<ClassDescription>& classes() const { return classList; }
    const std::string& path() const { return libraryPath; }

    /** The first class of a category, e.g. kVstAudioEffectClass; null when none. */
    const ClassDescription* findClass(const std::string& category, int index = 0) const;
    const ClassDescription* findClassByName(const std::string& name) const;

  private:
    PluginModule() = default;
    void unload();

    void* library = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* pluginFactory = nullptr;
    Steinberg::PFactoryInfo info;
    std::vector<ClassDescription> classList;
    std::string libraryPath;
};

} // namespace offlinehost
