// The preset folder's Linux rule: the user's folder $HOME/.vst3/presets, the machine's
// /usr/share/vst3/presets for a shipped "Default", or one base the environment names,
// each followed by "/Quellmark/Veltrane". Every test stays inside temporary folders.
#include "plugin/PresetFolder.h"

#include "plugin/PresetFiles.h"
#include "plugin/VeltraneController.h"

#include "../temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

constexpr const char* kMachineFolder = "/usr/share/vst3/presets/Quellmark/Veltrane";

// Keeps one environment variable as the test found it.
class SavedVariable
{
  public:
    // Copies the text, because the pointer getenv returns may go stale with the next setenv. An
    // unset variable leaves saved without a value, which is different from an empty string, so the
    // destructor knows whether to set or to unset.
    explicit SavedVariable(const char* name) : name(name)
    {
        if (const char* value = std::getenv(name))
            saved = value;
    }
    ~SavedVariable()
    {
        if (saved)
            ::setenv(name, saved->c_str(), 1);
        else
            ::unsetenv(name);
    }

  private:
    const char* name;
    std::optional<std::string> saved;
};

class PresetFolderTest : public ::testing::Test
{
  protected:
    void TearDown() override { initPresetFolder(); } // after the variables are back

    // Setting the variable is not enough: the folders change only when initPresetFolder runs
    // again.
    void useRoot(const std::string& base)
    {
        ::setenv("VELTRANE_PRESET_ROOT", base.c_str(), 1);
        initPresetFolder();
    }

    SavedVariable savedRoot{"VELTRANE_PRESET_ROOT"};
    SavedVariable savedHome{"HOME"};
    TempFolder rootFolder{"veltrane-root"};
    // Has to stay below rootFolder, since members are initialised in the order of their
    // declaration.
    const std::string root = rootFolder.path;
};

