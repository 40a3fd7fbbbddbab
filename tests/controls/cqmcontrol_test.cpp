// The multi-tag control base: its tag answers, and how controls reach the edit controller
// (the control value-changed message, the controller behind a view, parameter texts).
#include "support.h"

#include "controls/CQMControl.h"

#include "plugin/VeltraneIds.h"

#include "pluginterfaces/base/ustring.h"

using namespace controls_test;

namespace
{

// A control that adds no behaviour but an empty draw, so what these tests see comes from the base
// class. Its listener is null: whatever reaches the controller goes there through the frame and
// its editor, not through a listener.
class TestControl : public CQMControl
{
  public:
    explicit TestControl(int32 tag, const CRect& size = CRect(0, 0, 10, 10))
        : CQMControl(size, nullptr, tag)
    {
    }
    void draw(CDrawContext*) override { setDirty(false); }
    CLASS_METHODS(TestControl, CQMControl)
};

// A view that is no control, though it carries a tag of its own.
class TaggedView : public CView
{
  public:
    explicit TaggedView(int32 tag) : CView(CRect(0, 0, 10, 10)), tag(tag) {}
    // This merely shares its name with the control's getter and overrides nothing, so code has to
    // know the view's type before it may ask for the tag.
    int32 getTag() const { return tag; }
    int32 tag;
};

std::string toAscii(const Vst::String128 text)
{
    char ascii[128] = {};
    // UString wraps a writable buffer, hence the const_cast, but toAscii just reads it. Both
    // buffers hold 128 elements, and a char is one byte, so sizeof also serves as the character
    // count.
    Steinberg::UString(const_cast<Steinberg::char16*>(text), 128).toAscii(ascii, sizeof(ascii));
    return ascii;
}

} // namespace

// Zero stands for "no tag" in hasTag, while -1 is accepted like an ordinary tag, so the test is
// for zero and not for negative numbers.
TEST(CQMControlTags, TheBaseOwnsItsOwnTagButNeverZero)
{
    TestControl zero(0), minusOne(-1), seven(7);
    EXPECT_FALSE(zero.hasTag(0));
    EXPECT_TRUE(minusOne.hasTag(-1));
    EXPECT_FALSE(seven.hasTag(8));
    EXPECT_TRUE(seven.hasTag(7));
    EXPECT_EQ(seven.getTags(), std::set<int32>{7});
    // getTags does not filter as hasTag does: a control with tag 0 lists 0 and still denies having
    // it. The two answers are not interchangeable for that tag.
    EXPECT_EQ(zero.getTags(), std::set<int32>{0});
}

TEST(CQMControlTags, ValueByTagIgnoresTheTagAndClampsToTheRange)
{
    TestControl control(7);
    // 99 is not this control's tag, yet the value lands. It is then clamped to the default range
    // of 0 to 1, so 2 becomes 1 here and -3 becomes 0 below.
    control.setValueForTag(99, 2.f);
    EXPECT_EQ(control.getValue(), 1.f);
    EXPECT_EQ(control.getValueForTag(99), 1.f);
    control.setValueForTag(7, -3.f);
    EXPECT_EQ(control.getValueForTag(0), 0.f);
}

TEST(CQMControlTags, AnswersItsOwnNameAndItsBases)
{
    TestControl control(1);
    for (const char* name : {"CQMControl", "CControl", "CView", "CBaseObject"})
        EXPECT_TRUE(control.isTypeOf(name)) << name;
    // CViewContainer also derives from CView, but on another branch, so the walk from class to
    // parent never meets its name.
    EXPECT_FALSE(control.isTypeOf("CViewContainer"));
}

TEST(FindControlByTag, FirstDirectChildControlWithTheTag)
{
    CFrame* frame = new CFrame(CRect(0, 0, 100, 100), nullptr, nullptr);
    auto* nested = new CViewContainer(CRect(0, 0, 50, 50));
    nested->addView(new TestControl(3));
    frame->addView(nested);
    // Added ahead of the controls and carrying the same tag, so a search that matched tags without
    // checking for a control would stop here.
    frame->addView(new TaggedView(4));
    auto* first = new TestControl(4);
    frame->addView(first);
    frame->addView(new TestControl(4));

    EXPECT_EQ(findControlByTag(frame, 4), first);
    EXPECT_EQ(findControlByTag(frame, 3), nullptr); // only inside the nested container
    EXPECT_EQ(findControlByTag(frame, 5), nullptr);
    EXPECT_EQ(findControlByTag(nullptr, 4), nullptr);
    // The frame owns the views added to it, so this one call frees them as well; the pointers
    // above must not be used afterwards.
    frame->forget();
}

TEST(ControlValueMessage, ArrivesAtTheControllerAsTagAndFloatBytes)
{
    ControllerWithEditor setup;
    auto* control = new TestControl(29);
    setup.frame()->addView(control);

    control->sendValueMessage(29, 0.25f);

    ASSERT_EQ(setup.controller->received.size(), 1u);
    EXPECT_EQ(setup.controller->received[0].id, "BinaryMessage");
    // Four bytes of tag, then four of float, both little-endian: 29 is 0x1D, and 0.25 is
    // 0x3E800000, which is stored as 00 00 80 3E.
    EXPECT_EQ(setup.controller->received[0].bytes,
              (std::vector<unsigned char>{0x1D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3E}));
    // Tag 29 is the second filter's frequency: set and reported to the host.
    EXPECT_EQ(setup.controller->getParamNormalized(Vst::kFrequency2Id), 0.25);
    // The host hears of parameter 5, not 29: the controller translates the message's tag into a
    // parameter id. There is no begin or end around it, because the message carries just a value.
    EXPECT_EQ(setup.handler.log, std::vector<std::string>{"perform 5"});
    EXPECT_EQ(setup.handler.values, std::vector<double>{0.25});
}

