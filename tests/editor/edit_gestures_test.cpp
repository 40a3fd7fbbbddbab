// The host's begin, perform and end edits of gestures made in a real X window under Xvfb:
// whatever the buttons do in between (another button pressed and released during a drag,
// a release that never reaches the window, modifiers) and however the window goes while a
// button is held (removed by the host, the view released, the host's window destroyed),
// every begin the host sees gets exactly one end, and no end or value comes outside a
// gesture. The events go through the X server to the view's own connection and are
// dispatched once both connections have synced, so that no step depends on timing.
//
// The host hiding its window mid-drag (a window manager's close, in a host that keeps the
// view for reopening) is played with the real pointer: the XTest extension presses and
// moves it, so that the server holds the pointer grab a user's press makes, and breaks it
// as it does for a user when the window stops being viewable.
#include "host_window_fixture.h"

#include "vstgui/x11connection.h"
#include "vstgui/x11frame.h"

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

using namespace editor_test;

namespace
{

// What a host makes of its log: the gestures still open, every parameter ever begun, and
// the calls that break the rules.
struct HostGestures
{
    std::map<ParamID, int> open; // begins not yet ended
    std::set<ParamID> begun;
    std::vector<std::string> faults;

    std::set<ParamID> openIds() const
    {
        std::set<ParamID> ids;
        for (const auto& [id, depth] : open)
            if (depth > 0)
                ids.insert(id);
        return ids;
    }
};

HostGestures replay(const std::vector<EditCall>& calls)
{
    HostGestures host;
    for (const EditCall& call : calls)
    {
        const std::string id = std::to_string(call.id);
        switch (call.kind)
        {
        case EditCall::kBeginEdit:
            ++host.open[call.id];
            host.begun.insert(call.id);
            break;
        case EditCall::kPerformEdit:
            if (host.open[call.id] <= 0)
                host.faults.push_back("perform " + id + " outside a gesture");
            break;
        case EditCall::kEndEdit:
            if (host.open[call.id] <= 0)
                host.faults.push_back("end " + id + " without a begin");
            else
                --host.open[call.id];
            break;
        case EditCall::kRestartComponent:
            break;
        }
    }
    return host;
}

using Ids = std::set<ParamID>;

// Where the window's controls are (the layout's rectangles), with the filter handles at
// Frequency 1 = 0.25, Resonance 1 = 0.5, Frequency 2 = 0.75, Resonance 2 = 0.25.
constexpr CPoint kHandle1(146, 134);
constexpr CPoint kHandle2(353, 165);
constexpr CPoint kType1(180, 300);
constexpr CPoint kType2(396, 300);
constexpr CPoint kResonance1(200, 270);
constexpr CPoint kRouting(300, 20);
constexpr CPoint kSync(130, 404);
constexpr CPoint kSaturation(340, 471);

enum class Do
{
    kPress,       // button at the point, with the buttons held and the modifiers
    kRelease,     // button at the point
    kMove,        // to the point, with the buttons held
    kLoseRelease, // button goes up where the window does not hear it
    kCheckOpen,   // the case's gestures are open now, the drag goes on
    kDetach,      // the host removes the view
    kReleaseView, // the host releases the view without removing it
    kDestroyHost, // the host's window goes, the view is removed after
};

struct Step
{
    Do what;
    CPoint at{};
    unsigned button{1};
    unsigned modifiers{0};
};

Step press(CPoint at, unsigned button = 1, unsigned modifiers = 0)
{
    return {Do::kPress, at, button, modifiers};
}
Step release(CPoint at, unsigned button = 1)
{
    return {Do::kRelease, at, button};
}
Step move(CPoint at)
{
    return {Do::kMove, at};
}
Step plus(CPoint at, CCoord dx, CCoord dy)
{
    return move(CPoint(at.x + dx, at.y + dy));
}

class EditGestures : public HostWindowFixture
{
  protected:
    void SetUp() override
    {
        HostWindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        controller->setParamNormalized(kFrequency1Id, 0.25);
        controller->setParamNormalized(kResonance1Id, 0.5);
        controller->setParamNormalized(kFrequency2Id, 0.75);
        controller->setParamNormalized(kResonance2Id, 0.25);
    }

