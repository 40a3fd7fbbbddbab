// Mouse dispatch through a frame: the topmost visible view under the pointer, modifier
// clicks offered to the listener first, tracking after a handled press, transparency,
// and modal views.
#include "support.h"

using namespace vstgui_test;

namespace
{

// A control that logs the events it gets and answers with a chosen result.
class ProbeControl : public CControl
{
  public:
    // The log is borrowed and must outlive the control; the fixture shares one between its probes,
    // so the order of events across controls can be checked.
    ProbeControl(const CRect& size, int32 tag, std::vector<std::string>* log,
                 CControlListener* listener = nullptr)
        : CControl(size, listener, tag), log(log)
    {
    }
    void draw(CDrawContext*) override { setDirty(false); }
    // The answer to a press is set per test through downResult, since it decides whether the frame
    // goes on to send moves and the release.
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState&) override
    {
        note("down", where);
        return downResult;
    }
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState&) override
    {
        note("moved", where);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState&) override
    {
        note("up", where);
        return kMouseEventHandled;
    }
    CLASS_METHODS(ProbeControl, CControl)

    CMouseEventResult downResult{kMouseEventHandled};

  private:
    // Writes one line such as "2 down 60,10": tag, event and position. Coordinates are cut to
    // whole numbers to keep the expected strings short.
    void note(const char* what, const CPoint& where)
    {
        log->push_back(std::to_string(tag) + " " + what + " " +
                       std::to_string(static_cast<int>(where.x)) + "," +
                       std::to_string(static_cast<int>(where.y)));
    }
    std::vector<std::string>* log;
};

class MouseDispatch : public testing::Test
{
  protected:
    // The controls overlap from x 50 to 100, and the one added later lies on top. So x 60 or 70 is
    // over both, x 20 over lower alone and x 190 over neither.
    void SetUp() override
    {
        frame = new CFrame(CRect(0, 0, 200, 100), nullptr, nullptr);
        lower = new ProbeControl(CRect(0, 0, 100, 100), 1, &log, &listener);
        upper = new ProbeControl(CRect(50, 0, 150, 100), 2, &log, &listener);
        frame->addView(lower);
        frame->addView(upper);
    }
    // The frame owns both probes, so one forget is enough; the log and the listener they point to
    // are still alive here.
    void TearDown() override { frame->forget(); }

    CMouseEventResult down(CCoord x, CCoord y, int32 buttons = kLButton)
    {
        return mouseDown(frame, x, y, buttons);
    }
    void moved(CCoord x, CCoord y, int32 buttons = kLButton) { mouseMoved(frame, x, y, buttons); }
    void up(CCoord x, CCoord y, int32 buttons = kLButton) { mouseUp(frame, x, y, buttons); }

