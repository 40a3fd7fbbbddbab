// The preset browser over a preset folder of its own in a temporary folder: the menu tree
// it lists (sorted, sub-menus, the extension rule, what it leaves out), the flat preset
// list the arrows walk, preset paths, rescans, copies, its text and its popup.
#include "support.h"

#include "controls/CQMPresetMenu.h"
#include "controls/CQMPresetMenuWidget.h"

#include "plugin/PresetFolder.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

using namespace controls_test;

namespace
{

// Tests here write real files below a temporary base, build a preset browser over them and read
// the result back as plain text: the menu tree, the flat preset list and the current path. The
// folder bases have to be set before a widget or menu is made, because construction already scans
// the disk. Files added or removed after that show up only once the list is refreshed. The flat
// list follows the menu tree, and the arrows, the path and the selection calls all share one
// position in it.
constexpr int32 kBrowserTag = 35;
// 200 wide and 20 high, so its centre is at x = 200; the glyph positions in the drawing test are
// worked out from that.
const CRect kBrowserRect(100, 20, 300, 40);

// The preset folder below a temporary base, made as the test asks.
class PresetBrowserTest : public ::testing::Test
{
  protected:
    // Both bases get the same folder, so the expected paths hold whichever of the two is used. The
    // preset folder itself does not exist until a test calls file or subFolder.
    void SetUp() override { Vst::setPresetFolderBases(base.path.c_str(), base.path.c_str()); }
    // The bases are set through free functions and so outlive the fixture; they are set up anew
    // here instead of being left on this test's temporary folder.
    void TearDown() override { Vst::initPresetFolder(); }

    // A file (and the folders above it) below the preset folder.
    void file(const std::string& relative)
    {
        // The relative name may contain slashes. Folders that already exist are no error, so
        // "sub/c.qmpf" and "sub/deeper/d.qmpf" can be made in either order.
        const std::filesystem::path path = folder + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before a widget scans the folder.
        std::ofstream(path) << "preset";
    }
    void subFolder(const std::string& relative)
    {
        std::filesystem::create_directories(folder + "/" + relative);
    }

    // The caller owns the reference returned: put it in a Held, forget it by hand, or give it to a
    // view container. The font is null, so tests that check the text make their own widget.
    CQMPresetMenuWidget* makeWidget()
    {
        return new CQMPresetMenuWidget(kBrowserRect, &listener, kBrowserTag, nullptr);
    }

    // The titles of a menu's entries; sub-menus as "title/" followed by their entries in
    // brackets, separators as "-".
    static std::string describeMenu(COptionMenu* menu)
    {
        // An empty menu gives an empty string, so an empty sub-folder reads "empty/[]". Preset
        // titles are quoted so that a preset called "-" reads '-' and cannot be taken for a
        // separator.
        std::string text;
        for (CMenuItem* item : *menu->getItems())
        {
            if (!text.empty())
                text += " ";
            if (item->isSeparator())
                text += "-";
            else if (item->getSubmenu())
                text +=
                    std::string(item->getTitle()) + "/[" + describeMenu(item->getSubmenu()) + "]";
            else
                text += std::string("'") + item->getTitle() + "'";
        }
        return text;
    }
    // The titles come in list order, so the n-th word, counted from 0, is the preset at
    // getCurrentIndex() == n.
    static std::string titles(const CQMPresetMenuWidget& widget)
    {
        std::string text;
        for (const auto& preset : widget.getPresetItems())
            text += (text.empty() ? "" : " ") + std::string(preset.item->getTitle());
        return text;
    }
    static std::string pathOf(CQMPresetMenuWidget& widget)
    {
        // Filled with 'x' and not with zeros: an expected "" then proves that getPresetPath wrote
        // the terminator itself and did not just leave the buffer alone.
        std::vector<char> path(static_cast<size_t>(Vst::getPresetPathCapacity()), 'x');
        widget.getPresetPath(path.data());
        return path.data();
    }

