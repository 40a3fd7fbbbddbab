// The editor bridge in a real X window: a small editor of stock controls attached to a
// host window on an Xvfb server of the test's own, through the host side of the offline
// host. Each test starts its server and ends it.
#include "support.h"

#include "component_handler.h"
#include "editor_window.h"
#include "plug_frame.h"
#include "run_loop.h"

#include "vstgui/vstguieditor.h"
#include "vstgui/x11connection.h"

#include "../virtual_display.h"

#include <X11/keysym.h>

#include <memory>

using namespace vstgui_test;
using namespace Steinberg;

namespace
{

// Runs a small editor inside a host window and follows traffic both ways: clicks pass from the X
// server through frame, button and controller to the host's handler, and values and sizes set in
// code come back as pixels. TestController logs attaching and removal, while TestEditor builds its
// frame in open and drops it in close. The fixture creates the server, the picture, the
// controller, the editor and the window in that order for each test. X events and timers are
// served while a test runs the loop, so results are awaited with runUntil. The last test uses a
// frame without a window and needs no server.
class TestController : public Vst::EditController
{
  public:
    void editorAttached(Vst::EditorView*) override { log.push_back("attached"); }
    void editorRemoved(Vst::EditorView*) override { log.push_back("removed"); }
    std::vector<std::string> log;
};

// A frame 120 x 80, grey, with an on-off button at (10, 10, 40, 30) whose picture is green
// when off and red when on.
class TestEditor : public Vst::VSTGUIEditor, public CControlListener
{
  public:
    explicit TestEditor(Vst::EditController* controller) : VSTGUIEditor(controller)
    {
        ViewRect size(0, 0, 120, 80);
        // The size is known before open(), so the host can be asked for 120 x 80 while attaching.
        setRect(size);
    }
    bool PLUGIN_API open(void* parent) override
    {
        // A second open is refused; otherwise the first frame would be overwritten and never
        // released.
        if (frame)
            return false;
        frame = new CFrame(CRect(0, 0, 120, 80), parent, this);
        frame->setBackgroundColor(kGreyCColor);
        auto* picture = new CBitmap(CResourceDescription("button.png"));
        button = new COnOffButton(CRect(10, 10, 40, 30), this, 3, picture);
        // The button holds its own reference to the picture, so the creator's is given back here.
        picture->forget();
        // The frame takes over the button's only reference; the button member is from then on a
        // borrowed pointer, valid until close().
        frame->addView(button);
        return true;
    }
    void PLUGIN_API close() override
    {
        if (frame)
            frame->forget();
        frame = nullptr;
        button = nullptr;
    }
    void valueChanged(CControl* control) override
    {
        // The control's tag serves as the parameter id, and the host expects the value scaled to 0
        // to 1.
        controller->performEdit(static_cast<Vst::ParamID>(control->getTag()),
                                control->getValueNormalized());
    }
    int32 controlModifierClicked(CControl*, CButtonState buttons) override
    {
        modifierClicks.push_back(buttons);
        // A non-zero answer takes the click, so the button neither toggles nor starts an edit.
        return 1;
    }
    CFrame* getFrame() const override { return frame; }