    // A new view attached to the host's window, no button held; the host's log cleared
    // unless asked to keep it.
    VeltraneEditorView* attachNew(bool keepLog = false)
    {
        VeltraneEditorView* view = makeView();
        if (!view || window->attach(view, plugFrame.get()) != kResultOk)
            return nullptr;
        held = 0;
        unheard = 0;
        settle();
        if (!keepLog)
            handler.clearCalls();
        return view;
    }
    // Everything sent so far has reached the view's connection and been dispatched.
    void settle()
    {
        window->sync();
        X11::Connection* connection = X11::Connection::acquire();
        if (!connection)
            return;
        XSync(connection->getDisplay(), False);
        connection->processEvents();
        connection->release();
    }
    // The X state word of an event: the modifiers and the buttons held before it.
    unsigned state(unsigned modifiers) const { return modifiers | held; }
    static unsigned maskOf(unsigned button) { return Button1Mask << (button - 1); }

    // Runs one step; false when the view is gone after it.
    bool run(VeltraneEditorView*& view, const Step& step)
    {
        const int x = static_cast<int>(step.at.x), y = static_cast<int>(step.at.y);
        // Every event tells the window which buttons are held.
        if (step.what == Do::kPress || step.what == Do::kRelease || step.what == Do::kMove)
            unheard = 0;
        switch (step.what)
        {
        case Do::kPress:
            window->press(x, y, step.button, state(step.modifiers));
            held |= maskOf(step.button);
            break;
        case Do::kRelease:
            held &= ~maskOf(step.button);
            window->release(x, y, step.button, state(step.modifiers));
            break;
        case Do::kMove:
            window->move(x, y, state(step.modifiers));
            break;
        case Do::kLoseRelease:
            unheard |= held & maskOf(step.button);
            held &= ~maskOf(step.button);
            break;
        case Do::kCheckOpen:
            break;
        case Do::kDetach:
            settle();
            EXPECT_EQ(window->detach(view), kResultOk);
            return false;
        case Do::kReleaseView:
            settle();
            views.erase(std::find(views.begin(), views.end(), view));
            view->release();
            view = nullptr;
            return false;
        case Do::kDestroyHost:
        {
            settle();
            auto* platform = dynamic_cast<X11::X11Frame*>(view->getFrame()->getPlatformFrame());
            window->destroy();
            EXPECT_TRUE(
                hostLoop.runUntil([&] { return !platform || platform->getWindow() == 0; }, 30000));
            EXPECT_EQ(window->detach(view), kResultOk);
            openHostWindow();
            return false;
        }
        }
        settle();
        return true;
    }

    unsigned held{0};
    unsigned unheard{0}; // released where the window did not hear it, and no event since
};

std::string describe(const std::set<ParamID>& ids)
{
    std::string text;
    for (ParamID id : ids)
        text += std::to_string(id) + " ";
    return text;
}

} // namespace

