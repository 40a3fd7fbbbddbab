#include "plugin/PresetFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace Steinberg
{
namespace Vst
{

namespace
{

constexpr const char* kMachinePresetBase = "/usr/share/vst3/presets";
constexpr const char* kUserPresetBase = "/.vst3/presets"; // below $HOME
constexpr const char* kMakerAndProduct = "/Quellmark/Veltrane";
constexpr const char* kPresetRootVariable = "VELTRANE_PRESET_ROOT";
constexpr int kPresetPathCapacity = 1024;

struct FolderPath
{
    char path[kPresetPathCapacity];
    bool fits = false;

    // A base too long for the capacity leaves no folder rather than a cut path.
    void set(const std::string& base)
    {
        const int length =
            std::snprintf(path, sizeof(path), "%s%s", base.c_str(), kMakerAndProduct);
        fits = length >= 0 && length < kPresetPathCapacity;
        if (!fits)
            path[0] = 0;
    }
    void clear()
    {
        path[0] = 0;
        fits = false;
    }
    const char* get() const { return fits ? path : nullptr; }
};

FolderPath userFolder;
FolderPath machineFolder;
bool hasUserFolder = false;

// Runs when the module is loaded and when it is unloaded.
struct PresetFolderLifetime
{
    PresetFolderLifetime() { initPresetFolder(); }
    ~PresetFolderLifetime() { freePresetFolder(); }
} presetFolderLifetime;

bool isFolder(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder that is there already is kept whatever its mode; one that cannot be made
// (no permission, a file in its place) fails.
bool makeFolder(const std::string& path)
{
    return isFolder(path) || ::mkdir(path.c_str(), 0755) == 0 ||
           (errno == EEXIST && isFolder(path));
}

} // namespace

void initPresetFolder()
{
    const char* root = std::getenv(kPresetRootVariable);
    if (root && *root)
    {
        setPresetFolderBases(root, root);
        return;
    }
    const char* home = std::getenv("HOME");
    if (home && *home)
        setPresetFolderBases((std::string(home) + kUserPresetBase).c_str(), kMachinePresetBase);
    else
        setPresetFolderBases(nullptr, kMachinePresetBase);
}

void setPresetFolderBases(const char* userBase, const char* machineBase)
{
    freePresetFolder();
    if (machineBase)
        machineFolder.set(machineBase);
    hasUserFolder = userBase != nullptr;
    if (hasUserFolder)
        userFolder.set(userBase);
}

void freePresetFolder()
{
    hasUserFolder = false;
    userFolder.clear();
    machineFolder.clear();
}

const char* getPresetFolderPath()
{
    return hasUserFolder ? userFolder.get() : machineFolder.get();
}

const char* getSharedPresetFolderPath()
{
    return machineFolder.get();
}

bool createPresetFolder()
{
    const char* folder = getPresetFolderPath();
    if (!folder)
        return false;
    // From the top down, so that every folder is made inside one that exists.
    const std::string path(folder);
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        if (!makeFolder(path.substr(0, slash)))
            return false;
    return makeFolder(path);
}

const char* getPresetPathSeparator()
{
    return "/";
}

const char* getPresetFileExtension()
{
    return ".qmpf";
}

int getPresetPathCapacity()
{
    return kPresetPathCapacity;
}

std::string getPresetFilePath(const char* folder, const char* name)
{
    std::string path =
        std::string(folder) + getPresetPathSeparator() + name + getPresetFileExtension();
    if (path.size() >= static_cast<size_t>(kPresetPathCapacity))
        path.clear();
    return path;
}

} // namespace Vst
} // namespace Steinberg