    COnOffButton* button{nullptr};
    std::vector<int32> modifierClicks;
};

// A modal view that keeps the key presses it is handed.
class KeyRecorder : public CView
{
  public:
    KeyRecorder() : CView(CRect(0, 0, 120, 80)) { setTransparency(true); }
    int32 onKeyDown(VstKeyCode& keyCode) override
    {
        keys.push_back(keyCode);
        return 1;
    }
    std::vector<VstKeyCode> keys;
};

// A key press at the middle of window's first child, as the server delivers one typed
// there: to that window when it takes key presses, else on up towards the host's window.
void pressKey(const offlinehost::EditorWindow& window, KeySym key, unsigned modifiers)
{
    ::Display* connection = window.connection();
    XEvent event{};
    event.xkey.type = KeyPress;
    event.xkey.display = connection;
    event.xkey.window = window.child();
    event.xkey.root = DefaultRootWindow(connection);
    event.xkey.x = 60;
    event.xkey.y = 40;
    event.xkey.state = modifiers;
    event.xkey.keycode = XKeysymToKeycode(connection, key);
    event.xkey.same_screen = True;
    XSendEvent(connection, window.child(), True, KeyPressMask, &event);
    XSync(connection, False);
}

bool takesKeyPresses(const offlinehost::EditorWindow& window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(window.connection(), window.child(), &attributes) &&
           (attributes.all_event_masks & KeyPressMask);
}

// Window pixels are compared as red, green and blue without an alpha byte, unlike the argb()
// values used for the picture.
constexpr int64_t kGrey = 0x7f7f7f;
constexpr int64_t kGreen = 0x00ff00;
constexpr int64_t kRed = 0xff0000;

class EditorWindowTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // A skip leaves SetUp here but TearDown still runs, which is why it must cope with null
        // pointers.
        if (!haveXvfb())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(display.start());
        // The picture is 30 x 40 and the button 30 x 20, so it holds two states: rows 0 to 19 are
        // green for off, rows 20 to 39 red for on. It has to exist before the editor opens and
        // loads it by name.
        resources.writePng("button.png", 30, 40,
                           [](int, int y)
                           { return y < 20 ? argb(255, 0, 255, 0) : argb(255, 255, 0, 0); });
        controller = new TestController();
        controller->setComponentHandler(&handler);
        editor = new TestEditor(controller);
        window = std::make_unique<offlinehost::EditorWindow>(300, 200);
        ASSERT_TRUE(window->isOpen());
        plugFrame = std::make_unique<offlinehost::PlugFrame>(loop, window.get());
        // The count belongs to the process, not to one connection, so tests compare with this
        // start value instead of zero.
        errorsBefore = X11::Connection::getErrorCount();
    }
    void TearDown() override
    {
        // Null after a skipped or failed SetUp, and in the test that releases the editor itself.
        // The editor goes before the window it may still be attached to.
        if (editor)
            editor->release();
        if (controller)
        {
            // The controller may outlive this release if someone else holds it, so it is parted
            // from the handler, which is a member of the fixture.
            controller->setComponentHandler(nullptr);
            controller->release();
        }
        window.reset();
    }
    // Runs the loop until the pixel has the colour and returns at once when it does; the 30 s
    // limit is used up only on failure.
    bool shows(int x, int y, int64_t color)
    {
        return loop.runUntil([&] { return window->pixel(x, y) == color; }, 30000);
    }

    // Declared first and so destroyed last, after the members that use the server.
    VirtualDisplay display;
    ResourceFolder resources;
    offlinehost::ComponentHandler handler;
    offlinehost::RunLoop loop;
    TestController* controller{nullptr};
    TestEditor* editor{nullptr};
    std::unique_ptr<offlinehost::EditorWindow> window;
    std::unique_ptr<offlinehost::PlugFrame> plugFrame;
    uint64 errorsBefore{0};
};

} // namespace

TEST_F(EditorWindowTest, AttachPaintsAClickReachesTheControllerAndRemoveCleansUp)
{
    ASSERT_EQ(window->attach(editor, plugFrame.get()), kResultOk);
    EXPECT_EQ(controller->log, (std::vector<std::string>{"attached"}));
    EXPECT_EQ(plugFrame->resizeRequests(), 1);
    EXPECT_EQ(loop.eventHandlerCount(), 1u); // the X connection
    EXPECT_EQ(loop.timerCount(), 1u);        // the editor timer
    const ::Window child = window->child();
    ASSERT_NE(child, 0u);
    int width = 0, height = 0;
    ASSERT_TRUE(window->windowSize(child, width, height));
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 80);

    EXPECT_TRUE(shows(100, 60, kGrey));
    // The point (20, 15) lies inside the button at (10, 10, 40, 30), while (100, 60) above shows
    // plain background.
    EXPECT_TRUE(shows(20, 15, kGreen));
    window->click(20, 15);
    // The click travels through the server, so the calls arrive some turns of the loop later.
    // Waiting for at least three and then checking for exactly three also catches a surplus call
    // that came with them.
    EXPECT_TRUE(loop.runUntil([&] { return handler.calls().size() >= 3; }, 30000));
    const auto calls = handler.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, offlinehost::EditCall::kBeginEdit);
    EXPECT_EQ(calls[1].kind, offlinehost::EditCall::kPerformEdit);
    EXPECT_EQ(calls[1].id, 3u);
    // The button was off, so one click takes it to the top of its range.
    EXPECT_EQ(calls[1].value, 1.0);
    EXPECT_EQ(calls[2].kind, offlinehost::EditCall::kEndEdit);
    EXPECT_TRUE(shows(20, 15, kRed));

    // A value set from outside shows after the editor timer's idle.
    editor->button->setValue(0.f);
    // setValue only leaves the button dirty; firing the timers by hand repaints it without waiting
    // for the interval.
    loop.fireAllTimers();
    EXPECT_TRUE(shows(20, 15, kGreen));
    const std::string screenshot = resources.file("screen.png");
    EXPECT_TRUE(window->writeScreenshot(screenshot));

    EXPECT_EQ(window->detach(editor), kResultOk);
    EXPECT_EQ(controller->log, (std::vector<std::string>{"attached", "removed"}));
    // Lets the server catch up with the removal before the window tree is asked for a child.
    window->sync();
    EXPECT_EQ(window->child(), 0u);
    EXPECT_EQ(loop.eventHandlerCount(), 0u);
    EXPECT_EQ(loop.timerCount(), 0u);
    EXPECT_EQ(X11::Connection::getErrorCount(), errorsBefore);
}

