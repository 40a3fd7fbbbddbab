// Finding the bundle's resources and its Info.plist entries.
#include "support.h"

#include <climits>
#include <fstream>
#include <sys/stat.h>

using namespace vstgui_test;

namespace
{

// Returns what stands before the last slash, without the slash: "/a/b/program" gives "/a/b". With
// no slash, rfind yields npos and the whole path comes back unchanged.
std::string parentFolder(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

// A bundle laid out in a temporary folder: Contents/Info.plist and Contents/Resources.
class Bundle : public testing::Test
{
  protected:
    void SetUp() override
    {
        // mkdir makes one level at a time, so Contents has to come before Resources. Info.plist is
        // left out; tests that need it call writePlist.
        mkdir((root + "/Contents").c_str(), 0755);
        mkdir((root + "/Contents/Resources").c_str(), 0755);
        setResourceFolder(root + "/Contents/Resources");
    }
    // The setting is kept outside the fixture. Left in place, it would carry over into
    // BundleOfTheCode in the same process, which expects a folder derived from the program's path.
    void TearDown() override { setResourceFolder(""); }
    void writePlist(const std::string& entries)
    {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before it is read. Entries go in verbatim; callers escape markup themselves.
        std::ofstream(root + "/Contents/Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            << entries << "</dict>\n</plist>\n";
    }
    // Must stay declared before root, which is initialised from its path.
    TempFolder bundle{"vstgui-bundle"};
    const std::string root = bundle.path;
};

} // namespace

TEST_F(Bundle, ResourcePathsLieInTheResourceFolder)
{
    EXPECT_EQ(getResourcePath("background.png"), root + "/Contents/Resources/background.png");
    EXPECT_EQ(getResourcePath("digits", "tab"), root + "/Contents/Resources/digits.tab");
    // Only the resource folder was set, so the plist is looked for one level above it.
    EXPECT_EQ(getInfoPlistPath(), root + "/Contents/Info.plist");
}

TEST_F(Bundle, InfoPlistStringsByKey)
{
    writePlist("  <key>GlyphrackInfo_20000</key>\n  <string>digits</string>\n"
               "  <key>GlyphrackInfo_20001</key><string>R&amp;B &lt;labels&gt;</string>\n"
               "  <key>Empty</key>\n  <string/>\n"
               "  <key>Number</key>\n  <integer>3</integer>\n");
    struct Case
    {
        const char* key;
        bool found;
        const char* value;
    };
    // Empty is found with no text, which differs from not found. Number exists but holds no
    // string. GlyphrackInfo_2000 is a prefix of real keys, so keys must match whole.
    constexpr Case cases[] = {{"GlyphrackInfo_20000", true, "digits"},
                              {"GlyphrackInfo_20001", true, "R&B <labels>"},
                              {"Empty", true, ""},
                              {"Number", false, ""},
                              {"GlyphrackInfo_20002", false, ""},
                              {"GlyphrackInfo_2000", false, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        // A failed lookup must leave the caller's string alone; this marker shows any write.
        std::string value = "untouched";
        EXPECT_EQ(getInfoPlistString(c.key, value), c.found);
        EXPECT_EQ(value, c.found ? c.value : "untouched");
    }
}

TEST_F(Bundle, NoInfoPlistGivesNoStrings)
{
    std::string value;
    EXPECT_FALSE(getInfoPlistString("GlyphrackInfo_20000", value));
}

TEST(BundleOfTheCode, TheFolderComesFromTheFileTheCodeWasLoadedFromWithLinksResolved)
{
    // Here the code is in the test program itself: <dir>/<dir>/program -> <dir>/Resources.
    char resolved[PATH_MAX];
    ASSERT_NE(realpath("/proc/self/exe", resolved), nullptr);
    // The first call drops the program's name, the second its folder: "/a/b/program" gives
    // "/a/Resources".
    const std::string expected = parentFolder(parentFolder(resolved)) + "/Resources";
    EXPECT_EQ(getResourceFolder(), expected);
    retainBundleResources();
    EXPECT_EQ(getResourceFolder(), expected);
    releaseBundleResources();
}