bool isFolder(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

TEST_F(PresetFolderTest, ConstantsOfThePaths)
{
    EXPECT_STREQ(getPresetPathSeparator(), "/");
    EXPECT_STREQ(getPresetFileExtension(), ".qmpf");
    EXPECT_EQ(getPresetPathCapacity(), 1024);
}

TEST_F(PresetFolderTest, TheRootReplacesTheBaseOfBothFolders)
{
    useRoot(root);
    // Must be an assertion that ends the test, because building a std::string from a null pointer
    // is undefined.
    ASSERT_NE(getPresetFolderPath(), nullptr); // known although nothing exists yet
    EXPECT_EQ(std::string(getPresetFolderPath()), root + "/Quellmark/Veltrane");
    ASSERT_NE(getSharedPresetFolderPath(), nullptr);
    EXPECT_EQ(std::string(getSharedPresetFolderPath()), root + "/Quellmark/Veltrane");
}

TEST_F(PresetFolderTest, TheUsersFolderLiesInHomeAndWithoutHomeOnlyTheMachinesIsUsed)
{
    ::unsetenv("VELTRANE_PRESET_ROOT");
    ::setenv("HOME", root.c_str(), 1);
    initPresetFolder();
    ASSERT_NE(getPresetFolderPath(), nullptr);
    EXPECT_EQ(std::string(getPresetFolderPath()), root + "/.vst3/presets/Quellmark/Veltrane");
    EXPECT_STREQ(getSharedPresetFolderPath(), kMachineFolder);

    // An empty HOME counts as none; otherwise the user's folder would become "/.vst3/presets/..."
    // at the top of the file system. The cast gives both list elements the same type, which the
    // loop needs.
    for (const char* home : {static_cast<const char*>(nullptr), ""})
    {
        SCOPED_TRACE(home ? "empty HOME" : "no HOME");
        if (home)
            ::setenv("HOME", home, 1);
        else
            ::unsetenv("HOME");
        initPresetFolder();
        EXPECT_STREQ(getPresetFolderPath(), kMachineFolder);
        EXPECT_STREQ(getSharedPresetFolderPath(), kMachineFolder);
    }
}

TEST_F(PresetFolderTest, ARootTooLongForAPathMeansNoFolder)
{
    // The base has 1101 characters and "/Quellmark/Veltrane" adds 19, so 1120 do not fit the
    // capacity of 1024. The result is a null pointer, not a path cut short, which could name some
    // other folder.
    useRoot("/" + std::string(1100, 'r'));
    EXPECT_EQ(getPresetFolderPath(), nullptr);
    EXPECT_EQ(getSharedPresetFolderPath(), nullptr);
    EXPECT_FALSE(createPresetFolder());
}

TEST_F(PresetFolderTest, CreatingMakesTheFolderAndTheMissingOnesAboveItAndNothingElse)
{
    const std::string base = root + "/home/.vst3/presets";
    setPresetFolderBases(base.c_str(), (root + "/machine").c_str());
    // Fixes the permissions whatever mask the test runner has: 0777 without 022 is 0755. The mask
    // belongs to the whole process, so it is put back before the checks.
    const mode_t oldMask = ::umask(022);
    EXPECT_TRUE(createPresetFolder());
    EXPECT_TRUE(createPresetFolder()); // an existing folder is fine
    ::umask(oldMask);

    const std::string folder = base + "/Quellmark/Veltrane";
    ASSERT_TRUE(isFolder(folder));
    for (const std::string& made :
         {root + "/home", root + "/home/.vst3", base, base + "/Quellmark", folder})
    {
        SCOPED_TRACE(made);
        struct stat info;
        ASSERT_EQ(::stat(made.c_str(), &info), 0);
        // 07777 strips the file type from the mode and keeps the permission and special bits.
        EXPECT_EQ(info.st_mode & 07777, 0755u);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_FALSE(std::filesystem::exists(root + "/machine")); // only the folder saved to
}

TEST_F(PresetFolderTest, CreatingFailsWhereAFileStandsInTheWay)
{
    for (const char* file : {"/a/Quellmark", "/b/Quellmark/Veltrane"})
    {
        SCOPED_TRACE(file);
        const std::string path = root + file;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "not a folder";
        // The first two characters of file, "/a" or "/b", name the base. Below "/a" the file
        // blocks the folder in between, below "/b" it has the very name of the preset folder, so
        // an existing path is accepted only if it is a folder.
        useRoot(root + std::string(file, 2));
        EXPECT_FALSE(createPresetFolder());
    }
}

// "Default" is looked for in the user's folder first, then in the machine's.
class DefaultPresetLookupTest : public PresetFolderTest
{
  protected:
    void SetUp() override
    {
        setPresetFolderBases(userBase.c_str(), machineBase.c_str());
        controller = new VeltraneController;
        ASSERT_EQ(controller->initialize(nullptr), kResultOk);
    }
    void TearDown() override
    {
        controller->terminate();
        controller->release();
        PresetFolderTest::TearDown();
    }

    // Writes a "Default" whose frequency 1 is value into the folder below base.
    void writeDefault(const std::string& base, double value)
    {
        const std::string folder = base + "/Quellmark/Veltrane";
        // savePreset fails where the folder is missing, so it is made first.
        std::filesystem::create_directories(folder);
        controller->setParamNormalized(kFrequency1Id, value);
        ASSERT_TRUE(controller->savePreset((folder + "/Default.qmpf").c_str()));
    }
    // Frequency 1 of the "Default" read, or -1 when none reads.
    double defaultFrequency()
    {
        // Normalised values lie in 0 to 1, so -1 cannot be mistaken for a frequency that was read.
        ParameterRecord record{};
        return readDefaultPreset(record) ? getRecordValue(record, kFrequency1Id) : -1.0;
    }

    const std::string userBase = root + "/user";
    const std::string machineBase = root + "/machine";
    VeltraneController* controller = nullptr;
};

TEST_F(DefaultPresetLookupTest, TheUsersDefaultComesFirstAndTheMachinesStandsIn)
{
    EXPECT_EQ(defaultFrequency(), -1.0); // neither folder exists
    writeDefault(machineBase, 0.25);
    EXPECT_EQ(defaultFrequency(), 0.25);
    writeDefault(userBase, 0.75);
    EXPECT_EQ(defaultFrequency(), 0.75);

    // A null base leaves the user's folder out of the search: its "Default" with 0.75 is still on
    // disk, but 0.25 is found.
    setPresetFolderBases(nullptr, machineBase.c_str()); // no HOME
    EXPECT_EQ(defaultFrequency(), 0.25);
}

TEST_F(DefaultPresetLookupTest, AUsersDefaultThatDoesNotReadGivesTheBuiltInStart)
{
    writeDefault(machineBase, 0.25);
    std::filesystem::create_directories(userBase + "/Quellmark/Veltrane");
    std::ofstream(userBase + "/Quellmark/Veltrane/Default.qmpf") << "not a preset";
    // The machine's 0.25 stands in only for a missing file. One that exists but does not read ends
    // the search, so the result is -1 and not 0.25.
    EXPECT_EQ(defaultFrequency(), -1.0);
}