TEST_F(EditorWindowTest, RightAndModifiedClicksCarryTheirButtonsAndKeys)
{
    ASSERT_EQ(window->attach(editor, plugFrame.get()), kResultOk);
    window->click(20, 15, 3, ShiftMask);
    window->click(20, 15, 1, ControlMask | Mod1Mask);
    EXPECT_TRUE(loop.runUntil([&] { return editor->modifierClicks.size() >= 2; }, 30000));
    // X button 3 arrives as the right button, and Mod1Mask as the alt key.
    EXPECT_EQ(editor->modifierClicks,
              (std::vector<int32>{kRButton | kShift, kLButton | kControl | kAlt}));
    EXPECT_TRUE(handler.calls().empty()); // the listener took both clicks
    window->detach(editor);
}

TEST_F(EditorWindowTest, KeyPressesReachAModalViewAsTypedAndOnlyWhileOneIsSet)
{
    ASSERT_EQ(window->attach(editor, plugFrame.get()), kResultOk);
    CFrame* frame = editor->getFrame();
    // Without a modal view the keys typed over the window are the host's.
    EXPECT_FALSE(takesKeyPresses(*window));
    auto* recorder = new KeyRecorder();
    ASSERT_TRUE(frame->setModalView(recorder));
    recorder->forget(); // the frame holds it while it is set
    // Sent only once the server has the window taking them.
    ASSERT_TRUE(loop.runUntil([&] { return takesKeyPresses(*window); }, 30000));

    // The keys as the server's keyboard map makes them: the shifted symbol with Shift.
    const struct
    {
        const char* name;
        KeySym key;
        unsigned state;
        int32 character;
        unsigned char virt;
        unsigned char modifier;
    } kKeys[] = {
        {"Escape", XK_Escape, 0, 0, VKEY_ESCAPE, 0},
        {"a", XK_a, 0, 'a', 0, 0},
        {"Shift a", XK_a, ShiftMask, 'A', 0, MODIFIER_SHIFT},
        {"Control Alt x", XK_x, ControlMask | Mod1Mask, 'x', 0,
         MODIFIER_CONTROL | MODIFIER_ALTERNATE},
        {"Return", XK_Return, 0, 0, VKEY_RETURN, 0},
        {"keypad Enter", XK_KP_Enter, 0, 0, VKEY_ENTER, 0},
        {"space", XK_space, 0, ' ', VKEY_SPACE, 0},
        {"Shift Tab", XK_Tab, ShiftMask, 0, VKEY_TAB, MODIFIER_SHIFT},
        {"Super Left", XK_Left, Mod4Mask, 0, VKEY_LEFT, MODIFIER_COMMAND},
        {"Page Down", XK_Page_Down, 0, 0, VKEY_PAGEDOWN, 0},
        {"Delete", XK_Delete, 0, 0, VKEY_DELETE, 0},
        {"Shift 1", XK_1, ShiftMask, '!', 0, MODIFIER_SHIFT},
    };
    for (const auto& key : kKeys)
        pressKey(*window, key.key, key.state);
    const size_t count = std::size(kKeys);
    ASSERT_TRUE(loop.runUntil([&] { return recorder->keys.size() >= count; }, 30000));
    ASSERT_EQ(recorder->keys.size(), count);
    for (size_t i = 0; i < count; ++i)
    {
        SCOPED_TRACE(kKeys[i].name);
        EXPECT_EQ(recorder->keys[i].character, kKeys[i].character);
        EXPECT_EQ(recorder->keys[i].virt, kKeys[i].virt);
        EXPECT_EQ(recorder->keys[i].modifier, kKeys[i].modifier);
    }

    // Gone, and so are the keys: they pass on to the host again.
    ASSERT_TRUE(frame->setModalView(nullptr));
    ASSERT_TRUE(loop.runUntil([&] { return !takesKeyPresses(*window); }, 30000));
    VstKeyCode escape{0, VKEY_ESCAPE, 0};
    EXPECT_EQ(frame->onKeyDown(escape), -1);
    window->detach(editor);
    EXPECT_EQ(X11::Connection::getErrorCount(), errorsBefore);
}