TEST_F(EditGestures, EveryBeginGetsOneEndWhateverTheButtonsDoAndHoweverTheWindowGoes)
{
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        Ids begun; // the gestures the case makes, open at each kCheckOpen
    };
    const Case cases[] = {
        {"a right click during a drag on the Type 2 list",
         {press(kType2),
          plus(kType2, 0, 20),
          press(plus(kType2, 0, 20).at, 3),
          release(plus(kType2, 0, 20).at, 3),
          {Do::kCheckOpen},
          release(plus(kType2, 0, 20).at)},
         {kType2Id}},
        {"a middle click during a drag on the Type 2 list",
         {press(kType2), press(kType2, 2), release(kType2, 2), {Do::kCheckOpen}, release(kType2)},
         {kType2Id}},
        {"a right click during a drag of XY handle 1, the drag going on after it",
         {press(kHandle1),
          plus(kHandle1, 20, 0),
          press(plus(kHandle1, 20, 0).at, 3),
          release(plus(kHandle1, 20, 0).at, 3),
          {Do::kCheckOpen},
          plus(kHandle1, 40, -10),
          release(plus(kHandle1, 40, -10).at)},
         {kFrequency1Id, kResonance1Id}},
        {"a right button pressed during a drag of XY handle 2 and released after the left",
         {press(kHandle2),
          plus(kHandle2, -15, 0),
          press(plus(kHandle2, -15, 0).at, 3),
          {Do::kCheckOpen},
          release(plus(kHandle2, -15, 0).at),
          release(plus(kHandle2, -15, 0).at, 3)},
         {kFrequency2Id, kResonance2Id}},
        {"a right click on the routing switch while XY handle 1 is dragged over it",
         {press(kHandle1),
          move(kRouting),
          press(kRouting, 3),
          release(kRouting, 3),
          {Do::kCheckOpen},
          release(kRouting)},
         {kFrequency1Id, kResonance1Id}},
        {"a right click during a digit drag",
         {press(kResonance1),
          plus(kResonance1, 0, -12),
          press(plus(kResonance1, 0, -12).at, 3),
          release(plus(kResonance1, 0, -12).at, 3),
          {Do::kCheckOpen},
          release(plus(kResonance1, 0, -12).at)},
         {kResonance1Id}},
        {"a right click while the routing switch is held",
         {press(kRouting),
          press(kRouting, 3),
          release(kRouting, 3),
          {Do::kCheckOpen},
          release(kRouting)},
         {kRoutingId}},
        {"a middle click while the sync button is held",
         {press(kSync), press(kSync, 2), release(kSync, 2), {Do::kCheckOpen}, release(kSync)},
         {kLfoSyncId}},
        {"a right click during a drag of the saturation slider",
         {press(kSaturation),
          plus(kSaturation, 30, 0),
          press(plus(kSaturation, 30, 0).at, 3),
          release(plus(kSaturation, 30, 0).at, 3),
          {Do::kCheckOpen},
          release(plus(kSaturation, 30, 0).at)},
         {kSaturationId}},
        {"a default-value click with Control on a digit display",
         {press(kResonance1, 1, ControlMask), release(kResonance1)},
         {kResonance1Id}},
        {"a drag of XY handle 1 whose release is lost outside the window",
         {press(kHandle1), plus(kHandle1, 30, 0), {Do::kLoseRelease}, move(CPoint(250, 250))},
         {kFrequency1Id, kResonance1Id}},
        {"a press on the Type 1 list whose release is lost, then a digit drag",
         {press(kType1),
          {Do::kLoseRelease},
          press(kResonance1),
          plus(kResonance1, 0, -6),
          release(plus(kResonance1, 0, -6).at)},
         {kType1Id, kResonance1Id}},
        {"the host removes the view during a drag of XY handle 1",
         {press(kHandle1), plus(kHandle1, 25, 5), {Do::kDetach}},
         {kFrequency1Id, kResonance1Id}},
        {"the host removes the view while the Type 2 list is held open",
         {press(kType2), plus(kType2, 0, 40), {Do::kDetach}},
         {kType2Id}},
        {"the host releases the view during a drag of XY handle 2",
         {press(kHandle2), plus(kHandle2, 10, 10), {Do::kReleaseView}},
         {kFrequency2Id, kResonance2Id}},
        {"the host's window goes during a digit drag, then the view is removed",
         {press(kResonance1), plus(kResonance1, 0, -6), {Do::kDestroyHost}},
         {kResonance1Id}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VeltraneEditorView* view = attachNew();
        ASSERT_NE(view, nullptr);
        bool attached = true;
        for (const Step& step : c.steps)
        {
            attached = run(view, step);
            const HostGestures host = replay(handler.calls());
            if (step.what == Do::kCheckOpen)
            {
                EXPECT_EQ(describe(host.openIds()), describe(c.begun));
            }
            if (!attached)
                break;
        }
        // Every button is up (or the window gone): nothing is being touched.
        const HostGestures host = replay(handler.calls());
        EXPECT_EQ(describe(host.begun), describe(c.begun));
        EXPECT_EQ(describe(host.openIds()), "");
        EXPECT_EQ(host.faults, std::vector<std::string>{});
        if (attached)
        {
            EXPECT_EQ(window->detach(view), kResultOk);
            EXPECT_EQ(replay(handler.calls()).faults, std::vector<std::string>{});
        }
        // The next case starts from the same values.
        controller->setParamNormalized(kFrequency1Id, 0.25);
        controller->setParamNormalized(kResonance1Id, 0.5);
        controller->setParamNormalized(kFrequency2Id, 0.75);
        controller->setParamNormalized(kResonance2Id, 0.25);
    }
}

