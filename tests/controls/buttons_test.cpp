// The buttons: which picture each draws in its states, what a mouse sequence tells the
// listener and the host, and the captions of the labelled ones.
#include "support.h"

#include "controls/CMomentaryButton.h"
#include "controls/CMovieToggle.h"
#include "controls/CQMLabeledMomentaryButton.h"
#include "controls/CQMLabeledMovieButton.h"
#include "controls/CQMMovieButton.h"

using namespace controls_test;

namespace
{

// Two pictures of 30 x 20 stacked: released (red) over pressed (green).
constexpr uint32_t kReleased = argb(255, 255, 0, 0);
// Lies at offset 0,20 in the strip, which is the text picture() returns for a pressed button.
constexpr uint32_t kPressed = argb(255, 0, 255, 0);

// Clicks go through the editor's frame, so a test sees both what the listener is told and what
// reaches the host, in setup.handler. TearDown gives up only the test's own references; controls
// still in the frame live until setup is destroyed.
class Buttons : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The file has to exist before the bitmap below is loaded by its name. Rows 0 to 19 are
        // red, 20 to 39 green.
        bundle.writePng("strip.png", 30, 40,
                        [](int, int y) { return y < 20 ? kReleased : kPressed; });
        strip = new CBitmap("strip.png");
    }
    void TearDown() override
    {
        strip->forget();
        font->forget();
    }
    // The control goes to the frame and the tests do not release it. Returning T* keeps the
    // control's own type for the caller.
    template <typename T> T* add(T* control)
    {
        setup.frame()->addView(control);
        return control;
    }
    // The source offset of the button's picture now, or "none".
    static std::string picture(CControl* control)
    {
        // Draws into a recorder and reads which part of the strip the first picture came from.
        // Each use also checks that drawing leaves the control clean.
        PictureRecorder context;
        control->draw(&context);
        EXPECT_FALSE(control->isDirty());
        if (context.pictures.empty())
            return "none";
        const CPoint& o = context.pictures.front().offset;
        return std::to_string(int(o.x)) + "," + std::to_string(int(o.y));
    }
    static uint32_t pixelOf(CControl* control)
    {
        // Only as large as one picture, so this works for a button at the frame's origin. The
        // context ends with the inner block, before the pixel is read.
        Canvas canvas(30, 20);
        {
            CCairoDrawContext context(canvas.surface);
            control->draw(&context);
        }
        return canvas.pixel(15, 10);
    }
    CFrame* frame() { return setup.frame(); }

    // Declared before font, whose initialiser calls it: members are initialised in the order of
    // their declaration.
    FontBundle bundle;
    CGlyphrackResource* font = bundle.font();
    CBitmap* strip{nullptr};
    ControllerWithEditor setup;
    RecordingListener listener;
};

} // namespace

TEST_F(Buttons, MomentaryButtonReportsOnePressAndOneReleaseWhereverThePointerGoes)
{
    // The pointer leaves, returns and leaves again before the release outside. The value follows
    // it, 1, 0, 1, 0, yet the listener hears only the press and the release.
    auto* button = add(new CMomentaryButton(CRect(0, 0, 30, 20), &listener, 36, strip));
    EXPECT_EQ(button->getValue(), 0.f);
    EXPECT_EQ(picture(button), "0,0");

    EXPECT_EQ(mouseDown(frame(), 10, 10), kMouseEventHandled);
    EXPECT_EQ(button->getValue(), 1.f);
    EXPECT_EQ(picture(button), "0,20");
    EXPECT_EQ(pixelOf(button), kPressed);
    mouseMoved(frame(), 30, 20); // the right and bottom edges are still on the button
    EXPECT_EQ(button->getValue(), 1.f);
    mouseMoved(frame(), 31, 10); // off it: the picture shows released, nobody is told
    EXPECT_EQ(picture(button), "0,0");
    mouseMoved(frame(), 5, 5, 0); // a move without the button changes nothing
    EXPECT_EQ(button->getValue(), 0.f);
    // Back on the button with the mouse button still held: the value is 1 again, without a report.
    mouseMoved(frame(), 5, 5);
    EXPECT_EQ(button->getValue(), 1.f);
    mouseMoved(frame(), 100, 100);
    mouseUp(frame(), 100, 100);
    EXPECT_EQ(button->getValue(), 0.f);
    EXPECT_EQ(picture(button), "0,0");
    EXPECT_EQ(pixelOf(button), kReleased);

    EXPECT_EQ(listener.values, (std::vector<float>{1.f, 0.f}));
    EXPECT_EQ(listener.log,
              (std::vector<std::string>{"begin 36", "value 36", "value 36", "end 36"}));
    // The recording listener passes no value on, so the host sees the gesture's begin and end but
    // no change in between.
    EXPECT_EQ(setup.handler.log, (std::vector<std::string>{"begin 36", "end 36"}));
}

