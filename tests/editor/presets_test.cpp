// The window's preset paths with the real controller and preset files in a folder of the
// test's own: the name and mark the widget shows, the arrows, a choice in the menu, and
// "Save Preset..." through a stand-in save dialog found on the search path.
#include "editor_fixture.h"
#include "stand_in_dialog.h"

#include "controls/CQMPresetMenu.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace editor_test;

namespace
{

class PresetsTest : public EditorFixture
{
  protected:
    std::string folder() const { return getPresetFolderPath(); }
    // A preset file of the controller with Routing at routing.
    void writePreset(const std::string& name, double routing)
    {
        ASSERT_TRUE(createPresetFolder());
        controller->setParamNormalized(kRoutingId, routing);
        ASSERT_TRUE(controller->savePreset((folder() + "/" + name + ".qmpf").c_str()));
        controller->setParamNormalized(kRoutingId, 0.0);
    }
    void answer(const std::string& path) { dialog.answer(path); }
    std::string dialogArguments() const { return dialog.arguments(); }
    // Clicks the preset widget and the menu's entry index; the dialog's answer, if any,
    // arrives through the run loop.
    void chooseInMenu(VeltraneEditorView* view, int32 index)
    {
        CFrame* frame = view->getFrame();
        mouseDown(frame, 250, 50);
        mouseUp(frame, 250, 50);
        auto* popup = dynamic_cast<COptionMenuPopup*>(frame->getModalView());
        ASSERT_NE(popup, nullptr);
        const CPoint at = popup->getItemRect(0, index).getCenter();
        mouseMoved(frame, at.x, at.y, 0);
        mouseDown(frame, at.x, at.y);
        mouseUp(frame, at.x, at.y);
        ASSERT_EQ(frame->getModalView(), nullptr);
    }
    void pressButton(VeltraneEditorView* view, CCoord x)
    {
        mouseDown(view->getFrame(), x, 52);
        mouseUp(view->getFrame(), x, 52);
    }
    bool waitForDialog(VeltraneEditorView* view)
    {
        for (int i = 0; i < 3000 && view->getRefCount() > 1; ++i)
            loop.pump(10);
        return view->getRefCount() == 1;
    }

    StandInSaveDialog dialog{"editor-dialog"};
};

} // namespace

TEST_F(PresetsTest, TheWidgetShowsTheControllersNameAndMarkAndHandsTheNameBackOnClose)
{
    controller->setPresetName("Warm");
    controller->setParamNormalized(kRoutingId, 0.5); // modified
    VeltraneEditorView* view = openView();
    CQMPresetMenuWidget* widget = view->getPresetWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->getPresetName(), "Warm");
    EXPECT_FALSE(widget->isNameClean());
    widget->setPresetName("Bright");
    closeView(view);
    EXPECT_STREQ(controller->getPresetName(), "Bright");
    ASSERT_TRUE(view->open(nullptr));
    EXPECT_STREQ(view->getPresetWidget()->getPresetName(), "Bright");
    view->close();
}

TEST_F(PresetsTest, TheArrowsLoadTheNextAndPreviousPresetsAndShowThemClean)
{
    writePreset("A", 0.5);
    writePreset("B", 1.0);
    VeltraneEditorView* view = openView();
    CQMPresetMenuWidget* widget = view->getPresetWidget();
    handler.clearCalls();
    pressButton(view, 346); // next: from A to B
    EXPECT_STREQ(widget->getPresetName(), "B");
    EXPECT_EQ(controller->getParamNormalized(kRoutingId), 1.0);
    EXPECT_TRUE(widget->isNameClean());
    EXPECT_FALSE(controller->isPresetModified());
    pressButton(view, 346); // no wrap-around
    EXPECT_STREQ(widget->getPresetName(), "B");
    pressButton(view, 154); // previous
    EXPECT_STREQ(widget->getPresetName(), "A");
    EXPECT_EQ(controller->getParamNormalized(kRoutingId), 0.5);
    // The host heard the loads as edits of the parameters, and nothing of the buttons.
    bool routingReported = false;
    for (const auto& call : handler.calls())
    {
        EXPECT_LE(call.id, static_cast<ParamID>(kRoutingId));
        routingReported |= call.kind == EditCall::kPerformEdit && call.id == kRoutingId;
    }
    EXPECT_TRUE(routingReported);
    closeView(view);
    EXPECT_STREQ(controller->getPresetName(), "A");
}