namespace
{

// What the real pointer and the host's window do, through the server as a user's hand
// and a host do it.
enum class Real
{
    kPress,       // the left button, where the pointer is
    kRelease,     // the left button, where the pointer is
    kMove,        // the pointer to a point of the view's window
    kMoveOutside, // the pointer to a point of the screen outside the window
    kHideHost,    // the host unmaps its window, keeping the view attached
    kShowHost,    // the host maps it again
    kBlinkHost,   // the host unmaps and maps it again before the view hears of either
    kCheckOpen,   // the gestures open at the host now
};

struct RealStep
{
    Real what;
    CPoint at{};
    Ids open{}; // for kCheckOpen
};

class EditGesturesOfTheRealPointer : public EditGestures
{
  protected:
    void SetUp() override
    {
        EditGestures::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        int event, error, major, minor;
        ASSERT_TRUE(XTestQueryExtension(window->connection(), &event, &error, &major, &minor));
    }

    void perform(const RealStep& act)
    {
        ::Display* host = window->connection();
        switch (act.what)
        {
        case Real::kPress:
        case Real::kRelease:
            XTestFakeButtonEvent(host, 1, act.what == Real::kPress, CurrentTime);
            break;
        case Real::kMove:
        {
            int x, y;
            ::Window child;
            ASSERT_TRUE(XTranslateCoordinates(host, window->child(), DefaultRootWindow(host),
                                              static_cast<int>(act.at.x),
                                              static_cast<int>(act.at.y), &x, &y, &child));
            XTestFakeMotionEvent(host, -1, x, y, CurrentTime);
            break;
        }
        case Real::kMoveOutside:
            // The screen is 1024 x 768, the window 500 x 500 at its corner.
            XTestFakeMotionEvent(host, -1, 900, 700, CurrentTime);
            break;
        case Real::kHideHost:
            XUnmapWindow(host, window->handle());
            break;
        case Real::kShowHost:
            XMapWindow(host, window->handle());
            break;
        case Real::kBlinkHost:
            XUnmapWindow(host, window->handle());
            XMapWindow(host, window->handle());
            break;
        case Real::kCheckOpen:
            break;
        }
        settle();
    }
};

} // namespace

