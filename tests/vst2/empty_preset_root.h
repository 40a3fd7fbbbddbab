// Points the plug-in at an empty preset folder before its module loads, so that no
// "Default" preset of the machine's changes the starting values. Once per process;
// the folder stays until the process ends, since the loaded module keeps its path.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline bool useEmptyPresetRoot()
{
    static const bool done = [] {
        std::string folder = ::testing::TempDir() + "veltrane-vst2-XXXXXX";
        return ::mkdtemp(folder.data()) &&
               ::setenv("VELTRANE_PRESET_ROOT", folder.c_str(), 1) == 0;
    }();
    return done;
}