TEST_F(PresetsTest, AChoiceInTheMenuLoadsThePresetEvenOneNamedLikeTheSaveEntry)
{
    writePreset("Save Preset...", 1.0);
    writePreset("Plain", 0.5);
    VeltraneEditorView* view = openView();
    CQMPresetMenu* menu = view->getPresetWidget()->getPresetMenu();
    ASSERT_EQ(menu->getNbEntries(), 4); // two presets, a separator, "Save Preset..."
    ASSERT_STREQ(menu->getEntry(1)->getTitle(), "Save Preset...");
    chooseInMenu(view, 1);
    EXPECT_EQ(controller->getParamNormalized(kRoutingId), 1.0);
    EXPECT_STREQ(view->getPresetWidget()->getPresetName(), "Save Preset...");
    EXPECT_TRUE(view->getPresetWidget()->isNameClean());
    EXPECT_EQ(view->getRefCount(), 1); // no dialog was opened
    closeView(view);
}

TEST_F(PresetsTest, SaveAsksForANameInThePresetFolderAndTheNewPresetIsInTheMenu)
{
    VeltraneEditorView* view = openView();
    ASSERT_FALSE(std::filesystem::exists(folder())); // made only for the dialog
    controller->setParamNormalized(kRoutingId, 0.5);
    answer(folder() + "/Bright");
    chooseInMenu(view, view->getPresetWidget()->getPresetMenu()->getNbEntries() - 1);
    EXPECT_TRUE(std::filesystem::exists(folder()));
    ASSERT_TRUE(waitForDialog(view));
    const std::string arguments = dialogArguments();
    EXPECT_NE(arguments.find("--save"), std::string::npos);
    EXPECT_NE(arguments.find("--title=Enter a name for the preset file"), std::string::npos);
    EXPECT_NE(arguments.find("--filename=" + folder() + "/"), std::string::npos);
    EXPECT_NE(arguments.find("--file-filter=Quellmark Preset | *.qmpf"), std::string::npos);

    EXPECT_TRUE(std::filesystem::exists(folder() + "/Bright.qmpf"));
    CQMPresetMenuWidget* widget = view->getPresetWidget();
    EXPECT_STREQ(widget->getPresetName(), "Bright");
    EXPECT_TRUE(widget->isNameClean());
    EXPECT_FALSE(controller->isPresetModified());
    ASSERT_EQ(widget->getPresetItems().size(), 1u);
    EXPECT_STREQ(widget->getPresetItems()[0].item->getTitle(), "Bright");
    closeView(view);
}

TEST_F(PresetsTest, SavePathsKeepTheirExtensionOnceAndTheNameComesFromTheFileAlone)
{
    VeltraneEditorView* view = openView();
    ASSERT_TRUE(createPresetFolder());
    const std::string base = folder();
    ASSERT_EQ(mkdir((base + "/a.qmpf").c_str(), 0755), 0);
    const struct
    {
        std::string chosen;
        std::string saved;
        std::string name;
    } kCases[] = {
        {base + "/Dark.qmpf", base + "/Dark.qmpf", "Dark"},
        {base + "/a.qmpf/Deep", base + "/a.qmpf/Deep.qmpf", "Deep"},
        {base + "/x.qmpf.old", base + "/x.qmpf.old.qmpf", "x.qmpf.old"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.chosen);
        answer(c.chosen);
        chooseInMenu(view, view->getPresetWidget()->getPresetMenu()->getNbEntries() - 1);
        ASSERT_TRUE(waitForDialog(view));
        EXPECT_TRUE(std::filesystem::exists(c.saved));
        EXPECT_STREQ(view->getPresetWidget()->getPresetName(), c.name.c_str());
    }

    // A path longer than the preset buffers hold is refused whole, never cut. It runs
    // through short folders that exist, with a file name that fits, so that the whole path
    // and every cut of it would name a file that could be made: only a refusal leaves none.
    view->getPresetWidget()->setPresetName("Kept");
    const size_t capacity = static_cast<size_t>(getPresetPathCapacity());
    const std::string top = base + "/deep";
    std::string deep = top;
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    while (deep.size() + 41 < capacity - 100)
    {
        deep += "/" + std::string(40, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    deep += "/" + std::string(200, 'f');
    ASSERT_GT(deep.size(), capacity);
    ASSERT_LT(deep.size() - 200, capacity - 1); // the cut ends inside the file name
    answer(deep);
    chooseInMenu(view, view->getPresetWidget()->getPresetMenu()->getNbEntries() - 1);
    ASSERT_TRUE(waitForDialog(view));
    EXPECT_STREQ(view->getPresetWidget()->getPresetName(), "Kept");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top))
        EXPECT_TRUE(entry.is_directory()) << entry.path();

    // A cancelled dialog changes nothing.
    dialog.cancel();
    chooseInMenu(view, view->getPresetWidget()->getPresetMenu()->getNbEntries() - 1);
    ASSERT_TRUE(waitForDialog(view));
    EXPECT_STREQ(view->getPresetWidget()->getPresetName(), "Kept");
    closeView(view);
}

