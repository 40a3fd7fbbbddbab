// The preset folder: one folder per user, shared by every instance.
//
// Linux: the user's VST 3 preset folder $HOME/.vst3/presets, followed by
// "/Quellmark/Veltrane". That is where the browser lists presets and where "Save
// Preset..." writes them. The machine-wide folder /usr/share/vst3/presets/Quellmark/
// Veltrane, which a plain user cannot write, is read only for the "Default" preset when
// the user has none, so that a package can ship a default for everybody. Without HOME
// only the machine-wide folder is used, for browsing too.
//
// The environment variable VELTRANE_PRESET_ROOT, read once when the module loads,
// replaces the base of both folders ($HOME/.vst3/presets and /usr/share/vst3/presets):
// tests and packagers point it elsewhere.
//
// The paths are known whether or not the folders exist; a missing folder lists as
// empty. The settings are set up when the module is loaded and read-only afterwards.
#pragma once

#include <string>

namespace Steinberg
{
namespace Vst
{

// Builds the folder settings from the environment; runs once at module load.
// Calling it again rebuilds them (tests do so after changing the environment).
void initPresetFolder();
// Builds the settings from two base folders, each followed by "/Quellmark/Veltrane":
// the user's (null when there is none) and the machine-wide one. Tests use it to keep
// both folders apart and inside folders of their own.
void setPresetFolderBases(const char* userBase, const char* machineBase);
// Releases the settings; runs once at module unload.
void freePresetFolder();

// The absolute path of the folder presets are listed in and saved to, whether or not it
// exists; null only when it would not fit in getPresetPathCapacity bytes.
const char* getPresetFolderPath();
// The machine-wide folder, read for "Default" when the user's folder has none; null
// when its path would not fit.
const char* getSharedPresetFolderPath();
// Creates the preset folder with the folders above it that are missing (mode 0755),
// nothing else; true when it exists as a folder afterwards. Called just before the save
// dialog opens, so that the dialog can start there.
bool createPresetFolder();

// "/"
const char* getPresetPathSeparator();
// ".qmpf", compared and appended exactly.
const char* getPresetFileExtension();
// The size of every buffer a preset path is built in, terminator included.
int getPresetPathCapacity();
// The file of the preset name in folder: folder, separator, name and extension; empty
// when it would not fit in getPresetPathCapacity bytes, as a cut path would name another
// file.
std::string getPresetFilePath(const char* folder, const char* name);

} // namespace Vst
} // namespace Steinberg