    // Must stay above folder, whose initializer reads base.path; members are initialized in the
    // order they are declared.
    TempFolder base{"veltrane-browser"};
    const std::string folder = base.path + "/Quellmark/Veltrane";
    RecordingListener listener;
};

// Reference-counted objects are released with forget, not delete, so an object somebody else still
// holds survives the end of its Held.
template <typename T> struct Forgotten
{
    void operator()(T* object) const { object->forget(); }
};
// Takes over the reference that new or newCopy returns and adds none. A view given to a frame must
// not be put in one as well, or its reference would be dropped twice.
template <typename T> using Held = std::unique_ptr<T, Forgotten<T>>;

} // namespace

TEST_F(PresetBrowserTest, PresetsAndSubMenusSortedByNameWithTheSaveEntryLast)
{
    // Of a.qmpf, a.QMPF and a.qmpf.qmpf a single entry 'a' is expected, and none titled 'a.qmpf'.
    // The .txt and .bak files must not appear at any level.
    for (const char* name : {"b.qmpf", "a.qmpf", "notes.txt", "x.qmpf.bak", "a.QMPF", "Zed.qmpf",
                             "-.qmpf", "a.qmpf.qmpf", "\xc3\xa9t\xc3\xa9.qmpf", "sub/c.qmpf",
                             "sub/deeper/d.qmpf", "sub/ignored.txt"})
        file(name);
    // A folder gets its sub-menu even when it holds no preset.
    subFolder("empty");
    subFolder("x.qmpf"); // a folder is no preset, whatever its name
    Held<CQMPresetMenuWidget> widget(makeWidget());

    // Byte order: "-" and capitals before small letters, UTF-8 after ASCII.
    EXPECT_EQ(describeMenu(widget->getPresetMenu()),
              "'-' 'Zed' 'a' 'b' empty/[] sub/['c' deeper/['d']] x.qmpf/[] "
              "'\xc3\xa9t\xc3\xa9' - 'Save Preset...'");
    // Sub-menus are walked where they stand in the menu: c and d, from sub and sub/deeper, come
    // after b and before the last top-level preset.
    EXPECT_EQ(titles(*widget), "- Zed a b c d \xc3\xa9t\xc3\xa9");
    EXPECT_FALSE(widget->getPresetMenu()->getEntry(0)->isSeparator()); // "-" is a preset

    // Entry 5 counts sub-menus too: '-', 'Zed', 'a', 'b', empty, sub.
    CMenuItem* sub = widget->getPresetMenu()->getEntry(5);
    auto* subMenu = dynamic_cast<CQMPresetMenu*>(sub->getSubmenu());
    ASSERT_NE(subMenu, nullptr);
    EXPECT_STREQ(subMenu->getFolderPath(), (folder + "/sub").c_str());
    EXPECT_EQ(subMenu->getTag(), -1);
    EXPECT_EQ(subMenu->getListener(), &listener);
    // Preset 4 of the flat list is c. Its owner is the menu that directly lists it, not the root.
    EXPECT_EQ(widget->getPresetItems()[4].owner, subMenu);
    EXPECT_EQ(widget->getPresetItems()[0].owner, widget->getPresetMenu());
}

TEST_F(PresetBrowserTest, SymbolicLinksAreLeftOut)
{
    file("a.qmpf");
    file("sub/c.qmpf");
    ASSERT_EQ(::symlink((folder + "/a.qmpf").c_str(), (folder + "/link.qmpf").c_str()), 0);
    // Were this link followed, c would be listed a second time under "linked folder".
    ASSERT_EQ(::symlink((folder + "/sub").c_str(), (folder + "/linked folder").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (folder + "/dangling.qmpf").c_str()), 0);
    Held<CQMPresetMenuWidget> widget(makeWidget());
    EXPECT_EQ(describeMenu(widget->getPresetMenu()), "'a' sub/['c'] - 'Save Preset...'");
}

