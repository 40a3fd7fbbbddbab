/*
 * Finds the shared object of a VST 3 bundle on Linux, loads it and reads the classes its factory
 * offers. load goes through path checks, dlopen, ModuleEntry and the factory in that order, and
 * records each stage in the module, so that unload can undo as much as was reached, from the
 * destructor too. The class descriptions are copied once during loading, and later lookups search
 * that list without asking the plug-in again.
 */
#include "plugin_module.h"

#include "pluginterfaces/base/funknown.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

using namespace Steinberg;

namespace offlinehost
{

namespace
{

#if defined(__x86_64__)
// The folder under Contents that sharedObjectPath looks in. It follows the architecture this host
// is compiled for, since a process can only load libraries of its own kind.
constexpr const char* kArchitectureFolder = "x86_64-linux";
#elif defined(__aarch64__)
constexpr const char* kArchitectureFolder = "aarch64-linux";
#elif defined(__i386__)
constexpr const char* kArchitectureFolder = "i386-linux";
#else
// On other machines a bundle is found only if it has a folder of this name; a path straight to a
// shared object does not depend on it.
constexpr const char* kArchitectureFolder = "unknown-linux";
#endif

using ModuleEntryFunction = bool (*)(void*);
using ModuleExitFunction = bool (*)();

// stat follows symbolic links, so a link to a directory counts as one. An error, such as a missing
// path, gives false.
bool isDirectory(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Class-info texts are fixed-size fields that a careless plug-in may leave
// unterminated: never read past the field.
std::string fieldText(const char8* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}

std::string fieldText(const char16* text, size_t size)
{
    std::string result;
    for (size_t i = 0; i < size && text[i] != 0; ++i)
        result += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return result;
}

ClassDescription describe(const PClassInfo2& ci)
{
    ClassDescription d;
    std::memcpy(d.cid.data(), ci.cid, 16);
    d.cardinality = ci.cardinality;
    d.category = fieldText(ci.category, sizeof(ci.category));
    d.name = fieldText(ci.name, sizeof(ci.name));
    d.classFlags = ci.classFlags;
    d.subCategories = fieldText(ci.subCategories, sizeof(ci.subCategories));
    d.vendor = fieldText(ci.vendor, sizeof(ci.vendor));
    d.version = fieldText(ci.version, sizeof(ci.version));
    d.sdkVersion = fieldText(ci.sdkVersion, sizeof(ci.sdkVersion));
    return d;
}

ClassDescription describe(const PClassInfoW& ci)
{
    ClassDescription d;
    std::memcpy(d.cid.data(), ci.cid, 16);
    d.cardinality = ci.cardinality;
    d.category = fieldText(ci.category, sizeof(ci.category));
    // The wide fields are measured in elements: sizeof would give bytes, twice the number of
    // char16 units, and the loop could run past the field. category and subCategories are char8
    // here, so sizeof fits them.
    d.name = fieldText(ci.name, PClassInfo::kNameSize);
    d.classFlags = ci.classFlags;
    d.subCategories = fieldText(ci.subCategories, sizeof(ci.subCategories));
    d.vendor = fieldText(ci.vendor, PClassInfoW::kVendorSize);
    d.version = fieldText(ci.version, PClassInfoW::kVersionSize);
    d.sdkVersion = fieldText(ci.sdkVersion, PClassInfoW::kVersionSize);
    return d;
}

// This oldest form has no flags, subcategories, vendor or versions; those members keep their
// initial values.
ClassDescription describe(const PClassInfo& ci)
{
    ClassDescription d;
    std::memcpy(d.cid.data(), ci.cid, 16);
    d.cardinality = ci.cardinality;
    d.category = fieldText(ci.category, sizeof(ci.category));
    d.name = fieldText(ci.name, sizeof(ci.name));
    return d;
}

// As hosts do: the richest description the factory offers, class by class.
std::vector<ClassDescription> listClasses(IPluginFactory* factory)
{
    std::vector<ClassDescription> list;
    // Either pointer is null when the factory lacks that interface, and the chain below then moves
    // on to the next simpler one.
    FUnknownPtr<IPluginFactory3> factory3(factory);
    FUnknownPtr<IPluginFactory2> factory2(factory);
    const int32 count = factory->countClasses();
    for (int32 i = 0; i < count; ++i)
    {
        PClassInfoW infoW;
        PClassInfo2 info2;
        PClassInfo info1;
        // The fallback is decided for each class, so one list can mix sources. A class that no
        // call describes is left out, and positions in the list may then differ from factory
        // indices.
        if (factory3 && factory3->getClassInfoUnicode(i, &infoW) == kResultOk)
            list.push_back(describe(infoW));
        else if (factory2 && factory2->getClassInfo2(i, &info2) == kResultOk)
            list.push_back(describe(info2));
        else if (factory->getClassInfo(i, &info1) == kResultOk)
            list.push_back(describe(info1));
    }
    return list;
}

} // namespace

std::string classIdToString(const ClassId& cid)
{
    std::string text;
    // Two hex digits and the terminator. The byte 0x0A gives "0A", and a whole id gives 32
    // characters in the order the bytes are stored.
    char digits[3];
    for (uint8_t byte : cid)
    {
        std::snprintf(digits, sizeof(digits), "%02X", byte);
        text += digits;
    }
    return text;
}

std::string PluginModule::sharedObjectPath(const std::string& bundlePath)
{
    if (isFile(bundlePath))
        return bundlePath;
    std::string bundle = bundlePath;
    // A trailing slash would leave the name below empty. A lone "/" is kept.
    while (bundle.size() > 1 && bundle.back() == '/')
        bundle.pop_back();
    // Without any slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is the
    // name. "/opt/Gain.vst3/" leads to "/opt/Gain.vst3/Contents/x86_64-linux/Gain.so" on x86-64.
    std::string name = bundle.substr(bundle.find_last_of('/') + 1);
    const std::string extension = ".vst3";
    if (name.size() > extension.size() &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        name.resize(name.size() - extension.size());
    return bundle + "/Contents/" + kArchitectureFolder + "/" + name + ".so";
}

std::shared_ptr<PluginModule> PluginModule::load(const std::string& path, std::string& error)
{
    if (path.empty())
    {
        error = "no plug-in path given";
        return nullptr;
    }
    if (!isDirectory(path) && !isFile(path))
    {
        error = "no such plug-in bundle: " + path;
        return nullptr;
    }
    // Every later failure drops this pointer, and the destructor closes whatever was opened.
    std::shared_ptr<PluginModule> module(new PluginModule);
    module->libraryPath = sharedObjectPath(path);
    if (!isFile(module->libraryPath))
    {
        error = "the bundle has no shared object " + module->libraryPath;
        return nullptr;
    }

    // Clears an older message, so that the reason read below belongs to this dlopen.
    dlerror();
    // RTLD_LOCAL keeps the symbols of this plug-in out of the lookups of libraries loaded later;
    // several plug-ins export the same entry names.
    module->library = dlopen(module->libraryPath.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module->library)
    {
        const char* reason = dlerror();
        error = std::string("cannot open ") + module->libraryPath + ": " +
                (reason ? reason : "unknown reason");
        return nullptr;
    }

    auto getFactory = reinterpret_cast<GetFactoryProc>(dlsym(module->library, "GetPluginFactory"));
    auto moduleEntry = reinterpret_cast<ModuleEntryFunction>(dlsym(module->library, "ModuleEntry"));
    if (!getFactory)
    {
        error = "the shared object does not export GetPluginFactory";
        return nullptr;
    }
    if (!moduleEntry)
    {
        error = "the shared object does not export ModuleEntry";
        return nullptr;
    }
    if (!moduleEntry(module->library))
    {
        error = "ModuleEntry failed";
        return nullptr;
    }
    // Set as soon as ModuleEntry has succeeded, so that ModuleExit is called even if the factory
    // turns out to be missing.
    module->entered = true;

    module->pluginFactory = getFactory();
    if (!module->pluginFactory)
    {
        error = "GetPluginFactory returned no factory";
        return nullptr;
    }
    // Factory info is optional: if the call fails, an empty record replaces anything half written
    // and loading goes on.
    if (module->pluginFactory->getFactoryInfo(&module->info) != kResultOk)
        module->info = PFactoryInfo();
    module->classList = listClasses(module->pluginFactory);
    return module;
}

PluginModule::~PluginModule()
{
    unload();
}

void PluginModule::unload()
{
    // The factory's code lives in the library, so it is released before ModuleExit and dlclose.
    if (pluginFactory)
        pluginFactory->release();
    pluginFactory = nullptr;
    // ModuleExit is called only after a successful ModuleEntry, and a library that does not export
    // it is simply closed.
    if (library && entered)
        if (auto moduleExit = reinterpret_cast<ModuleExitFunction>(dlsym(library, "ModuleExit")))
            moduleExit();
    entered = false;
    if (library)
        dlclose(library);
    // With the members reset, a second unload has nothing left to do.
    library = nullptr;
}

const ClassDescription* PluginModule::findClass(const std::string& category, int index) const
{
    for (const auto& description : classList)
        if (description.category == category && index-- == 0)
            return &description;
    return nullptr;
}

const ClassDescription* PluginModule::findClassByName(const std::string& name) const
{
    // Names must match exactly, including case; of several classes with the same name the first is
    // returned.
    for (const auto& description : classList)
        if (description.name == name)
            return &description;
    return nullptr;
}

} // namespace offlinehost
