// The preset folder's Linux rule: a base folder (the machine's, or the one the
// environment names) followed by "/Quellmark/Veltrane", null when it is missing.
#include "plugin/PresetFolder.h"

#include "../temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

using namespace Steinberg::Vst;

namespace
{

class PresetFolderTest : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        ::unsetenv("VELTRANE_PRESET_ROOT");
        initPresetFolder();
    }

    void useRoot(const std::string& base)
    {
        ::setenv("VELTRANE_PRESET_ROOT", base.c_str(), 1);
        initPresetFolder();
    }

    TempFolder rootFolder{"veltrane-root"};
    const std::string root = rootFolder.path;
};

} // namespace

TEST_F(PresetFolderTest, ConstantsOfThePaths)
{
    EXPECT_STREQ(getPresetPathSeparator(), "/");
    EXPECT_STREQ(getPresetFileExtension(), ".qmpf");
    EXPECT_EQ(getPresetPathCapacity(), 1024);
}

TEST_F(PresetFolderTest, TheMakerAndProductFoldersFollowTheRoot)
{
    useRoot(root);
    EXPECT_EQ(getPresetFolderPath(), nullptr); // neither sub-folder exists yet

    ::mkdir((root + "/Quellmark").c_str(), 0755);
    useRoot(root);
    EXPECT_EQ(getPresetFolderPath(), nullptr);

    ::mkdir((root + "/Quellmark/Veltrane").c_str(), 0755);
    EXPECT_EQ(getPresetFolderPath(), nullptr); // noticed only when set up again
    useRoot(root);
    ASSERT_NE(getPresetFolderPath(), nullptr);
    EXPECT_EQ(std::string(getPresetFolderPath()), root + "/Quellmark/Veltrane");
}

TEST_F(PresetFolderTest, ARootTooLongForAPathMeansNoFolder)
{
    useRoot("/" + std::string(1100, 'r'));
    EXPECT_EQ(getPresetFolderPath(), nullptr);
}
