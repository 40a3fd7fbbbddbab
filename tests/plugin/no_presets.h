// Points the preset folder at one that does not exist, so that no "Default" preset of the
// machine's changes where a processor starts: it starts from its built-in record.
#pragma once

#include "plugin/PresetFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline void useNoPresets()
{
    ::setenv("VELTRANE_PRESET_ROOT", (::testing::TempDir() + "no-veltrane-presets").c_str(), 1);
    Steinberg::Vst::initPresetFolder();
}