TEST_F(Buttons, MovieButtonEditsReachTheHostInsideTheGesture)
{
    // Unlike the recording listener, this one hands the value to the controller, hence the
    // "perform" between begin and end.
    ParameterListener editor(setup.controller);
    auto* sync = add(new CQMMovieButton(CRect(0, 0, 30, 20), &editor, Vst::kLfoSyncId, strip));
    mouseDown(frame(), 5, 5);
    mouseUp(frame(), 5, 5);
    EXPECT_EQ(setup.handler.log, (std::vector<std::string>{"begin 13", "perform 13", "end 13"}));
    EXPECT_EQ(setup.handler.values, std::vector<double>{1.0});
    EXPECT_EQ(setup.controller->getParamNormalized(Vst::kLfoSyncId), 1.0);
    EXPECT_EQ(picture(sync), "0,20");
}

TEST_F(Buttons, MomentaryButtonIgnoresOtherButtonsButAnyReleaseEndsAnEdit)
{
    auto* button = add(new CMomentaryButton(CRect(0, 0, 30, 20), &listener, 36, strip));
    CPoint where(10, 10);
    // Called directly, the button refuses without a word to the listener. The second attempt goes
    // through the frame, which accounts for the single "modifier" entry.
    EXPECT_EQ(button->onMouseDown(where, kRButton), kMouseEventNotHandled);
    EXPECT_EQ(mouseDown(frame(), 10, 10, kRButton), kMouseEventNotHandled);
    EXPECT_EQ(button->getValue(), 0.f);
    EXPECT_EQ(listener.log, std::vector<std::string>{"modifier 36"}); // asked by the frame
    // A release without a press still reports 0 and ends an edit, which the editor bridge
    // keeps from the host: it began none.
    EXPECT_EQ(button->onMouseUp(where, 0), kMouseEventHandled);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"modifier 36", "value 36", "end 36"}));
    EXPECT_TRUE(setup.handler.log.empty());
}

TEST_F(Buttons, ModifierClicksGoToTheListenerFirst)
{
    auto* button = add(new CMomentaryButton(CRect(0, 0, 30, 20), &listener, 36, strip));
    // The listener claims the click, so the button gets no press: its value stays 0 and no edit
    // begins.
    listener.takeModifierClicks = true;
    mouseDown(frame(), 10, 10, kLButton | kShift);
    EXPECT_EQ(button->getValue(), 0.f);
    EXPECT_EQ(listener.log, std::vector<std::string>{"modifier 36"});
    listener.takeModifierClicks = false; // not taken: an ordinary press
    EXPECT_EQ(mouseDown(frame(), 10, 10, kLButton | kShift), kMouseEventHandled);
    EXPECT_EQ(button->getValue(), 1.f);
    mouseUp(frame(), 10, 10, kLButton | kShift);
    EXPECT_EQ(listener.values, (std::vector<float>{1.f, 0.f}));
}