TEST(ControlValueMessage, AnyTagIsSentAndTheControllerIgnoresOnesItDoesNotMap)
{
    ControllerWithEditor setup;
    auto* control = new TestControl(29);
    setup.frame()->addView(control);
    control->sendValueMessage(-7, 0.5f); // the tag given, not the control's
    ASSERT_EQ(setup.controller->received.size(), 1u);
    // -7 in two's complement is 0xFFFFFFF9, so its low byte F9 comes first; 0.5 is 0x3F000000.
    EXPECT_EQ(setup.controller->received[0].bytes,
              (std::vector<unsigned char>{0xF9, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x3F}));
    EXPECT_TRUE(setup.handler.log.empty());
}

TEST(ControlValueMessage, NothingIsSentWithoutAWayToTheController)
{
    // Not in a frame yet.
    {
        ControllerWithEditor setup;
        TestControl loose(29);
        loose.sendValueMessage(29, 0.25f);
        EXPECT_TRUE(setup.controller->received.empty());
        EXPECT_EQ(getEditController(&loose), nullptr);
    }
    // In a frame whose editor is no SDK editor view, and in one without an editor.
    {
        class PlainEditor : public VSTGUIEditorInterface
        {
        } plain;
        // An initializer list needs one element type, so the object's address and the null pointer
        // are both cast to the interface.
        for (VSTGUIEditorInterface* editor : {static_cast<VSTGUIEditorInterface*>(&plain),
                                              static_cast<VSTGUIEditorInterface*>(nullptr)})
        {
            CFrame* frame = new CFrame(CRect(0, 0, 100, 100), nullptr, editor);
            auto* control = new TestControl(29);
            frame->addView(control);
            control->sendValueMessage(29, 0.25f);
            EXPECT_EQ(getEditController(control), nullptr);
            frame->forget();
        }
    }
    // An editor view without a controller.
    {
        auto* editor = new TestEditor(nullptr);
        editor->open(nullptr);
        auto* control = new TestControl(29);
        editor->getFrame()->addView(control);
        control->sendValueMessage(29, 0.25f);
        EXPECT_EQ(getEditController(control), nullptr);
        // The editor is closed while it still exists; release then gives back the reference held
        // since new.
        editor->close();
        editor->release();
    }
    // A host that makes no messages: the controller is found, but nothing arrives.
    {
        // Declared before the setup that receives its address, so it is destroyed after the setup.
        HostWithoutMessages host;
        ControllerWithEditor setup(&host);
        auto* control = new TestControl(29);
        setup.frame()->addView(control);
        // This shows that the empty message list below comes from the host and not from a failed
        // search for the controller.
        EXPECT_EQ(getEditController(control), setup.controller);
        control->sendValueMessage(29, 0.25f);
        EXPECT_TRUE(setup.controller->received.empty());
        EXPECT_TRUE(setup.handler.log.empty());
    }
    EXPECT_EQ(getEditController(nullptr), nullptr);
}

// The control's tag is used directly as the parameter id here, unlike in value messages, where tag
// 29 stands for parameter 5.
TEST(LoadParameterString, TheControllersTextForTheControlsTag)
{
    ControllerWithEditor setup;
    auto* resonance = new TestControl(Vst::kResonance1Id);
    auto* unknown = new TestControl(99);
    setup.frame()->addView(resonance);
    setup.frame()->addView(unknown);
    setup.controller->setParamNormalized(Vst::kResonance1Id, 0.5);

    struct Case
    {
        CControl* control;
        Vst::ParamID id;
    };
    for (const Case& c : {Case{resonance, Vst::kResonance1Id}, Case{unknown, 99}})
    {
        SCOPED_TRACE(c.id);
        // Both texts start out zeroed, so they can still be compared when the controller writes
        // nothing for an id.
        Vst::String128 expected{}, text{};
        // The expectation is asked of the controller itself, so the result code must be passed
        // through unchanged for the unknown id 99 too.
        const Steinberg::tresult expectedResult = setup.controller->getParamStringByValue(
            c.id, setup.controller->getParamNormalized(c.id), expected);
        EXPECT_EQ(loadParameterString(c.control, text), expectedResult);
        EXPECT_EQ(toAscii(text), toAscii(expected));
    }
    Vst::String128 text{};
    loadParameterString(resonance, text);
    EXPECT_EQ(toAscii(text), "050"); // the resonance display of 0..100
}

TEST(LoadParameterString, LeavesTheTextAsItWasWithoutAController)
{
    TestControl loose(Vst::kResonance1Id);
    Vst::String128 text;
    // The text is filled beforehand so that a call which clears it can be told from one which
    // leaves it alone.
    Steinberg::UString(text, 128).fromAscii("untouched");
    EXPECT_EQ(loadParameterString(&loose, text), Steinberg::kResultFalse);
    EXPECT_EQ(loadParameterString(nullptr, text), Steinberg::kResultFalse);
    EXPECT_EQ(toAscii(text), "untouched");
}
