// The stock controls: which picture they draw for a value, and how the mouse sets them.
#include "support.h"

using namespace vstgui_test;

namespace
{

class StockControls : public testing::Test
{
  protected:
    // The 30 by 40 strip has no picture file; the tests need its size. It serves as two states of
    // 20 rows for the buttons and as five pictures of 8 rows for the knob.
    void SetUp() override
    {
        frame = new CFrame(CRect(0, 0, 300, 200), nullptr, nullptr);
        strip = new CBitmap(30, 40);
    }
    // Forgetting the frame here lets its controls go while the listener, whose address they were
    // given, still exists: members are destroyed after TearDown.
    void TearDown() override
    {
        frame->forget();
        strip->forget();
    }
    // The frame takes over the reference made by new, so the tests do not forget the controls they
    // add. The pointer comes back with its own type for calls such as getHandleRect.
    template <typename T> T* add(T* control)
    {
        frame->addView(control);
        return control;
    }
    CMouseEventResult press(CCoord x, CCoord y, int32 buttons = kLButton)
    {
        return mouseDown(frame, x, y, buttons);
    }
    void drag(CCoord x, CCoord y, int32 buttons = kLButton) { mouseMoved(frame, x, y, buttons); }
    void release(CCoord x, CCoord y) { mouseUp(frame, x, y); }
    // The source offset of the picture the control draws now.
    std::string pictureOffset(CControl* control)
    {
        RecordingContext context;
        control->draw(&context);
        if (context.calls.empty())
            return "none";
        // The last call is the picture on top. From "bitmap 10,10,40,50 from 0,0 alpha 1" the text
        // between "from " and " alpha" is cut, here "0,0"; the 5 is the length of "from ".
        const std::string& call = context.calls.back();
        return call.substr(call.find("from ") + 5, call.find(" alpha") - call.find("from ") - 5);
    }

    RecordingListener listener;
    CFrame* frame{nullptr};
    CBitmap* strip{nullptr};
};

} // namespace