TEST_F(PresetsTest, ClosingTheWindowWithTheDialogOpenEndsItWithoutTouchingTheViews)
{
    // A dialog that never answers by itself.
    std::ofstream(dialog.script()) << "#!/bin/sh\nexec sleep 30\n";
    VeltraneEditorView* view = openView();
    answer(folder() + "/Never");
    chooseInMenu(view, view->getPresetWidget()->getPresetMenu()->getNbEntries() - 1);
    EXPECT_EQ(view->getRefCount(), 2); // the dialog holds the view
    closeView(view);
    EXPECT_EQ(view->getRefCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(folder() + "/Never.qmpf"));
}

TEST_F(PresetsTest, AfterASaveTheArrowsStepFromTheSavedPreset)
{
    // Each preset holds its own Frequency 1; the saved one an edit made after the load.
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, double>> presets; // in menu order
        int32 loadedEntry; // the root menu's entry chosen before the save
        std::string saved; // below the preset folder
        double savedFrequency;
        CCoord arrow; // previous or next
        std::string arrowLoads;
        double arrowFrequency;
    };
    constexpr CCoord kPrevious = 154, kNext = 346;
    const Case cases[] = {
        {"saved after the one loaded", {{"K", 0.1}, {"M", 0.2}}, 1, "Z", 0.7, kPrevious, "M", 0.2},
        {"saved before the one loaded", {{"M", 0.2}, {"Q", 0.3}}, 1, "A", 0.7, kNext, "M", 0.2},
        {"saved into a sub-folder", {{"M", 0.2}, {"sub/N", 0.4}}, 0, "sub/A", 0.7, kNext, "N", 0.4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder());
        ASSERT_TRUE(createPresetFolder());
        for (const auto& [name, frequency] : c.presets)
        {
            std::filesystem::create_directories(
                std::filesystem::path(folder() + "/" + name).parent_path());
            controller->setParamNormalized(kFrequency1Id, frequency);
            ASSERT_TRUE(controller->savePreset((folder() + "/" + name + ".qmpf").c_str()));
        }
        VeltraneEditorView* view = openView();
        CQMPresetMenuWidget* widget = view->getPresetWidget();
        chooseInMenu(view, c.loadedEntry);
        controller->setParamNormalized(kFrequency1Id, c.savedFrequency);

        answer(folder() + "/" + c.saved);
        chooseInMenu(view, widget->getPresetMenu()->getNbEntries() - 1);
        ASSERT_TRUE(waitForDialog(view));
        const std::string savedName = std::filesystem::path(c.saved).filename();
        EXPECT_STREQ(widget->getPresetName(), savedName.c_str());
        EXPECT_TRUE(widget->isNameClean());
        // The position is the saved preset's, as a choice of it in the menu would make it.
        ASSERT_LT(widget->getCurrentIndex(), widget->getPresetItems().size());
        EXPECT_STREQ(widget->getPresetItems()[widget->getCurrentIndex()].item->getTitle(),
                     savedName.c_str());
        std::vector<char> path(static_cast<size_t>(getPresetPathCapacity()));
        widget->getPresetPath(path.data());
        EXPECT_EQ(std::string(path.data()), folder() + "/" + c.saved + ".qmpf");

        pressButton(view, c.arrow);
        EXPECT_STREQ(widget->getPresetName(), c.arrowLoads.c_str());
        EXPECT_NEAR(controller->getParamNormalized(kFrequency1Id), c.arrowFrequency, 1e-6);
        closeView(view);
    }
}

TEST_F(PresetsTest, TheModifiedMarkFollowsTheControllerWhileOnlyTheMetersRun)
{
    writePreset("Loaded", 0.5);
    VeltraneEditorView* view = openView();
    CQMPresetMenuWidget* widget = view->getPresetWidget();
    chooseInMenu(view, 0);
    ASSERT_TRUE(widget->isNameClean());
    // A save that fails (its folder does not exist) leaves the name as it was while the
    // controller counts the preset as modified: the next values the window hears, only the
    // meters', show the mark.
    answer(folder() + "/missing/Never");
    chooseInMenu(view, widget->getPresetMenu()->getNbEntries() - 1);
    ASSERT_TRUE(waitForDialog(view));
    ASSERT_TRUE(controller->isPresetModified());
    for (ParamID meter : {kMeterInLId, kMeterInRId, kMeterOutLId, kMeterOutRId})
    {
        SCOPED_TRACE(meter);
        widget->setPresetModified(false);
        controller->setParamNormalized(meter, 0.5);
        EXPECT_FALSE(widget->isNameClean());
        EXPECT_STREQ(widget->getPresetName(), "Loaded");
    }
    closeView(view);
}
