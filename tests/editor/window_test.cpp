// The editor in real X windows under Xvfb. Through the bundle, as a host loads it: a whole
// session of gestures (drags on the XY pad, popups, the routing switch, saving presets
// through a stand-in dialog found on the search path, the arrows and the menu, a right
// click for the host's menu, the splash screen, close and reopen) checked against the
// controller's parameters and the host's begin, perform and end edits. In process, with
// the controller linked in: the window's life in the orders hosts use, without X errors.
#include "host_window_fixture.h"
#include "stand_in_dialog.h"

#include "../png_pixel.h"
#include "../virtual_display.h"

#include "editor_window.h"
#include "plug_frame.h"
#include "plugin_instance.h"
#include "plugin_module.h"
#include "run_loop.h"

#include "vstgui/x11connection.h"
#include "vstgui/x11frame.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace editor_test;

namespace
{

// A pixel of one of the bundle's pictures.
int64_t resourcePixel(const std::string& name, int x, int y)
{
    return pngPixel(kBundleResources + "/" + name, x, y);
}

// Where a filter handle's centre lies for its parameters' values.
CPoint handleCentre(double frequency, double resonance)
{
    return CPoint(36 + frequency * 414 + 6.5, 66 + (1 - resonance) * 123 + 6.5);
}

class WindowSession : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (!haveXvfb())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(display.start());
        // The bundle reads the root once, when it first loads, and stays loaded: every
        // session of this process shares one root, emptied before each.
        setenv("VELTRANE_PRESET_ROOT", presetRoot().path.c_str(), 1);
        std::filesystem::remove_all(presetRoot().path + "/Quellmark");

        std::string error;
        module = offlinehost::PluginModule::load(VELTRANE_BUNDLE_PATH, error);
        ASSERT_TRUE(module) << error;
        instance = offlinehost::PluginInstance::create(module, error);
        ASSERT_TRUE(instance) << error;
        controller = instance->controller();
        view = instance->createView();
        ASSERT_TRUE(view);
        window = std::make_unique<offlinehost::EditorWindow>(300, 200);
        ASSERT_TRUE(window->isOpen());
        plugFrame = std::make_unique<offlinehost::PlugFrame>(loop, window.get());
    }
    void TearDown() override
    {
        view = nullptr;
        instance.reset();
        module.reset();
        window.reset();
    }

    offlinehost::ComponentHandler& handler() { return instance->componentHandler(); }
    double value(ParamID id) { return controller->getParamNormalized(id); }
    bool waitFor(const std::function<bool()>& done) { return loop.runUntil(done, 30000); }
    // Waits until the host saw the end of a gesture on id.
    bool gestureEnded(ParamID id)
    {
        return waitFor(
            [&]
            {
                for (const auto& call : handler().calls())
                    if (call.kind == EditCall::kEndEdit && call.id == id)
                        return true;
                return false;
            });
    }
    std::vector<EditCall> takeCalls()
    {
        auto calls = handler().calls();
        handler().clearCalls();
        return calls;
    }
    // The window shows what it was built from.
    bool showsBackground()
    {
        return waitFor(
            [&] { return window->pixel(5, 495) == resourcePixel("background.png", 5, 495); });
    }
    void drag(CPoint from, CPoint to)
    {
        window->press(from.x, from.y);
        window->move((from.x + to.x) / 2, (from.y + to.y) / 2, Button1Mask);
        window->move(to.x, to.y, Button1Mask);
        window->release(to.x, to.y);
    }
    // Opens the preset menu and chooses its entry under y.
    void chooseInPresetMenu(int y)
    {
        // The events arrive in order: the menu is open when the pointer reaches it.
        window->click(250, 50);
        window->move(200, y, 0);
        window->click(200, y);
    }
    std::string folder() const { return presetRoot().path + "/Quellmark/Veltrane"; }
    void answer(const std::string& path) { dialog.answer(path); }

    VirtualDisplay display;
    static const TempFolder& presetRoot()
    {
        static const TempFolder root{"editor-window-presets"};
        return root;
    }
    StandInSaveDialog dialog{"editor-window-dialog"};
    std::shared_ptr<offlinehost::PluginModule> module;
    std::unique_ptr<offlinehost::PluginInstance> instance;
    Steinberg::Vst::IEditController* controller{nullptr};
    IPtr<IPlugView> view;
    offlinehost::RunLoop loop;
    std::unique_ptr<offlinehost::EditorWindow> window;
    std::unique_ptr<offlinehost::PlugFrame> plugFrame;
};

} // namespace