TEST_F(EditorWindowTest, ResizingTheViewResizesItsWindowAndFrame)
{
    ASSERT_EQ(window->attach(editor, plugFrame.get()), kResultOk);
    ViewRect larger(0, 0, 200, 150);
    EXPECT_EQ(editor->onSize(&larger), kResultTrue);
    window->resize(200, 150);
    int width = 0, height = 0;
    // The lambda fills width and height by reference on each try, so the height checked next comes
    // from the same query that found the new width.
    EXPECT_TRUE(loop.runUntil(
        [&] { return window->windowSize(window->child(), width, height) && width == 200; }, 30000));
    EXPECT_EQ(height, 150);
    CRect size;
    editor->getFrame()->getSize(size);
    EXPECT_EQ(size, CRect(0, 0, 200, 150));
    // The point lies outside the old 120 x 80 area, so a frame that had kept its size could not
    // have painted it.
    EXPECT_TRUE(shows(190, 140, kGrey)); // the new area is painted
    window->detach(editor);
    EXPECT_EQ(X11::Connection::getErrorCount(), errorsBefore);
}

TEST_F(EditorWindowTest, AHostWindowDestroyedBeforeRemovedEndsNothing)
{
    ASSERT_EQ(window->attach(editor, plugFrame.get()), kResultOk);
    EXPECT_TRUE(shows(100, 60, kGrey));
    // Destroying a window in X destroys its children as well, so the editor's own window is gone
    // before the editor hears of it.
    window->destroy();
    loop.runOnce(50);
    EXPECT_EQ(window->detach(editor), kResultOk); // its errors are trapped, the test lives
    EXPECT_EQ(loop.eventHandlerCount(), 0u);
    // The editor can be attached again to a new window.
    offlinehost::EditorWindow second(300, 200);
    offlinehost::PlugFrame secondFrame(loop, &second);
    ASSERT_EQ(second.attach(editor, &secondFrame), kResultOk);
    EXPECT_NE(second.child(), 0u);
    // Needed here: second and secondFrame end with this scope, while the editor lives on until
    // TearDown.
    second.detach(editor);
}

