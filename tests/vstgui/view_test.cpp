// Geometry, reference counting, type answers and the value rules of controls.
#include "support.h"

using namespace vstgui_test;

// Checks rectangles, button states, reference counts, type names and control values directly on
// the objects, without a window or a run loop. Small subclasses make the effects visible:
// CountedView counts destructions, TestControl supplies a draw method, and RecordingEditor and
// Dependent log what they are told. Objects made with new start with one reference, which a test
// either releases itself or hands to a frame. The value tests keep their controls on the stack and
// never add them to a frame, which would take over a reference.
TEST(Geometry, PointInsideExcludesTheRightAndBottomEdges)
{
    const CRect r(10, 20, 30, 40);
    struct Case
    {
        CPoint p;
        bool inside;
    };
    // The first two points lie on the included left and top edges and just inside the excluded
    // ones; the others miss by one edge each, so a wrong comparison shows up in a single case.
    constexpr Case cases[] = {{{10, 20}, true},  {{29.9, 39.9}, true}, {{30, 25}, false},
                              {{15, 40}, false}, {{9.9, 25}, false},   {{15, 19.9}, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(r.pointInside(c.p), c.inside);
        // The same question asked from the point's side must give the same answer.
        EXPECT_EQ(c.p.isInside(r), c.inside);
    }
}

TEST(Geometry, RectangleOperations)
{
    CRect r(30, 40, 10, 20);
    r.normalize();
    EXPECT_EQ(r, CRect(10, 20, 30, 40));
    EXPECT_EQ(r.getWidth(), 20);
    EXPECT_EQ(r.getHeight(), 20);
    // The operations work on copies, so r stays (10, 20, 30, 40) for all the lines that follow.
    EXPECT_EQ(CRect(r).offset(5, -5), CRect(15, 15, 35, 35));
    EXPECT_EQ(CRect(r).moveTo(0, 0), CRect(0, 0, 20, 20));
    EXPECT_EQ(CRect(r).inset(2, 3), CRect(12, 23, 28, 37));
    // A negative inset grows the rectangle by that amount on each side.
    EXPECT_EQ(CRect(r).inset(-1, -1), CRect(9, 19, 31, 41));
    EXPECT_EQ(r.getTopLeft(), CPoint(10, 20));
    // The result is the intersection: the larger of the left and top values, 25 and 20, and the
    // smaller of the right and bottom ones, 30 and 30.
    EXPECT_EQ(CRect(r).bound(CRect(25, 0, 100, 30)), CRect(25, 20, 30, 30));
    EXPECT_TRUE(CRect(r).bound(CRect(50, 50, 60, 60)).isEmpty());
    EXPECT_FALSE(r.rectOverlap(CRect(30, 20, 40, 40))); // touching edges do not overlap
}

TEST(Geometry, ButtonStateSeparatesButtonsFromModifiers)
{
    const CButtonState leftWithShift(kLButton | kShift);
    EXPECT_TRUE(leftWithShift.isLeftButton());
    EXPECT_EQ(leftWithShift.getModifierState(), kShift);
    // Left has to be the one button held; a second button makes the answer false, while the shift
    // key above does not.
    EXPECT_FALSE(CButtonState(kLButton | kRButton).isLeftButton());
    EXPECT_FALSE(CButtonState(kRButton).isLeftButton());
    EXPECT_TRUE(CButtonState(kRButton | kAlt).isRightButton());
    EXPECT_EQ(CButtonState(kMButton | kControl | kApple).getModifierState(), kControl | kApple);
}

namespace
{

class CountedView : public CView
{
  public:
    explicit CountedView(int* deleted) : CView(CRect(0, 0, 10, 10)), deleted(deleted) {}
    // Counts through the caller's pointer, so the int must outlive the view.
    ~CountedView() override { ++*deleted; }
    int* deleted;
};

class TestControl : public CControl
{
  public:
    using CControl::CControl;
    // Draws nothing but marks the control clean, as a finished drawing would.
    void draw(CDrawContext*) override { setDirty(false); }
    CLASS_METHODS(TestControl, CControl)
};

class RecordingEditor : public VSTGUIEditorInterface
{
  public:
    void beginEdit(int32 index) override { log.push_back("editor begin " + std::to_string(index)); }
    void endEdit(int32 index) override { log.push_back("editor end " + std::to_string(index)); }
    std::vector<std::string> log;
};

class Dependent : public CBaseObject
{
  public:
    CMessageResult notify(CBaseObject*, IdStringPtr message) override
    {
        messages.push_back(message);
        return kMessageNotified;
    }
    std::vector<std::string> messages;
};

} // namespace

TEST(References, ContainersOwnTheirChildren)
{
    int deleted = 0;
    auto* frame = new CFrame(CRect(0, 0, 100, 100), nullptr, nullptr);
    auto* kept = new CountedView(&deleted);
    auto* owned = new CountedView(&deleted);
    frame->addView(kept);
    frame->addView(owned);
    EXPECT_EQ(kept->getNbReference(), 1); // addView takes the reference over
    // With false the frame lets go of the view without releasing it, so the reference that addView
    // took over is the test's again and needs its own forget().
    EXPECT_TRUE(frame->removeView(kept, false));
    EXPECT_EQ(deleted, 0);
    EXPECT_FALSE(kept->isAttached());

    kept->remember();
    kept->forget();
    EXPECT_EQ(deleted, 0);
    frame->forget();
    EXPECT_EQ(deleted, 1); // the child still in the frame
    kept->forget();
    EXPECT_EQ(deleted, 2);
}

TEST(References, CopiesCountOnTheirOwnAndShareTheBackground)
{
    auto* bitmap = new CBitmap(4, 4);
    auto* button = new COnOffButton(CRect(0, 0, 4, 2), nullptr, 3, bitmap);
    // One reference is the test's and one the button's; the copy below adds a third.
    EXPECT_EQ(bitmap->getNbReference(), 2);
    auto* copy = static_cast<COnOffButton*>(button->newCopy());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getNbReference(), 1);
    EXPECT_EQ(copy->getTag(), 3);
    EXPECT_EQ(bitmap->getNbReference(), 3);
    button->forget();
    copy->forget();
    // Button and copy have each given back their own reference, which leaves the one from new.
    EXPECT_EQ(bitmap->getNbReference(), 1);
    bitmap->forget();
}