TEST_F(WindowSession, AUserSessionEditsWhatTheGesturesMean)
{
    instance->setParameter(kFrequency1Id, 0.25);
    instance->setParameter(kResonance1Id, 0.5);
    instance->setParameter(kFrequency2Id, 0.75);
    instance->setParameter(kResonance2Id, 0.25);
    handler().clearCalls();

    // Open: the host window takes the view's size and the window is painted.
    ASSERT_EQ(window->attach(view, plugFrame.get()), kResultOk);
    int width = 0, height = 0;
    ASSERT_TRUE(window->windowSize(window->child(), width, height));
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 500);
    ASSERT_TRUE(showsBackground());
    EXPECT_TRUE(waitFor([&] { return window->pixel(150, 130) == 0x693512; })); // handle 1

    // Handle 1 to the right and up: Frequency 1 and Resonance 1, one gesture each.
    const CPoint h1 = handleCentre(0.25, 0.5);
    drag(h1, CPoint(h1.x + 41, h1.y - 31));
    ASSERT_TRUE(gestureEnded(kResonance1Id));
    EXPECT_NEAR(value(kFrequency1Id), 0.25 + 41 / 414.0, 1e-3);
    EXPECT_NEAR(value(kResonance1Id), 0.5 + 31 / 123.0, 1e-3);
    auto calls = takeCalls();
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[0].kind, EditCall::kBeginEdit);
    EXPECT_EQ(calls[0].id, kFrequency1Id);
    EXPECT_EQ(calls[1].kind, EditCall::kBeginEdit);
    EXPECT_EQ(calls[1].id, kResonance1Id);
    for (size_t i = 2; i + 2 < calls.size(); ++i)
        EXPECT_EQ(calls[i].kind, EditCall::kPerformEdit);
    EXPECT_EQ(calls[calls.size() - 2].kind, EditCall::kEndEdit);
    EXPECT_EQ(calls.back().kind, EditCall::kEndEdit);
    EXPECT_NEAR(calls[calls.size() - 3].value, value(calls[calls.size() - 3].id), 1e-9);

    // Handle 2 down to the bottom edge: it stops inside the pad.
    const CPoint h2 = handleCentre(0.75, 0.25);
    window->press(h2.x, h2.y);
    window->move(h2.x, h2.y + 10, Button1Mask);
    window->move(h2.x, h2.y + 200, Button1Mask);
    window->release(h2.x, h2.y + 200);
    ASSERT_TRUE(gestureEnded(kResonance2Id));
    EXPECT_NEAR(value(kResonance2Id), 0.25 - 10 / 123.0, 1e-3); // the last move inside
    EXPECT_NEAR(value(kFrequency2Id), 0.75, 1e-6);
    takeCalls();

    // The link handle, halfway between, drags both filters to the left.
    const double f1 = value(kFrequency1Id), f2 = value(kFrequency2Id);
    const CPoint link(
        (handleCentre(f1, 0).x + handleCentre(f2, 0).x) / 2,
        (handleCentre(0, value(kResonance1Id)).y + handleCentre(0, value(kResonance2Id)).y) / 2);
    drag(link, CPoint(link.x - 40, link.y));
    ASSERT_TRUE(gestureEnded(kResonance2Id));
    EXPECT_NEAR(value(kFrequency1Id), f1 - 40 / 414.0, 2e-3);
    EXPECT_NEAR(value(kFrequency2Id), f2 - 40 / 414.0, 2e-3);
    std::vector<ParamID> begun;
    for (const auto& call : takeCalls())
        if (call.kind == EditCall::kBeginEdit)
            begun.push_back(call.id);
    EXPECT_EQ(begun, (std::vector<ParamID>{0, 5, 1, 6}));

    // A filter type from its popup: the list of 13 opens moved up to stay in the window
    // (rows from 240); pressed, moved to "2 pole HP", released.
    window->press(180, 300);
    window->move(180, 312, Button1Mask);
    window->release(180, 312);
    ASSERT_TRUE(gestureEnded(kType1Id));
    EXPECT_DOUBLE_EQ(value(kType1Id), 3 / 12.0);
    calls = takeCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].kind, EditCall::kPerformEdit);
    EXPECT_DOUBLE_EQ(calls[1].value, 3 / 12.0);

    // An LFO shape: the list of twelve is moved up to stay in the window (rows from 260).
    window->press(180, 470);
    window->move(180, 350, Button1Mask);
    window->release(180, 350);
    ASSERT_TRUE(gestureEnded(kLfoShapeId));
    EXPECT_NEAR(value(kLfoShapeId), 4 / 11.0, 1e-6); // "square"
    takeCalls();

    // A digit drag: the middle digit of Envelope Attack's "000", up by eleven pixels, one
    // step of ten.
    window->press(284, 430);
    window->move(284, 429, Button1Mask);
    window->move(284, 419, Button1Mask);
    window->release(284, 419);
    ASSERT_TRUE(gestureEnded(kEnvAttackId));
    EXPECT_NEAR(value(kEnvAttackId), 0.1, 1e-6);
    calls = takeCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, EditCall::kBeginEdit);
    EXPECT_EQ(calls[1].kind, EditCall::kPerformEdit);
    EXPECT_NEAR(calls[1].value, 0.1, 1e-6);
    EXPECT_EQ(calls[2].kind, EditCall::kEndEdit);

    // Two presets saved through the dialog, Stereo and Series routing.
    window->click(300, 20);
    ASSERT_TRUE(gestureEnded(kRoutingId));
    EXPECT_DOUBLE_EQ(value(kRoutingId), 1.0);
    answer(folder() + "/First");
    chooseInPresetMenu(57); // a separator, then "Save Preset..."
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(folder() + "/First.qmpf"); }));
    const std::string args = dialog.arguments();
    EXPECT_NE(args.find("--title=Enter a name for the preset file"), std::string::npos);
    EXPECT_NE(args.find("--filename=" + folder() + "/"), std::string::npos);
    EXPECT_NE(args.find("--file-filter=Quellmark Preset | *.qmpf"), std::string::npos);
    window->click(210, 20);
    ASSERT_TRUE(waitFor([&] { return value(kRoutingId) == 0.0; }));
    answer(folder() + "/Second");
    chooseInPresetMenu(75); // "First", a separator, "Save Preset..."
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(folder() + "/Second.qmpf"); }));

    // The arrows: the list starts at "First"; next loads "Second", previous "First".
    window->click(346, 52);
    ASSERT_TRUE(waitFor([&] { return value(kRoutingId) == 0.0; }));
    window->click(154, 52);
    ASSERT_TRUE(waitFor([&] { return value(kRoutingId) == 1.0; }));
    // "Second" from the menu, the second entry.
    chooseInPresetMenu(68);
    ASSERT_TRUE(waitFor([&] { return value(kRoutingId) == 0.0; }));
    for (const auto& call : takeCalls())
        EXPECT_LE(call.id, static_cast<ParamID>(kRoutingId)); // loads report parameters only

    // A right click on the routing switch opens the host's menu for Routing, where the
    // pointer is.
    window->warpPointer(300, 20);
    window->click(300, 20, 3);
    ASSERT_TRUE(waitFor([&] { return !handler().contextMenuPopups().empty(); }));
    const auto popups = handler().contextMenuPopups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_TRUE(popups[0].forParameter);
    EXPECT_EQ(popups[0].id, kRoutingId);
    EXPECT_EQ(popups[0].x, 300);
    EXPECT_EQ(popups[0].y, 20);
    EXPECT_EQ(value(kRoutingId), 0.0); // the switch did not take the click
    EXPECT_EQ(handler().liveContextMenus(), 0);

    // The splash screen shows over the window and goes again.
    window->click(430, 30);
    EXPECT_TRUE(
        waitFor([&] { return window->pixel(250, 200) == resourcePixel("splash.png", 250, 125); }));
    window->click(250, 200);
    EXPECT_TRUE(
        waitFor([&] { return window->pixel(250, 200) != resourcePixel("splash.png", 250, 125); }));
    EXPECT_TRUE(takeCalls().empty());
    mkdir(VELTRANE_RENDER_DIR, 0755);
    window->writeScreenshot(std::string(VELTRANE_RENDER_DIR) + "/session.png");

    // Close, reopen: the same window, whole; close again.
    EXPECT_EQ(window->detach(view), kResultOk);
    window->sync();
    EXPECT_EQ(window->child(), 0u);
    EXPECT_EQ(loop.timerCount(), 0u);
    EXPECT_EQ(loop.eventHandlerCount(), 0u);
    ASSERT_EQ(window->attach(view, plugFrame.get()), kResultOk);
    ASSERT_TRUE(window->windowSize(window->child(), width, height));
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 500);
    EXPECT_TRUE(showsBackground());
    const CPoint moved = handleCentre(value(kFrequency1Id), value(kResonance1Id));
    EXPECT_TRUE(waitFor([&] { return window->pixel(moved.x + 4, moved.y - 4) == 0x693512; }));
    EXPECT_EQ(window->detach(view), kResultOk);
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST_F(WindowSession, AHostWindowGoneBeforeRemovedAndAControllerTerminatedFirstAreSurvived)
{
    ASSERT_EQ(window->attach(view, plugFrame.get()), kResultOk);
    ASSERT_TRUE(showsBackground());
    window->destroy();
    loop.runOnce(50);
    EXPECT_EQ(window->detach(view), kResultOk);
    EXPECT_EQ(loop.eventHandlerCount(), 0u);
    // Attached again elsewhere, then the host terminates the controller first.
    window = std::make_unique<offlinehost::EditorWindow>(300, 200);
    plugFrame = std::make_unique<offlinehost::PlugFrame>(loop, window.get());
    ASSERT_EQ(window->attach(view, plugFrame.get()), kResultOk);
    ASSERT_TRUE(showsBackground());
    controller->terminate();
    instance->setParameter(kRoutingId, 1.0); // reaches no view
    EXPECT_EQ(window->detach(view), kResultOk);
}