TEST_F(Buttons, MovieButtonShowsItsSecondPictureAboveOneHalf)
{
    // The same strip and values for both classes. They differ at 0.51, where ours shows the second
    // picture and the stock button still the first.
    auto* ours = add(new CQMMovieButton(CRect(0, 0, 30, 20), &listener, 13, strip));
    auto* stock = add(new CMovieButton(CRect(0, 20, 30, 40), &listener, 14, strip));
    struct Case
    {
        float value;
        const char* ours;
        const char* stock;
    };
    constexpr Case cases[] = {
        {0.f, "0,0", "0,0"}, {0.5f, "0,0", "0,0"}, {0.51f, "0,20", "0,0"}, {1.f, "0,20", "0,20"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        ours->setValue(c.value);
        stock->setValue(c.value);
        EXPECT_EQ(picture(ours), c.ours);
        EXPECT_EQ(picture(stock), c.stock);
    }
    ours->setValue(0.75f);
    EXPECT_EQ(pixelOf(ours), kPressed);
}

TEST_F(Buttons, MovieButtonTogglesThroughTheStockMouseHandling)
{
    auto* button = add(new CQMMovieButton(CRect(0, 0, 30, 20), &listener, 13, strip));
    mouseDown(frame(), 5, 5);
    // Unlike the momentary button, this one reports each change on the way: 1 at the press, 0 on
    // leaving, 1 on returning. The host still sees a single gesture.
    mouseMoved(frame(), 50, 50); // off the button: back to the old value
    mouseMoved(frame(), 6, 6);
    mouseUp(frame(), 6, 6);
    EXPECT_EQ(button->getValue(), 1.f);
    EXPECT_EQ(listener.values, (std::vector<float>{1.f, 0.f, 1.f}));
    EXPECT_EQ(setup.handler.log, (std::vector<std::string>{"begin 13", "end 13"}));
    for (const char* name : {"CQMMovieButton", "CMovieButton", "CControl", "CView", "CBaseObject"})
        EXPECT_TRUE(button->isTypeOf(name)) << name;
    // The copy is in no frame, so the test has to release it. It keeps the class and the current
    // value.
    CBaseObject* copy = button->newCopy();
    EXPECT_TRUE(copy->isTypeOf("CQMMovieButton"));
    EXPECT_EQ(static_cast<CQMMovieButton*>(copy)->getValue(), 1.f);
    copy->forget();
}

TEST_F(Buttons, LabelledButtonsCentreTheirCaptionOverThePicture)
{
    // The font is 14 high: the caption of (0, 0, 80, 30) is (0, 6, 80, 22), and "AB"
    // (18 wide) is centred on x 40: the pen starts at 31.
    auto* movie =
        add(new CQMLabeledMovieButton(CRect(0, 0, 80, 30), &listener, 13, strip, font, "AB"));
    auto* momentary =
        add(new CQMLabeledMomentaryButton(CRect(0, 30, 80, 60), &listener, 36, strip, font, "AB"));
    // The casts give both pointers one type, which a braced list in a range-based for needs.
    for (CControl* button : {static_cast<CControl*>(movie), static_cast<CControl*>(momentary)})
    {
        // The two buttons differ only in their top, 0 or 30, so one set of expected rectangles
        // serves both.
        const CCoord top = button->getViewSize().top;
        PictureRecorder context;
        button->draw(&context);
        EXPECT_EQ(glyphsDrawn(context),
                  (std::vector<std::string>{
                      vstgui_test::describe(CRect(0, top, 80, top + 30)) + " from 0,0",
                      vstgui_test::describe(CRect(30, top + 6, 37, top + 17)) + " from 0,0",
                      vstgui_test::describe(CRect(41, top + 6, 49, top + 20)) + " from 8,0"}));
    }
    Canvas canvas(80, 60);
    {
        CCairoDrawContext context(canvas.surface);
        frame()->drawRect(&context, CRect(0, 0, 80, 60));
    }
    keepRender(canvas, "labelled_buttons");
    EXPECT_EQ(canvas.pixel(5, 5), kReleased);
    // The top left pixel of the upper button's "A".
    EXPECT_EQ(canvas.pixel(30, 6), kGlyphColors[0]);
    // The last pixel of the lower button's "B": its rectangle starts at y 30 + 6 and ends before x
    // 49 and y 50.
    EXPECT_EQ(canvas.pixel(48, 49), kGlyphColors[1]);
}

TEST_F(Buttons, SetLabelShowsTheNewCaptionAndLongLabelsAreCut)
{
    auto* button =
        add(new CQMLabeledMomentaryButton(CRect(0, 0, 80, 30), &listener, 36, strip, font, "A"));
    // Cleaned first, so that the flag found afterwards comes from setLabel.
    button->setDirty(false);
    button->setLabel("ABC");
    EXPECT_TRUE(button->isDirty());
    PictureRecorder context;
    button->draw(&context);
    EXPECT_EQ(context.pictures.size(), 4u); // the picture and three glyphs

    // The label keeps kLabelSize - 1 characters, one place being left for the terminating zero.
    // With the picture below them, that makes kLabelSize drawings.
    button->setLabel(std::string(200, 'B').c_str());
    PictureRecorder cut;
    button->draw(&cut);
    EXPECT_EQ(cut.pictures.size(), 1u + CQMLabeledMomentaryButton::kLabelSize - 1);
    // A null label counts as an empty one: only the picture is left.
    button->setLabel(nullptr);
    PictureRecorder none;
    button->draw(&none);
    EXPECT_EQ(none.pictures.size(), 1u);
}

TEST_F(Buttons, LabelledButtonsWithoutAFontOrAPicture)
{
    // Without a font the picture is still drawn; without a picture, as below, the two glyphs are.
    auto* noFont =
        add(new CQMLabeledMovieButton(CRect(0, 0, 80, 30), &listener, 13, strip, nullptr, "AB"));
    EXPECT_EQ(picture(noFont), "0,0");
    auto* noPicture =
        add(new CQMLabeledMovieButton(CRect(0, 0, 80, 30), &listener, 13, nullptr, font, "AB"));
    PictureRecorder context;
    noPicture->draw(&context);
    EXPECT_EQ(context.pictures.size(), 2u); // the caption still
    // A copy is the plain button.
    CBaseObject* copy = noPicture->newCopy();
    // With neither caption nor picture, the plain copy has nothing to draw.
    PictureRecorder copied;
    static_cast<CView*>(copy)->draw(&copied);
    EXPECT_TRUE(copied.pictures.empty());
    copy->forget();
}

TEST_F(Buttons, MovieToggleChoosesFromFourPictures)
{
    class Toggle : public CMovieToggle
    {
      public:
        using CMovieToggle::CMovieToggle;
        // The state has no public setter among those used here, so the local subclass opens the
        // member to the test.
        void setButtonState(float state) { buttonState = state; }
    };
    // The offset given is not used for the picture.
    auto* toggle = add(new Toggle(CRect(0, 0, 30, 10), &listener, 40, 10, strip, CPoint(3, 4)));
    struct Case
    {
        float state;
        float value;
        const char* picture;
    };
    // The strip is read as four pictures 10 high. The state picks the pair and the value the
    // picture within it: state 1 and value 1 give 20 + 10 = 30. A value of 0.2 already counts as
    // on.
    constexpr Case cases[] = {{0.f, 0.f, "0,0"},
                              {0.f, 1.f, "0,10"},
                              {1.f, 0.f, "0,20"},
                              {1.f, 1.f, "0,30"},
                              {0.f, 0.2f, "0,10"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.value);
        toggle->setButtonState(c.state);
        toggle->setValue(c.value);
        EXPECT_EQ(picture(toggle), c.picture);
    }
    // Only has to return; nothing is checked afterwards.
    toggle->extraHook();
}
