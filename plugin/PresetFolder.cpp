#include "plugin/PresetFolder.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace Steinberg
{
namespace Vst
{

namespace
{

constexpr const char* kMachinePresetRoot = "/usr/share/vst3/presets";
constexpr const char* kPresetRootVariable = "VELTRANE_PRESET_ROOT";
constexpr int kPresetPathCapacity = 1024;

char folderPath[kPresetPathCapacity];
bool hasFolder = false;

// Runs when the module is loaded and when it is unloaded.
struct PresetFolderLifetime
{
    PresetFolderLifetime() { initPresetFolder(); }
    ~PresetFolderLifetime() { freePresetFolder(); }
} presetFolderLifetime;

} // namespace

void initPresetFolder()
{
    hasFolder = false;
    const char* root = std::getenv(kPresetRootVariable);
    if (!root || !*root)
        root = kMachinePresetRoot;
    const int length = std::snprintf(folderPath, sizeof(folderPath), "%s/Quellmark/Veltrane", root);
    if (length < 0 || length >= kPresetPathCapacity)
        return;
    // A folder that appears later is only noticed at the next load.
    struct stat info;
    hasFolder = ::stat(folderPath, &info) == 0;
}

void freePresetFolder()
{
    hasFolder = false;
    folderPath[0] = 0;
}

const char* getPresetFolderPath()
{
    return hasFolder ? folderPath : nullptr;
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

} // namespace Vst
} // namespace Steinberg