TEST(References, IsTypeOfAnswersTheClassAndItsBases)
{
    struct Case
    {
        const char* name;
        bool button, slider, menu;
    };
    // The flags give the expected answers of the button, the slider and the menu in that order.
    // The shared bases are true for all three, and the last row names a class that none of them
    // derives from.
    const Case cases[] = {
        {"CBaseObject", true, true, true},     {"CView", true, true, true},
        {"CControl", true, true, true},        {"COnOffButton", true, false, false},
        {"CSlider", false, true, false},       {"CHorizontalSlider", false, true, false},
        {"CParamDisplay", false, false, true}, {"COptionMenu", false, false, true},
        {"CMovieButton", false, false, false}};
    auto* button = new COnOffButton(CRect(), nullptr, 0, nullptr);
    auto* slider = new CHorizontalSlider(CRect(), nullptr, 0, 0, 10, nullptr, nullptr);
    auto* menu = new COptionMenu(CRect(), nullptr, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(button->isTypeOf(c.name), c.button);
        EXPECT_EQ(slider->isTypeOf(c.name), c.slider);
        EXPECT_EQ(menu->isTypeOf(c.name), c.menu);
    }
    button->forget();
    slider->forget();
    menu->forget();
}

TEST(ControlValue, ClampsAndTellsDependentsOfChangesOnly)
{
    TestControl control(CRect(0, 0, 10, 10), nullptr, 1);
    Dependent dependent;
    // Registered before the range is set, so the count below also shows that setMin and setMax
    // sent nothing here.
    control.addDependency(&dependent);
    control.setMin(-1);
    control.setMax(3);
    control.setValue(5);
    EXPECT_EQ(control.getValue(), 3);
    control.setValue(7); // clamped to the value it holds: no change
    control.setValue(-4);
    EXPECT_EQ(control.getValue(), -1);
    // One message for 5, stored as 3, and one for -4, stored as -1; the 7 in between changed
    // nothing.
    EXPECT_EQ(dependent.messages.size(), 2u);
    control.setValueNormalized(0.5f);
    // Half of the range from -1 to 3: -1 + 0.5 * 4 = 1.
    EXPECT_EQ(control.getValue(), 1);
    EXPECT_FLOAT_EQ(control.getValueNormalized(), 0.5f);
    EXPECT_FLOAT_EQ(control.getWheelInc(), 0.1f);
    // Locals are destroyed in reverse order, so dependent dies before control and has to leave its
    // list first.
    control.removeDependency(&dependent);
}