TEST_F(PresetBrowserTest, EntriesWhosePathWouldPassTheCapacityAreLeftOutNotCut)
{
    // Folders of long names down to where one more name reaches the 1023 characters a
    // path may have before its terminator.
    std::string deep = std::string(200, 'f');
    // Stops once a further 250-character name would reach the limit. With a 40-character preset
    // folder, deepFolder grows 241, 442, 643, 844, which leaves a room of 1023 - 844 - 1 = 178.
    while (folder.size() + 1 + deep.size() + 1 + 250 < 1023)
        deep += "/" + std::string(200, 'f');
    const std::string deepFolder = folder + "/" + deep;
    const size_t room = 1023 - deepFolder.size() - 1; // for a name in deepFolder
    // More than 10 keeps the room - 5 and room - 4 letters below positive; less than 255 keeps the
    // longest name made here, room + 1, within the 255 bytes a file name may have.
    ASSERT_GT(room, 10u);
    ASSERT_LT(room, 255u);
    // The extension takes 5 characters, so this name is exactly room long and its path 1023. The
    // next one is a single character longer and its path has 1024.
    const std::string fits = std::string(room - 5, 'p') + ".qmpf";
    const std::string tooLong = std::string(room - 4, 'q') + ".qmpf";
    file(deep + "/" + fits);
    file(deep + "/" + tooLong);
    subFolder(deep + "/" + std::string(room, 's'));     // its path fits, nothing below it can
    subFolder(deep + "/" + std::string(room + 1, 't')); // its path does not

    Held<CQMPresetMenuWidget> widget(makeWidget());
    COptionMenu* menu = widget->getPresetMenu();
    // Goes down through the 'f' folders to the deepest menu, whose first entry is the 'p' preset.
    // The count is checked first, so entry 0 is never read from an empty menu.
    while (menu->getNbEntries() > 0 && menu->getEntry(0)->getSubmenu() &&
           menu->getEntry(0)->getTitle()[0] == 'f')
        menu = menu->getEntry(0)->getSubmenu();
    // Neither the 'q' preset nor the 't' folder appears, not even under a shortened name. The
    // separator and the save entry belong to the root menu, so a sub-menu shows neither.
    EXPECT_EQ(describeMenu(menu),
              "'" + std::string(room - 5, 'p') + "' " + std::string(room, 's') + "/[]");

    ASSERT_EQ(widget->getPresetItems().size(), 1u);
    widget->selectPresetItem(widget->getPresetItems()[0].item);
    const std::string path = pathOf(*widget);
    EXPECT_EQ(path, deepFolder + "/" + fits);
    EXPECT_EQ(path.size(), 1023u);
}

TEST_F(PresetBrowserTest, TheArrowsStopAtBothEnds)
{
    for (const char* name : {"a.qmpf", "b.qmpf", "c.qmpf"})
        file(name);
    Held<CQMPresetMenuWidget> widget(makeWidget());
    // A marker that is no preset's title: if an arrow at the end of the list selected its preset
    // again, the name would change to that title.
    widget->setPresetName("start");
    EXPECT_STREQ(widget->previousPreset()->getTitle(), "a"); // at the first: nothing changes
    EXPECT_STREQ(widget->getPresetName(), "start");
    EXPECT_STREQ(widget->nextPreset()->getTitle(), "b");
    EXPECT_STREQ(widget->nextPreset()->getTitle(), "c");
    EXPECT_EQ(widget->getCurrentIndex(), 2u);
    widget->setPresetName("kept");
    EXPECT_STREQ(widget->nextPreset()->getTitle(), "c"); // at the last: nothing changes
    EXPECT_STREQ(widget->getPresetName(), "kept");
    EXPECT_EQ(widget->getCurrentIndex(), 2u);
    EXPECT_STREQ(widget->previousPreset()->getTitle(), "b");
    EXPECT_STREQ(widget->getPresetName(), "b");
    EXPECT_EQ(widget->getCurrentIndex(), 1u);
}

TEST_F(PresetBrowserTest, WithOnePresetBothArrowsKeepIt)
{
    file("only.qmpf");
    Held<CQMPresetMenuWidget> widget(makeWidget());
    widget->setPresetName("mine");
    EXPECT_STREQ(widget->nextPreset()->getTitle(), "only");
    EXPECT_STREQ(widget->previousPreset()->getTitle(), "only");
    EXPECT_STREQ(widget->getPresetName(), "mine");
}