    std::vector<std::string> log;
    RecordingListener listener;
    CFrame* frame{nullptr};
    ProbeControl* lower{nullptr};
    ProbeControl* upper{nullptr};
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(MouseDispatch, ThePressGoesToTheTopmostViewAndIsTrackedToTheRelease)
{
    EXPECT_EQ(down(60, 10), kMouseEventHandled);
    moved(190, 90); // outside both views: still the pressed view's
    up(-5, 50);
    EXPECT_EQ(log, (Log{"2 down 60,10", "2 moved 190,90", "2 up -5,50"}));
    log.clear();
    // The release ended the tracking, so this press is looked up afresh and goes to the lower
    // control.
    down(20, 10);
    EXPECT_EQ(log, (Log{"1 down 20,10"}));
}

TEST_F(MouseDispatch, PressesThatNeedNoTrackingGetNoMoves)
{
    upper->downResult = kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    down(60, 10);
    moved(70, 10);
    // The pointer is still over the upper control, so the missing entries come from its answer and
    // not from the position.
    up(70, 10);
    EXPECT_EQ(log, (Log{"2 down 60,10"}));
}

TEST_F(MouseDispatch, InvisibleAndDisabledViewsAreSkipped)
{
    upper->setVisible(false);
    down(60, 10);
    up(60, 10);
    upper->setVisible(true);
    upper->setMouseEnabled(false);
    down(70, 10);
    EXPECT_EQ(log, (Log{"1 down 60,10", "1 up 60,10", "1 down 70,10"}));
}

TEST_F(MouseDispatch, AnUnhandledPressFallsThroughTransparentViewsOnly)
{
    upper->downResult = kMouseEventNotHandled;
    EXPECT_EQ(down(60, 10), kMouseEventNotHandled);
    EXPECT_EQ(log, (Log{"2 down 60,10"})); // an opaque view ends the search
    log.clear();
    upper->setTransparency(true);
    // The upper control is still asked first. Its refusal now passes the press on, and the result
    // returned is the lower control's.
    EXPECT_EQ(down(60, 10), kMouseEventHandled);
    EXPECT_EQ(log, (Log{"2 down 60,10", "1 down 60,10"}));
}

TEST_F(MouseDispatch, RightAndModifiedClicksAreOfferedToTheListenerFirst)
{
    struct Case
    {
        int32 buttons;
        bool offered;
    };
    constexpr Case cases[] = {{kLButton, false},         {kRButton, true},
                              {kLButton | kShift, true}, {kLButton | kControl, true},
                              {kLButton | kAlt, true},   {kLButton | kApple, true},
                              {kMButton, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.buttons);
        listener.log.clear();
        log.clear();
        down(60, 10, c.buttons);
        EXPECT_EQ(listener.log, c.offered ? Log{"modifier 2"} : Log{});
        EXPECT_EQ(log, (Log{"2 down 60,10"})); // declined: the control gets it
        up(60, 10, c.buttons);
    }
    listener.takeModifierClicks = true;
    log.clear();
    EXPECT_EQ(down(60, 10, kRButton), kMouseEventHandled);
    EXPECT_TRUE(log.empty());
}

TEST_F(MouseDispatch, AModalViewGetsEveryEvent)
{
    // The view covers 0 to 20, yet the events sent to 60,10 and 100,50 must reach it: being modal
    // overrides the position.
    auto* modal = new ProbeControl(CRect(0, 0, 20, 20), 3, &log);
    EXPECT_TRUE(frame->setModalView(modal));
    EXPECT_FALSE(frame->setModalView(modal)); // one at a time
    // The modal view becomes the frame's last child, which is the topmost place.
    EXPECT_EQ(frame->getView(frame->getNbViews() - 1), modal);
    down(60, 10);
    up(60, 10);
    // No button is down and the press was already released, so this move arrives through the modal
    // state, not through tracking.
    moved(100, 50, 0);
    EXPECT_EQ(log, (Log{"3 down 60,10", "3 up 60,10", "3 moved 100,50"}));
    EXPECT_EQ(modal->getNbReference(), 2); // ours and the frame's
    // Passing null ends the modal state, takes the view out of the frame and drops the frame's
    // reference, leaving the one made by new.
    EXPECT_TRUE(frame->setModalView(nullptr));
    EXPECT_FALSE(frame->isChild(modal));
    EXPECT_EQ(modal->getNbReference(), 1);
    modal->forget();
}

TEST_F(MouseDispatch, ViewsRemovedWhileTrackedGetNoMoreEvents)
{
    down(60, 10);
    frame->removeView(upper);
    // The frame held the reference, so the control may be gone after its removal; the pointer must
    // not be used again.
    upper = nullptr;
    moved(70, 10);
    up(70, 10);
    EXPECT_EQ(log, (Log{"2 down 60,10"}));
}

TEST_F(MouseDispatch, ZOrderAndViewLookup)
{
    EXPECT_EQ(frame->getViewAt(CPoint(60, 10)), upper);
    // An index equal to the number of views is accepted and means the top: with two views, lower
    // ends at index 1.
    EXPECT_TRUE(frame->changeViewZOrder(lower, frame->getNbViews()));
    EXPECT_EQ(frame->getView(1), lower);
    EXPECT_EQ(frame->getViewAt(CPoint(60, 10)), lower);
    down(60, 10);
    EXPECT_EQ(log, (Log{"1 down 60,10"}));
    // The point lies inside the frame but over no view, and the answer is null instead of the
    // frame itself.
    EXPECT_EQ(frame->getViewAt(CPoint(199, 10)), nullptr);
    CPoint where;
    // The position reported is that of the last event, the press above.
    EXPECT_TRUE(frame->getCurrentMouseLocation(where));
    EXPECT_EQ(where, CPoint(60, 10));
}

TEST_F(MouseDispatch, OtherButtonsDuringADragBelongToIt)
{
    struct Case
    {
        const char* name;
        int32 other;
        bool otherReleasedFirst;
    };
    constexpr Case cases[] = {{"right, released before the left", kRButton, true},
                              {"middle, released before the left", kMButton, true},
                              {"right, released after the left", kRButton, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.clear();
        listener.log.clear();
        down(60, 10);
        EXPECT_EQ(down(20, 10, c.other), kMouseEventHandled); // over the lower view
        if (c.otherReleasedFirst)
            up(20, 10, c.other);
        moved(30, 10);
        up(30, 10);
        if (!c.otherReleasedFirst)
            up(30, 10, c.other);
        // Neither view saw the other button, nor was the listener asked about it.
        EXPECT_EQ(log, (Log{"2 down 60,10", "2 moved 30,10", "2 up 30,10"}));
        EXPECT_TRUE(listener.log.empty());
    }
    // Once the drag is over, the other button reaches the views again.
    down(20, 10, kRButton);
    EXPECT_EQ(log.back(), "1 down 20,10");
}

TEST_F(MouseDispatch, ADragWhoseReleaseWasLostEndsAtThePressOfItsButton)
{
    down(60, 10);
    moved(70, 10);
    down(20, 10); // the release in between never came
    up(20, 10);
    EXPECT_EQ(log,
              (Log{"2 down 60,10", "2 moved 70,10", "2 up 20,10", "1 down 20,10", "1 up 20,10"}));
}