TEST_F(EditorWindowTest, AttachingIsRefusedWithoutARunLoopOrForAnotherPlatform)
{
    plugFrame->setOfferRunLoop(false);
    EXPECT_EQ(window->attach(editor, plugFrame.get()), kResultFalse);
    EXPECT_EQ(window->child(), 0u);
    EXPECT_TRUE(controller->log.empty());
    plugFrame->setOfferRunLoop(true);
    EXPECT_EQ(editor->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
    // The window handle is valid, so the refusal can only come from the platform type.
    EXPECT_EQ(editor->attached(reinterpret_cast<void*>(window->handle()), kPlatformTypeHWND),
              kResultFalse);
    EXPECT_EQ(editor->removed(), kResultFalse); // nothing attached
    // A parent window that does not exist.
    editor->setFrame(plugFrame.get());
    // The window id travels as a pointer value and is not an address to read from.
    EXPECT_EQ(editor->attached(reinterpret_cast<void*>(0x7fffff0), kPlatformTypeX11EmbedWindowID),
              kResultFalse);
    // A refused attach must leave nothing behind: no handler in the loop and no word to the
    // controller.
    EXPECT_EQ(loop.eventHandlerCount(), 0u);
    EXPECT_TRUE(controller->log.empty());
}

TEST_F(EditorWindowTest, AnEditorReleasedWhileAttachedTakesItsWindowAlong)
{
    ASSERT_EQ(window->attach(editor, plugFrame.get()), kResultOk);
    editor->release(); // a host that never calls removed
    // Keeps TearDown from releasing the editor a second time.
    editor = nullptr;
    EXPECT_TRUE(loop.runUntil([&] { return window->child() == 0; }, 30000));
    EXPECT_EQ(loop.eventHandlerCount(), 0u);
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST_F(EditorWindowTest, GesturesStillOpenWhenTheWindowIsRemovedEndThen)
{
    using offlinehost::EditCall;
    ASSERT_EQ(window->attach(editor, plugFrame.get()), kResultOk);
    editor->button->beginEdit();
    editor->button->beginEdit(); // nested, as a default-value click in a press
    CFrame* frame = editor->getFrame();
    frame->beginEdit(7);
    frame->endEdit(7);
    frame->beginEdit(5);
    handler.clearCalls();
    EXPECT_EQ(window->detach(editor), kResultOk);
    std::vector<std::pair<EditCall::Kind, Vst::ParamID>> calls;
    for (const EditCall& call : handler.calls())
        calls.emplace_back(call.kind, call.id);
    // In the order they began, each begin once.
    EXPECT_EQ(calls,
              (std::vector<std::pair<EditCall::Kind, Vst::ParamID>>{
                  {EditCall::kEndEdit, 3}, {EditCall::kEndEdit, 3}, {EditCall::kEndEdit, 5}}));
    // Attached again: nothing left over from the first window.
    handler.clearCalls();
    ASSERT_EQ(window->attach(editor, plugFrame.get()), kResultOk);
    EXPECT_EQ(window->detach(editor), kResultOk);
    EXPECT_TRUE(handler.calls().empty());
}

TEST(EditorBridge, AnEndWithoutItsBeginStaysAwayFromTheHostAndAReleasedEditorEndsItsGestures)
{
    using offlinehost::EditCall;
    offlinehost::ComponentHandler handler;
    auto* controller = new TestController();
    controller->setComponentHandler(&handler);
    auto* editor = new TestEditor(controller);
    ASSERT_TRUE(editor->open(nullptr));
    CFrame* frame = editor->getFrame();
    frame->endEdit(3); // no begin
    frame->beginEdit(3);
    frame->endEdit(3);
    frame->endEdit(3); // one end too many
    frame->beginEdit(4);
    std::vector<std::pair<EditCall::Kind, Vst::ParamID>> calls;
    for (const EditCall& call : handler.calls())
        calls.emplace_back(call.kind, call.id);
    EXPECT_EQ(calls,
              (std::vector<std::pair<EditCall::Kind, Vst::ParamID>>{
                  {EditCall::kBeginEdit, 3}, {EditCall::kEndEdit, 3}, {EditCall::kBeginEdit, 4}}));
    handler.clearCalls();
    editor->close();
    editor->release(); // the host lets go of a view whose gesture is open
    const auto ended = handler.calls();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].kind, EditCall::kEndEdit);
    EXPECT_EQ(ended[0].id, 4u);
    controller->setComponentHandler(nullptr);
    controller->release();
}

TEST(EditorBridge, ControlsFindTheEditorViewAndItsControllerThroughTheirFrame)
{
    offlinehost::ComponentHandler handler;
    auto* controller = new TestController();
    controller->setComponentHandler(&handler);
    auto* editor = new TestEditor(controller);
    ASSERT_TRUE(editor->open(nullptr)); // a frame off-screen
    CControl* button = editor->button;
    // The frame knows its editor only by the interface passed to it in open(); the cast goes
    // across to the view side of the same object.
    auto* view = dynamic_cast<Vst::EditorView*>(button->getEditor());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getController(), controller);

    // Gestures of the frame reach the controller and, through it, the host.
    button->beginEdit();
    button->endEdit();
    const auto calls = handler.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, offlinehost::EditCall::kBeginEdit);
    EXPECT_EQ(calls[0].id, 3u);
    EXPECT_EQ(calls[1].kind, offlinehost::EditCall::kEndEdit);

    // The editor timer's message repaints; others are not the bridge's.
    RecordingContext context;
    // New controls start dirty, so one drawing cleans them first; after that the dirty state
    // checked below comes from setDirty alone.
    editor->getFrame()->drawRect(&context, CRect(0, 0, 120, 80)); // all clean
    button->setDirty(true);
    EXPECT_EQ(editor->notify(nullptr, kMsgTimer), kMessageNotified);
    EXPECT_FALSE(button->isDirty());
    EXPECT_EQ(editor->notify(nullptr, "something else"), kMessageUnknown);
    // Its CBaseObject side counts on the SDK object's one reference count.
    editor->remember();
    // One reference from new and one from remember(), both seen through the same count.
    EXPECT_EQ(editor->getNbReference(), 2);
    editor->forget();
    // Drops the frame while the editor still exists, since frame and button hold plain pointers to
    // it.
    editor->close();
    editor->release();
    // The handler is a local of this test, so the controller lets go of it before either is
    // destroyed.
    controller->setComponentHandler(nullptr);
    controller->release();
}