TEST_F(PresetBrowserTest, ThePathOfAPresetInASubFolder)
{
    file("a.qmpf");
    file("sub/c.qmpf");
    Held<CQMPresetMenuWidget> widget(makeWidget());
    // A new widget stands at position 0, so it has a path before anything is selected.
    EXPECT_EQ(pathOf(*widget), folder + "/a.qmpf");
    CMenuItem* c = widget->getPresetItems()[1].item;
    widget->selectPresetItem(c);
    EXPECT_EQ(widget->getCurrentIndex(), 1u);
    EXPECT_STREQ(widget->getPresetName(), "c");
    EXPECT_EQ(pathOf(*widget), folder + "/sub/c.qmpf");

    // An entry that is no preset (the save entry) leaves no current preset and no path.
    CMenuItem* save =
        widget->getPresetMenu()->getEntry(widget->getPresetMenu()->getNbEntries() - 1);
    widget->selectPresetItem(save);
    // 2 is the size of the list, one past its last preset, and stands for no current preset. A
    // step back from there lands on index 1, c.
    EXPECT_EQ(widget->getCurrentIndex(), 2u);
    EXPECT_EQ(pathOf(*widget), "");
    EXPECT_STREQ(widget->previousPreset()->getTitle(), "c");
}

TEST_F(PresetBrowserTest, APresetFileSelectedByItsPathBecomesTheCurrentOne)
{
    for (const char* name : {"a.qmpf", "b.qmpf", "sub/c.qmpf", "notes.txt"})
        file(name);
    // The link lies beside the preset folder's tree, not in it, so the scan does not meet it.
    // Links are left out of the menu, yet a path through one still finds the listed file.
    std::filesystem::create_directory_symlink(folder, base.path + "/linked");
    Held<CQMPresetMenuWidget> widget(makeWidget());
    ASSERT_EQ(titles(*widget), "a b c");
    struct Case
    {
        std::string path;
        bool found;
        uint32 index; // the position after the call
        const char* name;
    };
    // The cases share one widget and their order matters: the misses expect index 2 because the
    // last hit before them left the position on c.
    const Case cases[] = {
        {folder + "/b.qmpf", true, 1, "b"},
        {folder + "/sub/c.qmpf", true, 2, "c"},
        {folder + "//a.qmpf", true, 0, "a"},              // another spelling of the same file
        {base.path + "/linked/sub/c.qmpf", true, 2, "c"}, // through a linked folder
        {folder + "/notes.txt", false, 2, "kept"},        // a file the menu does not list
        {folder + "/missing.qmpf", false, 2, "kept"},
        {"", false, 2, "kept"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Both are set before each call, so a miss must leave the name and the modified mark
        // alone, while a hit replaces the one and clears the other.
        widget->setPresetName("kept");
        widget->setPresetModified(true);
        EXPECT_EQ(widget->selectPresetFile(c.path.c_str()), c.found);
        EXPECT_EQ(widget->getCurrentIndex(), c.index);
        EXPECT_STREQ(widget->getPresetName(), c.name);
        EXPECT_EQ(widget->isNameClean(), c.found); // a preset selected is shown clean
    }
    EXPECT_FALSE(widget->selectPresetFile(nullptr));
}

TEST_F(PresetBrowserTest, ARescanWithFewerPresetsKeepsThePositionInsideTheList)
{
    for (const char* name : {"a.qmpf", "b.qmpf", "c.qmpf", "d.qmpf"})
        file(name);
    Held<CQMPresetMenuWidget> widget(makeWidget());
    for (int i = 0; i < 3; ++i)
        widget->nextPreset();
    ASSERT_EQ(widget->getCurrentIndex(), 3u);

    for (const char* name : {"b.qmpf", "c.qmpf", "d.qmpf"})
        std::filesystem::remove(folder + "/" + name);
    // The position stays at 3 although one preset is left; a refresh does not pull it back into
    // the list.
    widget->refreshPresetList();
    EXPECT_EQ(titles(*widget), "a");
    EXPECT_EQ(pathOf(*widget), ""); // the position is past the list: no preset there
    // From past the end, a step forward goes to the last preset, here index 0.
    EXPECT_STREQ(widget->nextPreset()->getTitle(), "a");
    EXPECT_EQ(widget->getCurrentIndex(), 0u);

    file("b.qmpf");
    file("c.qmpf");
    widget->refreshPresetList();
    widget->nextPreset();
    widget->nextPreset();
    // The two steps put the position on c, index 2. With c gone the list has two entries, so 2 is
    // just past its end.
    std::filesystem::remove(folder + "/c.qmpf");
    widget->refreshPresetList();
    EXPECT_STREQ(widget->previousPreset()->getTitle(), "b"); // a step back from past the end
    EXPECT_EQ(pathOf(*widget), folder + "/b.qmpf");
    EXPECT_EQ(describeMenu(widget->getPresetMenu()), "'a' 'b' - 'Save Preset...'");
}

TEST_F(PresetBrowserTest, WithoutAFolderOnlySavePresetIsOffered)
{
    // No file has been made, so the preset folder's path is set but the folder is not on disk.
    Held<CQMPresetMenuWidget> widget(makeWidget());
    EXPECT_EQ(describeMenu(widget->getPresetMenu()), "- 'Save Preset...'");
    // Scanned twice more to show that the separator and the save entry do not pile up.
    widget->refreshPresetList();
    widget->refreshPresetList();
    EXPECT_EQ(describeMenu(widget->getPresetMenu()), "- 'Save Preset...'");
    EXPECT_TRUE(widget->getPresetItems().empty());
    EXPECT_EQ(widget->nextPreset(), nullptr);
    EXPECT_STREQ(widget->getPresetName(), "(no presets found)");
    // With no presets an arrow returns null but still sets the name, so the message replaces
    // whatever was shown.
    widget->setPresetName("x");
    EXPECT_EQ(widget->previousPreset(), nullptr);
    EXPECT_STREQ(widget->getPresetName(), "(no presets found)");
    EXPECT_EQ(pathOf(*widget), "");

    // The folder's path is known all the same, for the save dialog; once the folder is
    // there, a rescan lists it.
    std::vector<char> path(static_cast<size_t>(Vst::getPresetPathCapacity()));
    widget->getPresetMenu()->copyFolderPath(path.data());
    EXPECT_EQ(std::string(path.data()), folder);
    file("new.qmpf");
    widget->refreshPresetList();
    EXPECT_EQ(describeMenu(widget->getPresetMenu()), "'new' - 'Save Preset...'");
}

TEST_F(PresetBrowserTest, AFolderPathBeyondTheCapacityMeansNoFolder)
{
    const std::string tooLong = "/" + std::string(1100, 'r');
    // Replaces the bases from SetUp, and has to come before the widget is made. At 1101 characters
    // the base alone is beyond the 1023 a path may have.
    Vst::setPresetFolderBases(tooLong.c_str(), tooLong.c_str());
    Held<CQMPresetMenuWidget> widget(makeWidget());
    EXPECT_EQ(widget->getPresetMenu()->getFolderPath(), nullptr);
    std::vector<char> path(static_cast<size_t>(Vst::getPresetPathCapacity()), 'x');
    // Without a folder the copy is an empty string, although getFolderPath returns null for the
    // same menu.
    widget->getPresetMenu()->copyFolderPath(path.data());
    EXPECT_STREQ(path.data(), "");
    EXPECT_EQ(describeMenu(widget->getPresetMenu()), "- 'Save Preset...'");

    // A sub-menu given a path that does not fit has no folder either.
    Held<CQMPresetMenu> sub(new CQMPresetMenu(CRect(), nullptr, -1, tooLong.c_str()));
    EXPECT_EQ(sub->getFolderPath(), nullptr);
    Held<CQMPresetMenu> none(new CQMPresetMenu(CRect(), nullptr, -1, nullptr));
    EXPECT_EQ(none->getFolderPath(), nullptr);
}

TEST_F(PresetBrowserTest, MenusCopyTheirFolderAndRescanOnlyWithAPath)
{
    file("a.qmpf");
    file("other/z.qmpf");
    // With tag 7 the path argument is not used and the menu lists the preset folder.
    Held<CQMPresetMenu> root(new CQMPresetMenu(kBrowserRect, nullptr, 7, "ignored"));
    EXPECT_STREQ(root->getFolderPath(), folder.c_str());
    Held<CQMPresetMenu> copy(new CQMPresetMenu(*root));
    EXPECT_STREQ(copy->getFolderPath(), folder.c_str());
    // Equal text at different addresses: the copy has a string of its own and does not depend on
    // root's.
    EXPECT_NE(copy->getFolderPath(), root->getFolderPath());
    // A menu made without a widget has no separator and no save entry.
    EXPECT_EQ(describeMenu(copy.get()), "'a' other/['z']");

    // A null path leaves the entries as they are: 'a' and the sub-menu other.
    copy->rescanFolder(nullptr);
    EXPECT_EQ(copy->getNbEntries(), 2);
    // Rescanning replaces the entries but not the menu's own folder path, so afterwards the two
    // can name different folders.
    copy->rescanFolder((folder + "/other").c_str());
    EXPECT_EQ(describeMenu(copy.get()), "'z'");
    EXPECT_STREQ(copy->getFolderPath(), folder.c_str());

    Held<CQMPresetMenu> empty(new CQMPresetMenu());
    EXPECT_EQ(empty->getFolderPath(), nullptr);
    EXPECT_EQ(empty->getNbEntries(), 0);
    Held<CBaseObject> copied(root->newCopy());
    EXPECT_NE(dynamic_cast<CQMPresetMenu*>(copied.get()), nullptr);
}

TEST_F(PresetBrowserTest, ACopyHoldsNoPresetThatARefreshOfTheOriginalFrees)
{
    file("a.qmpf");
    file("b.qmpf");
    file("sub/c.qmpf");
    // A raw pointer, because the original has to go before its copy does; a Held would keep it
    // until the end of the test.
    auto* original = makeWidget();
    original->nextPreset();
    original->setPresetName("shown");
    Held<CQMPresetMenuWidget> copy(dynamic_cast<CQMPresetMenuWidget*>(original->newCopy()));
    ASSERT_NE(copy, nullptr);
    // The copy takes over the position but not the shown name.
    EXPECT_STREQ(copy->getPresetName(), "");
    EXPECT_TRUE(copy->isNameClean());
    EXPECT_EQ(copy->getCurrentIndex(), 1u);
    EXPECT_NE(copy->getPresetMenu(), original->getPresetMenu());
    EXPECT_EQ(titles(*copy), "a b c");

    std::filesystem::remove(folder + "/b.qmpf");
    // This frees the entries the original listed. Had the copy's list pointed at them, the checks
    // below would read freed memory.
    original->refreshPresetList();
    original->forget(); // everything the original listed is gone
    EXPECT_EQ(titles(*copy), "a b c");
    // The file is already gone from disk: the path comes from the copy's list, which stays as it
    // was until the copy itself is refreshed.
    EXPECT_EQ(pathOf(*copy), folder + "/b.qmpf");
    EXPECT_STREQ(copy->nextPreset()->getTitle(), "c");
    EXPECT_EQ(pathOf(*copy), folder + "/sub/c.qmpf");
    copy->refreshPresetList();
    EXPECT_EQ(titles(*copy), "a c");
}

TEST_F(PresetBrowserTest, TheyAnswerTheirOwnAndTheirBasesNames)
{
    Held<CQMPresetMenuWidget> widget(makeWidget());
    for (const char* name : {"CQMPresetMenuWidget", "CControl", "CView", "CBaseObject"})
        EXPECT_TRUE(widget->isTypeOf(name)) << name;
    // The widget holds a menu but is not one itself.
    EXPECT_FALSE(widget->isTypeOf("COptionMenu"));
    for (const char* name :
         {"CQMPresetMenu", "COptionMenu", "CParamDisplay", "CControl", "CView", "CBaseObject"})
        EXPECT_TRUE(widget->getPresetMenu()->isTypeOf(name)) << name;
    EXPECT_FALSE(widget->getPresetMenu()->isTypeOf("CQMPresetMenuWidget"));
    EXPECT_EQ(widget->getPresetMenu()->getStyle(), 2048);
}

TEST_F(PresetBrowserTest, AClickPopsTheMenuUpAtTheWidgetsCornerAndAChoiceReachesTheListener)
{
    file("a.qmpf");
    file("b.qmpf");
    // The frame owns the container and the container the widget, so the forget at the end releases
    // all three and no Held is used.
    auto* frame = new CFrame(CRect(0, 0, 400, 300), nullptr, nullptr);
    auto* container = new CViewContainer(CRect(10, 5, 390, 295));
    frame->addView(container);
    auto* widget = makeWidget();
    container->addView(widget);

    EXPECT_NE(mouseDown(frame, 150, 30), kMouseEventNotHandled);
    auto* popup = dynamic_cast<COptionMenuPopup*>(frame->getModalView());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getColumnMenu(0), widget->getPresetMenu());
    // The container's origin (10, 5) moves the widget's corner from (100, 20) to (110, 25) in the
    // frame; the first row starts one pixel further in.
    EXPECT_EQ(popup->getItemRect(0, 0).left, 110 + 1);
    EXPECT_EQ(popup->getItemRect(0, 0).top, 25 + 1);

    const CPoint b = popup->getItemRect(0, 1).getCenter();
    mouseUp(frame, 150, 30); // the release of the opening press chooses nothing
    // Choosing takes a second click: the pointer goes to row 1 with no button held, then presses
    // and releases there.
    mouseMoved(frame, b.x, b.y, 0);
    mouseDown(frame, b.x, b.y);
    mouseUp(frame, b.x, b.y);
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 35", "value 35", "end 35"}));
    // Starts at -1, which is no entry's index, so the 1 checked below must have been written by
    // the call.
    int32 index = -1;
    EXPECT_EQ(widget->getPresetMenu()->getLastItemMenu(index), widget->getPresetMenu());
    EXPECT_EQ(index, 1);
    frame->forget();
}