//------------------------------------------------------------------------------
// In process: the X connection's error count is ours to read.
namespace
{

class WindowLife : public HostWindowFixture
{
  protected:
    void SetUp() override
    {
        HostWindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        setResourceFolder(kBundleResources);
        errorsBefore = X11::Connection::getErrorCount();
    }
    bool painted()
    {
        return hostLoop.runUntil(
            [&] { return window->pixel(5, 495) == resourcePixel("background.png", 5, 495); },
            30000);
    }

    uint64 errorsBefore{0};
};

} // namespace

TEST_F(WindowLife, OpenCloseAndReopenManyTimesLeaveNoErrorNoTimerAndNoDescriptor)
{
    VeltraneEditorView* view = makeView();
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_EQ(window->attach(view, plugFrame.get()), kResultOk) << round;
        EXPECT_TRUE(painted()) << round;
        EXPECT_EQ(hostLoop.timerCount(), 2u); // the editor's and the meters'
        controller->setParamNormalized(kMeterInLId, 1.0);
        hostLoop.fireAllTimers();
        EXPECT_EQ(window->detach(view), kResultOk);
        EXPECT_EQ(hostLoop.timerCount(), 0u);
        EXPECT_EQ(hostLoop.eventHandlerCount(), 0u);
    }
    window->sync();
    EXPECT_EQ(X11::Connection::getErrorCount(), errorsBefore);
}