TEST_F(EditGesturesOfTheRealPointer, AHiddenWindowEndsItsDragAtOnceAndHidingStartsNoGesture)
{
    const Ids handle1{kFrequency1Id, kResonance1Id};
    struct Case
    {
        const char* name;
        std::vector<RealStep> acts;
        Ids begun;
    };
    const Case cases[] = {
        {"the host hides its window during a drag of XY handle 1, the pointer over it",
         {{Real::kMove, kHandle1},
          {Real::kPress},
          {Real::kMove, plus(kHandle1, 20, 10).at},
          {Real::kCheckOpen, {}, handle1},
          {Real::kHideHost},
          {Real::kCheckOpen},
          {Real::kMoveOutside},
          {Real::kRelease},
          {Real::kShowHost},
          {Real::kMove, plus(kHandle1, 40, 0).at},
          {Real::kMove, kHandle1}},
         handle1},
        {"the host hides its window while XY handle 1 is dragged outside it",
         {{Real::kMove, kHandle1},
          {Real::kPress},
          {Real::kMove, plus(kHandle1, 20, 10).at},
          {Real::kMoveOutside},
          {Real::kCheckOpen, {}, handle1},
          {Real::kHideHost},
          {Real::kCheckOpen},
          {Real::kRelease},
          {Real::kShowHost},
          {Real::kMove, plus(kHandle1, 40, 0).at},
          {Real::kMove, kHandle1}},
         handle1},
        {"the host hides and shows its window at once while XY handle 1 is dragged outside it",
         {{Real::kMove, kHandle1},
          {Real::kPress},
          {Real::kMoveOutside},
          {Real::kBlinkHost},
          {Real::kCheckOpen},
          {Real::kRelease},
          {Real::kMove, plus(kHandle1, 40, 0).at}},
         handle1},
        {"the host shows its window again before the button of the drag goes up over it",
         {{Real::kMove, kHandle2},
          {Real::kPress},
          {Real::kMove, plus(kHandle2, -20, 10).at},
          {Real::kHideHost},
          {Real::kCheckOpen},
          {Real::kShowHost},
          {Real::kMove, plus(kHandle2, -30, 0).at},
          {Real::kMove, kHandle2},
          {Real::kRelease},
          {Real::kMove, plus(kHandle2, 10, 0).at}},
         {kFrequency2Id, kResonance2Id}},
        {"a drag of XY handle 1 out of the shown window and back goes on to its release",
         {{Real::kMove, kHandle1},
          {Real::kPress},
          {Real::kMoveOutside},
          {Real::kCheckOpen, {}, handle1},
          {Real::kMove, plus(kHandle1, 10, 10).at},
          {Real::kCheckOpen, {}, handle1},
          {Real::kRelease}},
         handle1},
        {"the host hides and shows its window with no button held",
         {{Real::kMove, kHandle1},
          {Real::kHideHost},
          {Real::kMoveOutside},
          {Real::kShowHost},
          {Real::kMove, plus(kHandle1, 5, 5).at},
          {Real::kMove, kType2},
          {Real::kHideHost},
          {Real::kShowHost},
          {Real::kMove, kHandle2}},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VeltraneEditorView* view = attachNew();
        ASSERT_NE(view, nullptr);
        for (const auto& act : c.acts)
        {
            perform(act);
            if (act.what == Real::kCheckOpen)
            {
                EXPECT_EQ(describe(replay(handler.calls()).openIds()), describe(act.open));
            }
        }
        // The button is up and the window shown: nothing is being touched, and every end
        // came once, after its begin.
        const HostGestures host = replay(handler.calls());
        EXPECT_EQ(describe(host.begun), describe(c.begun));
        EXPECT_EQ(describe(host.openIds()), "");
        EXPECT_EQ(host.faults, std::vector<std::string>{});
        if (c.begun.empty())
        {
            EXPECT_EQ(handler.calls().size(), 0u);
        }
        EXPECT_EQ(window->detach(view), kResultOk);
        EXPECT_EQ(replay(handler.calls()).faults, std::vector<std::string>{});
        controller->setParamNormalized(kFrequency1Id, 0.25);
        controller->setParamNormalized(kResonance1Id, 0.5);
        controller->setParamNormalized(kFrequency2Id, 0.75);
        controller->setParamNormalized(kResonance2Id, 0.25);
    }
}

TEST_F(EditGestures, ADragGoesOnThroughAnotherButtonsClickAndEndsAtItsOwnRelease)
{
    VeltraneEditorView* view = attachNew();
    ASSERT_NE(view, nullptr);
    for (const Step& step :
         {press(kHandle1), plus(kHandle1, 20, 0), press(plus(kHandle1, 20, 0).at, 3),
          release(plus(kHandle1, 20, 0).at, 3), plus(kHandle1, 41, -31)})
        ASSERT_TRUE(run(view, step));
    // The whole way from the press, as if the right click had not been.
    EXPECT_NEAR(controller->getParamNormalized(kFrequency1Id), 0.25 + 41 / 414.0, 1e-3);
    EXPECT_NEAR(controller->getParamNormalized(kResonance1Id), 0.5 + 31 / 123.0, 1e-3);
    EXPECT_TRUE(handler.contextMenuPopups().empty()); // the right click belonged to the drag
    const size_t before = handler.calls().size();
    ASSERT_TRUE(run(view, release(plus(kHandle1, 41, -31).at)));
    const auto calls = handler.calls();
    ASSERT_EQ(calls.size(), before + 2);
    EXPECT_EQ(calls[before].kind, EditCall::kEndEdit);
    EXPECT_EQ(calls[before].id, kFrequency1Id);
    EXPECT_EQ(calls[before + 1].kind, EditCall::kEndEdit);
    EXPECT_EQ(calls[before + 1].id, kResonance1Id);
    window->detach(view);
}

TEST_F(EditGestures, ASeededMonkeyLeavesNoGestureOpenOnceNoButtonIsHeld)
{
    // Presses, moves and releases of all three buttons, with modifiers, anywhere in the
    // window but on the preset name (whose menu can open the save dialog); lost releases,
    // values set by the host, close and reopen.
    constexpr unsigned kSeeds[] = {1, 2, 3};
    constexpr int kSteps = 300;
    constexpr unsigned kModifiers[] = {0, 0, 0, ShiftMask, ControlMask, Mod1Mask};
    for (const unsigned seed : kSeeds)
    {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        auto anywhere = [&]
        {
            for (;;)
            {
                const CPoint at(below(500), below(500));
                if (!CRect(162, 40, 338, 60).pointInside(at))
                    return at;
            }
        };
        handler.clearCalls();
        VeltraneEditorView* view = attachNew();
        ASSERT_NE(view, nullptr);
        CPoint pointer(250, 250);
        for (int i = 0; i < kSteps; ++i)
        {
            const int roll = below(100);
            const unsigned button = 1 + static_cast<unsigned>(below(3));
            bool attached = true;
            if (roll < 40)
            {
                pointer = roll < 20
                              ? anywhere()
                              : CPoint(pointer.x + below(41) - 20, pointer.y + below(41) - 20);
                attached = run(view, {Do::kMove, pointer, 1, kModifiers[below(6)]});
            }
            else if (roll < 65)
                attached = run(view, (held & maskOf(button))
                                         ? release(pointer, button)
                                         : press(pointer, button, kModifiers[below(6)]));
            else if (roll < 72)
                attached = run(view, {Do::kLoseRelease, pointer, button});
            else if (roll < 80 && !(held & Button1Mask))
            {
                pointer = anywhere();
                attached = run(view, press(pointer, 1, kModifiers[below(6)]));
            }
            else if (roll < 98)
                controller->setParamNormalized(static_cast<ParamID>(below(18)),
                                               below(1001) / 1000.0);
            else
                attached = run(view, {Do::kDetach});
            if (!attached)
            {
                view = attachNew(true); // the host opens the window again
                ASSERT_NE(view, nullptr);
            }
            const HostGestures host = replay(handler.calls());
            ASSERT_EQ(host.faults, std::vector<std::string>{}) << "step " << i;
            if (held == 0 && unheard == 0)
            {
                ASSERT_EQ(describe(host.openIds()), "") << "step " << i;
            }
        }
        window->detach(view);
        const HostGestures host = replay(handler.calls());
        EXPECT_EQ(describe(host.openIds()), "");
        EXPECT_EQ(host.faults, std::vector<std::string>{});
        EXPECT_FALSE(host.begun.empty());
    }
}