TEST(ControlValue, DirtyWhileTheValueDiffersFromTheOldValue)
{
    TestControl control(CRect(0, 0, 10, 10));
    EXPECT_TRUE(control.isDirty()); // a new control is drawn at the first idle
    control.setDirty(false);
    EXPECT_FALSE(control.isDirty());
    // Marking the control clean brings the old value level with the current one.
    EXPECT_EQ(control.getOldValue(), control.getValue());
    control.setValue(0.25f);
    EXPECT_TRUE(control.isDirty());
    control.invalid(); // clean again, the old value follows
    EXPECT_FALSE(control.isDirty());
    EXPECT_EQ(control.getOldValue(), 0.25f);
    control.setDirty(true);
    EXPECT_TRUE(control.isDirty());
    // Forcing the dirty state must leave the two values unequal, although no setValue took place
    // since invalid().
    EXPECT_NE(control.getOldValue(), control.getValue());
}

TEST(ControlValue, BounceValueClampsAValueSetDirectly)
{
    class Raw : public TestControl
    {
      public:
        using TestControl::TestControl;
        // Writes the member directly and so skips the clamping of setValue, which leaves
        // bounceValue something to correct.
        void force(float v) { value = v; }
    };
    // Braces are needed: with parentheses around CRect() this would declare a function.
    Raw control{CRect()};
    control.force(2.f);
    control.bounceValue();
    // The range was not set, so the default of 0 to 1 applies: 2 comes back as 1, and -2 below as
    // 0.
    EXPECT_EQ(control.getValue(), 1.f);
    control.force(-2.f);
    control.bounceValue();
    EXPECT_EQ(control.getValue(), 0.f);
}

TEST(ControlEdit, GesturesReachTheListenerAndTheEditor)
{
    RecordingEditor editor;
    RecordingListener listener;
    auto* frame = new CFrame(CRect(0, 0, 100, 100), nullptr, &editor);
    auto* control = new TestControl(CRect(0, 0, 10, 10), &listener, 7);
    frame->addView(control);

    control->beginEdit();
    // Beginning an edit also makes the control the frame's focus view.
    EXPECT_EQ(frame->getFocusView(), control);
    control->endEdit();
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 7", "end 7"}));
    EXPECT_EQ(editor.log, (std::vector<std::string>{"editor begin 7", "editor end 7"}));

    // The default-value click: left button with the control key, one gesture.
    control->setDefaultValue(0.75f);
    listener.log.clear();
    EXPECT_FALSE(control->checkDefaultValue(kLButton));
    EXPECT_FALSE(control->checkDefaultValue(kRButton | kControl));
    // Returns true when the click was the default-value gesture, so the caller can treat it as
    // handled. Either the button or the key alone is not enough, as the two refusals above show.
    EXPECT_TRUE(control->checkDefaultValue(kLButton | kControl));
    EXPECT_EQ(control->getValue(), 0.75f);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 7", "value 7", "end 7"}));
    listener.log.clear();
    // The click still counts as handled, but with the value unchanged no gesture is opened and the
    // listener hears nothing.
    EXPECT_TRUE(control->checkDefaultValue(kLButton | kControl)); // already there
    EXPECT_TRUE(listener.log.empty());
    // Destroys the control too, while the listener and the editor it points to are still alive on
    // the stack.
    frame->forget();
}

TEST(ControlValue, ControlsAreFocusDrawings)
{
    TestControl control(CRect(0, 0, 10, 10));
    IFocusDrawing* focus = &control;
    EXPECT_TRUE(focus->drawFocusOnTop());
    // Code that holds only the focus interface can get back to the control by a dynamic_cast.
    EXPECT_EQ(dynamic_cast<CControl*>(focus), &control);
}