TEST_F(WindowLife, AViewReleasedWhileAttachedClosesItsWindowFirst)
{
    VeltraneEditorView* view = makeView();
    ASSERT_EQ(window->attach(view, plugFrame.get()), kResultOk);
    EXPECT_TRUE(painted());
    view->getPresetWidget()->setPresetName("Kept");
    views.clear();
    view->release(); // never removed
    EXPECT_STREQ(controller->getPresetName(), "Kept");
    EXPECT_TRUE(hostLoop.runUntil([&] { return window->child() == 0; }, 30000));
    EXPECT_EQ(hostLoop.timerCount(), 0u);
    controller->setParamNormalized(kRoutingId, 1.0); // no view is told
    EXPECT_EQ(X11::Connection::getErrorCount(), errorsBefore);
}

TEST_F(WindowLife, AHostWindowDestroyedBeforeRemovedLeavesNoError)
{
    VeltraneEditorView* view = makeView();
    ASSERT_EQ(window->attach(view, plugFrame.get()), kResultOk);
    EXPECT_TRUE(painted());
    auto* platform = dynamic_cast<X11::X11Frame*>(view->getFrame()->getPlatformFrame());
    ASSERT_NE(platform, nullptr);
    window->destroy(); // the view's own window goes with it
    // The loop runs until the window's end has reached the view, as a host's loop would
    // before it removes the view.
    EXPECT_TRUE(hostLoop.runUntil([&] { return platform->getWindow() == 0; }, 30000));
    EXPECT_EQ(window->detach(view), kResultOk);
    EXPECT_EQ(hostLoop.timerCount(), 0u);
    EXPECT_EQ(hostLoop.eventHandlerCount(), 0u);
    EXPECT_EQ(view->getFrame(), nullptr);
    EXPECT_EQ(X11::Connection::getErrorCount(), errorsBefore);
}