TEST_F(PresetBrowserTest, TheNameIsCentredAtTheTopWithAStarWhileModified)
{
    FontBundle bundle;
    CGlyphrackResource* font = bundle.font();
    const int32 references = font->getNbReference();
    auto* widget = new CQMPresetMenuWidget(kBrowserRect, &listener, kBrowserTag, font);
    // The widget holds one reference to the font and gives it back when it is destroyed, which the
    // count at the end checks.
    EXPECT_EQ(font->getNbReference(), references + 1);
    widget->setPresetName("AB");
    // A new name asks for a redraw, and drawing clears the mark again.
    EXPECT_TRUE(widget->isDirty());
    PictureRecorder context;
    widget->draw(&context);
    EXPECT_FALSE(widget->isDirty());
    // Widths 7 + 8 centred on x = 200: the pen starts at 193, A overhangs it by 1.
    EXPECT_EQ(glyphsDrawn(context),
              (std::vector<std::string>{"192,20,199,31 from 0,0", "203,20,211,34 from 8,0"}));

    widget->setPresetModified(true);
    PictureRecorder modified;
    widget->draw(&modified);
    // "*" is no glyph of this font and draws as its first, A: widths 7 + 7 + 8 from 189.
    EXPECT_EQ(glyphsDrawn(modified),
              (std::vector<std::string>{"188,20,195,31 from 0,0", "198,20,205,31 from 0,0",
                                        "209,20,217,34 from 8,0"}));
    widget->setPresetName("C"); // a new name is shown clean
    EXPECT_TRUE(widget->isNameClean());

    Canvas canvas(400, 60);
    {
        // The inner scope ends the drawing context before the canvas is saved and its pixels are
        // read.
        CCairoDrawContext cairo(canvas.surface);
        widget->setPresetModified(true);
        widget->draw(&cairo);
        cairo.flush();
    }
    keepRender(canvas, "preset_browser_modified");
    // "*C": widths 7 + 6 from 194, the star (as A) at 193 to 199, C at 204 to 209.
    EXPECT_EQ(canvas.pixel(195, 25), kGlyphColors[0]);
    EXPECT_EQ(canvas.pixel(206, 25), kGlyphColors[2]);
    // x = 150 is inside the widget but left of the text, and a pixel of 0 means nothing was
    // painted there.
    EXPECT_EQ(canvas.pixel(150, 25), 0u); // no background

    widget->forget();
    EXPECT_EQ(font->getNbReference(), references);
    // Drops the test's own reference, after the widget has given back its one.
    font->forget();
}