TEST_F(StockControls, OnOffButtonTogglesAndShowsTheLowerHalfAtTheMaximum)
{
    auto* button = add(new COnOffButton(CRect(0, 0, 30, 20), &listener, 4, strip));
    EXPECT_EQ(pictureOffset(button), "0,0");
    EXPECT_EQ(press(5, 5), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_EQ(button->getValue(), 1.f);
    // The 40-pixel strip is split in two, so the picture for the maximum starts at row 20.
    EXPECT_EQ(pictureOffset(button), "0,20");
    press(5, 5, kRButton);
    EXPECT_EQ(button->getValue(), 1.f);
    press(5, 5);
    // The right press in between left no entry: two left presses give two values.
    EXPECT_EQ(listener.values, (std::vector<float>{1.f, 0.f}));
    EXPECT_EQ(listener.log[0], "begin 4");
}

TEST_F(StockControls, MovieButtonFlipsWhileThePointerIsOverIt)
{
    auto* button = add(new CMovieButton(CRect(0, 0, 30, 20), &listener, 5, strip));
    press(5, 5);
    EXPECT_EQ(button->getValue(), 1.f);
    EXPECT_EQ(pictureOffset(button), "0,20");
    drag(100, 100); // leaving puts the old value back
    EXPECT_EQ(button->getValue(), 0.f);
    // The last pixel inside the 30 by 20 button. Coming back with the button still held flips the
    // value again.
    drag(29, 19);
    release(29, 19);
    EXPECT_EQ(button->getValue(), 1.f);
    // Press, leaving and coming back each report a value; the release adds none and just ends the
    // gesture.
    EXPECT_EQ(listener.values, (std::vector<float>{1.f, 0.f, 1.f}));
    EXPECT_EQ(listener.log.back(), "end 5");
}

TEST_F(StockControls, HorizontalSwitchPicksThePositionUnderThePointer)
{
    // Three positions across the 30-pixel picture, pictures 10 pixels high.
    auto* toggle = add(new CHorizontalSwitch(CRect(0, 0, 30, 10), &listener, 6, 3, 10, 3, strip));
    struct Case
    {
        CCoord x;
        float value;
        const char* picture;
    };
    // The position is x divided by 10, rounded down, and the value is that index over 2. So 25
    // gives index 2, value 1 and picture row 20, while 9.9 still belongs to index 0 and 10 starts
    // index 1.
    constexpr Case cases[] = {
        {25, 1.f, "0,20"}, {0, 0.f, "0,0"}, {10, 0.5f, "0,10"}, {9.9, 0.f, "0,0"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        press(c.x, 5);
        release(c.x, 5);
        EXPECT_EQ(toggle->getValue(), c.value);
        EXPECT_EQ(pictureOffset(toggle), c.picture);
    }
    press(0, 5);
    drag(29, 5); // dragging moves along
    EXPECT_EQ(toggle->getValue(), 1.f);
}

TEST_F(StockControls, HorizontalSliderFollowsTheHandleCentre)
{
    auto* handle = new CBitmap(10, 10);
    // Track 100 to 200 in frame coordinates: the handle's left edge runs from 100 to 190.
    auto* slider = add(new CHorizontalSlider(CRect(100, 50, 200, 60), &listener, 16, 100, 190,
                                             handle, strip, CPoint(0, 0), kLeft));
    // The slider keeps its own reference to the handle, so the test's can go while the handle is
    // still in use.
    handle->forget();
    EXPECT_EQ(describe(slider->getHandleRect()), "100,50,110,60");
    press(150, 55); // off the handle: its centre jumps under the pointer
    // Centred on 150, the 10-pixel handle has its left edge at 145, and (145 - 100) / 90 is 0.5.
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
    EXPECT_EQ(describe(slider->getHandleRect()), "145,50,155,60");
    drag(300, 55);
    // The pointer is far past the track, so the handle stops at its end, 190, and the value at 1.
    EXPECT_FLOAT_EQ(slider->getValue(), 1.f);
    release(300, 55);
    // After the first drag the handle spans 190 to 200, so this press takes it by its left edge.
    // Moving to 181 puts that edge at 181, and (181 - 100) / 90 is 0.9.
    press(190, 55); // on the handle: the grip stays where it was taken
    drag(181, 55);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.9f);
    release(181, 55);
    EXPECT_EQ(listener.log.front(), "begin 16");
    EXPECT_EQ(listener.log.back(), "end 16");
}

TEST_F(StockControls, SplashScreenShowsItsPictureAsAModalViewUntilClicked)
{
    auto* splash = add(new CSplashScreen(CRect(250, 0, 300, 20), &listener, 38, strip,
                                         CRect(10, 10, 40, 50), CPoint(0, 0)));
    // A right press must not open the splash picture.
    press(260, 10, kRButton);
    EXPECT_EQ(frame->getModalView(), nullptr);
    press(260, 10);
    ASSERT_NE(frame->getModalView(), nullptr);
    EXPECT_EQ(frame->getModalView()->getViewSize(), CRect(10, 10, 40, 50));
    RecordingContext context;
    frame->drawRect(&context, CRect(0, 0, 300, 200));
    // The modal view is drawn after the other views, so its picture is the last call recorded.
    EXPECT_EQ(context.calls.back(), "bitmap 10,10,40,50 from 0,0 alpha 1");
    press(100, 100); // any click while shown hides it
    EXPECT_EQ(frame->getModalView(), nullptr);
    // Showing and hiding each report one value, so the control is back at 0 and ready for the next
    // click.
    EXPECT_EQ(listener.values, (std::vector<float>{1.f, 0.f}));
    EXPECT_EQ(splash->getValue(), 0.f);
}

TEST_F(StockControls, AnimKnobDrawsTheNearestPictureAndDragsUpward)
{
    auto* knob = add(new CAnimKnob(CRect(0, 100, 20, 120), &listener, 9, 5, 8, strip));
    struct Case
    {
        float value;
        const char* picture;
    };
    // Five pictures give four steps, and value times 4 is rounded to the nearest: 0.3 gives 1.2,
    // picture 1 at row 8; 0.4 gives 1.6, picture 2 at row 16.
    constexpr Case cases[] = {{0.f, "0,0"}, {0.3f, "0,8"}, {0.4f, "0,16"}, {1.f, "0,32"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        knob->setValue(c.value);
        EXPECT_EQ(pictureOffset(knob), c.picture);
    }
    // The loop leaves the knob at 1, where an upward drag would have no room.
    knob->setValue(0.f);
    press(10, 110);
    drag(10, 60); // 50 pixels up: a quarter of the range
    EXPECT_FLOAT_EQ(knob->getValue(), 0.25f);
    release(10, 60);
}

TEST_F(StockControls, ParamDisplayDrawsBoxFrameAndTextUnlessStyledOff)
{
    struct Case
    {
        int32 style;
        size_t calls;
    };
    // An unstyled display makes three calls. Dropping the text or the frame saves one, and
    // kNoDrawStyle stops all drawing, the box included.
    constexpr Case cases[] = {{0, 3}, {kNoTextStyle, 2}, {kNoFrame, 2}, {kNoDrawStyle, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        auto* display = new CParamDisplay(CRect(0, 0, 60, 20), nullptr, c.style);
        RecordingContext context;
        display->draw(&context);
        EXPECT_EQ(context.calls.size(), c.calls);
        // This display was not added to a frame, so the test still owns it.
        display->forget();
    }
}
