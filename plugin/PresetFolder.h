// The preset folder: one folder per machine, shared by every instance.
//
// Linux: the machine-wide VST 3 preset folder /usr/share/vst3/presets, followed by
// "/Quellmark/Veltrane". The environment variable VELTRANE_PRESET_ROOT, read once
// when the module loads, replaces /usr/share/vst3/presets (tests and packagers
// point it elsewhere). The program never creates the folder.
//
// The settings are set up when the module is loaded and read-only afterwards.
#pragma once

namespace Steinberg
{
namespace Vst
{

// Builds the folder settings from the environment; runs once at module load.
// Calling it again rebuilds them (tests do so after changing the environment).
void initPresetFolder();
// Releases the settings; runs once at module unload.
void freePresetFolder();

// The folder's absolute path, or null when it does not exist.
const char* getPresetFolderPath();
// "/"
const char* getPresetPathSeparator();
// ".qmpf", compared and appended exactly.
const char* getPresetFileExtension();
// The size of every buffer a preset path is built in, terminator included.
int getPresetPathCapacity();

} // namespace Vst
} // namespace Steinberg
