// The digit-drag displays: which digit a press grabs and what it weighs, how many steps a
// drag makes, what reaches the host, the frequency display's weights read from its text,
// the time and delay variants, and displays with no cells to divide.
#include "support.h"

#include "controls/CQMNeuNumerical.h"

#include "plugin/VeltraneIds.h"

#include <climits>
#include <cmath>

using namespace controls_test;

namespace
{

// Shows what the display keeps for a drag.
template <class Display> class Open : public Display
{
  public:
    using Display::Display;
    // The base class depends on the template parameter, so its members are found only through
    // this->.
    float weight() const { return this->digitStep; }
    int32 cell() const { return this->digitIndex; }
    float step() const { return this->dragStep; }
};
using Neu = Open<CQMNeuNumerical>;
using FrequencyControl = Open<CQMNumericalFrequencyControl>;
using LfoControl = Open<CQMNumericalLFOControl>;
using TimeControl = Open<CQMNumericalTimeControl>;
using DelayControl = Open<CQMNumericalDelayControl>;

class DigitDrag : public ValueDisplayTest
{
  protected:
    Neu* addNeu(int32 tag, int32 digits, int32 decimals, float min, float max)
    {
        return addAtFirstRow<Neu>(tag, digits, decimals, min, max);
    }
    // A press at x pixels right of the display's left edge; the weight it grabs.
    template <class Display> float pressAt(Display* display, CCoord x)
    {
        mouseDown(frame(), 44 + x, 270);
        mouseUp(frame(), 44 + x, 270);
        // The grabbed weight outlives the release, so it can be read once the mouse is up and no
        // drag is left running.
        return display->weight();
    }
    // Drawing brings the display's text up to date with the controller, so tests that set a
    // parameter draw before they check the text or press on it. What was painted is thrown away.
    void draw(CView* view)
    {
        PictureRecorder context;
        view->draw(&context);
    }
};

} // namespace

TEST_F(DigitDrag, APressGrabsTheCellUnderTheMouse)
{
    // Digits measure 9, the point 4: "050" is 27 wide, "+050" 36, "12.5" 31 in three cells.
    // The weight is 10 to the power given, in single precision.
    struct Case
    {
        int32 digits, decimals;
        const char* text;
        CCoord at;
        int32 cell;
        int power;
    };
    // The power is digits - decimals - 1 - cell. For "12.5" with 3 digits and 1 decimal, a cell is
    // 31 / 3 = 10.3 pixels wide, so a press at 25 falls in cell 2 and gives 3 - 1 - 1 - 2 = -1,
    // the tenths. Cells divide the width evenly and do not follow the characters. Past the text
    // the count simply goes on: 60 / 9 gives cell 6 and power -4.
    const Case cases[] = {
        {3, 0, "050", 4, 0, 2},   {3, 0, "050", 13, 1, 1},   {3, 0, "050", 22, 2, 0},
        {4, 0, "+050", 2, 0, 3},  {4, 0, "+050", 30, 3, 0},  {3, 1, "12.5", 5, 0, 1},
        {3, 1, "12.5", 15, 1, 0}, {3, 1, "12.5", 25, 2, -1}, {3, 2, "1.25", 25, 2, -2},
        {3, 0, "050", 60, 6, -4}, // right of the text
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.at);
        Neu* display = addNeu(99, c.digits, c.decimals, 0.f, 1000.f);
        display->setText(c.text);
        display->setValue(50.f);
        // The expected weight is computed in float as well, so the two can be compared exactly.
        EXPECT_EQ(pressAt(display, c.at), std::pow(10.f, float(c.power)));
        EXPECT_EQ(display->cell(), c.cell);
        EXPECT_EQ(display->getValue(), 50.f); // the press changes nothing
        // Removing the display also frees it, and keeps it from taking the presses meant for the
        // next case's display at the same place.
        frame()->removeView(display);
    }
}

TEST_F(DigitDrag, WithoutCellsThePressGrabsTheFinestDigit)
{
    struct Case
    {
        int32 digits, decimals;
        const char* text;
        float weight;
    };
    const Case cases[] = {
        {3, 0, "", 1.f},     // no text yet
        {0, 0, "050", 1.f},  // no positions
        {0, 1, "5.0", 0.1f}, // one position, and it is the point's
        {-4, 0, "050", 1.f},
        {3, 1, "", 0.1f},
        // Cells too narrow to tell apart: a weight past any range, clamped at its end.
        {INT32_MAX, 0, "050", INFINITY},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.digits << " digits, " << c.decimals << ", \"" << c.text << "\"");
        Neu* display = addNeu(99, c.digits, c.decimals, 0.f, 100.f);
        display->setText(c.text);
        display->setValue(50.f);
        EXPECT_EQ(pressAt(display, 10), c.weight);
        // A drag then moves by that weight, or not at all.
        mouseDown(frame(), 60, 270);
        // Five pixels make one step, so the value rises by the weight: to 51 or 50.1, or for the
        // infinite weight to the maximum of 100.
        mouseMoved(frame(), 65, 270);
        mouseUp(frame(), 65, 270);
        // Infinity times zero steps would be NaN, which no clamp to the range can be relied on to
        // remove, so this is checked apart from the limits.
        EXPECT_FALSE(std::isnan(display->getValue()));
        EXPECT_GE(display->getValue(), 50.f);
        EXPECT_LE(display->getValue(), 100.f);
        frame()->removeView(display);
    }
    // The LFO display (one position, with the decimal) reads its weights from the text:
    // an empty one gives a tenth.
    auto* lfo = add<LfoControl>(CRect(44, 256, 284, 288), &listener, 99, font);
    lfo->setText("");
    EXPECT_EQ(pressAt(lfo, 10), 0.1f);
}

TEST_F(DigitDrag, StepsPerPixelsOfDrag)
{
    // floor(floor(d) x 0.1 + 0.5) steps for a drag of d pixels.
    struct Case
    {
        CCoord d;
        int steps;
    };
    // The rounding is lopsided: 5 pixels up give 0.5 + 0.5 = 1 step, but 5 down give -0.5 + 0.5 =
    // 0, and the first step down comes at 6. Fractions are floored before that, so 4.9 counts as 4
    // and -5.5 as -6.
    const Case cases[] = {{4, 0},    {5, 1},    {14, 1},  {15, 2},   {24, 2},
                          {25, 3},   {-5, 0},   {-6, -1}, {-15, -1}, {-16, -2},
                          {-25, -2}, {-26, -3}, {4.9, 0}, {-5.5, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.d);
        Neu* display = addNeu(Vst::kResonance1Id, 3, 0, 0.f, 100.f);
        display->setText("050");
        display->setValue(50.f);
        mouseDown(frame(), 44 + 22, 270); // the ones
        mouseMoved(frame(), 44 + 22 + c.d, 270);
        mouseUp(frame(), 44 + 22 + c.d, 270);
        EXPECT_EQ(display->getValue(), 50.f + c.steps);
        // Vertical drags count upward.
        display->setValue(50.f);
        mouseDown(frame(), 44 + 22, 270);
        // y grows downwards on screen, so subtracting d makes a positive d an upward drag. It must
        // give the same number of steps as the horizontal one.
        mouseMoved(frame(), 44 + 22, 270 - c.d);
        mouseUp(frame(), 44 + 22, 270 - c.d);
        EXPECT_EQ(display->getValue(), 50.f + c.steps);
        frame()->removeView(display);
    }
}

// A step moves the drag's starting point on, so the distance is counted afresh from there. Twenty
// moves of one pixel therefore step at 5, 10, 15 and 20, four in all, while a single jump of 20
// pixels would give floor(2.5) = 2.
TEST_F(DigitDrag, ASlowDragStepsEveryFivePixelsUpAndSixDown)
{
    Neu* display = addNeu(Vst::kResonance1Id, 3, 0, 0.f, 100.f);
    display->setText("050");
    display->setValue(50.f);
    mouseDown(frame(), 66, 270);
    for (int x = 1; x <= 20; ++x)
        mouseMoved(frame(), 66 + x, 270);
    mouseUp(frame(), 86, 270);
    EXPECT_EQ(display->getValue(), 54.f);
    // Moves between the steps report nothing: twenty moves lead to four performs inside one begin
    // and end.
    EXPECT_EQ(hostLog(), (std::vector<std::string>{"begin 1", "perform 1", "perform 1", "perform 1",
                                                   "perform 1", "end 1"}));
    const std::vector<double> up = {0.51, 0.52, 0.53, 0.54};
    for (size_t i = 0; i < up.size(); ++i)
        EXPECT_FLOAT_EQ(float(setup.handler.values[i]), float(up[i]));

    display->setValue(50.f);
    // This clears the log but not the recorded values, so the downward half checks the log's
    // length and the display's own value.
    hostLog().clear();
    mouseDown(frame(), 66, 270);
    for (int x = 1; x <= 20; ++x)
        mouseMoved(frame(), 66 - x, 270);
    mouseUp(frame(), 46, 270);
    EXPECT_EQ(display->getValue(), 47.f);
    EXPECT_EQ(hostLog().size(), 5u); // begin, three steps at -6, -12 and -18, end
}

TEST_F(DigitDrag, StepsOfTenthsAddInSinglePrecision)
{
    Neu* display = addNeu(Vst::kResonance1Id, 3, 1, 0.f, 100.f);
    display->setText("12.5");
    display->setValue(12.5f);
    mouseDown(frame(), 44 + 25, 270); // the tenths
    EXPECT_EQ(display->weight(), std::pow(10.f, -1.f));
    mouseMoved(frame(), 44 + 25 + 25, 270); // three steps in one jump
    mouseUp(frame(), 44 + 50, 270);
    // The steps of one move are multiplied by the weight and added at once, 12.5 + 3 x 0.1. Three
    // separate float additions could round differently, and the comparison is exact.
    EXPECT_EQ(display->getValue(), 12.5f + 3.f * 0.1f);
    EXPECT_EQ(display->step(), 0.1f); // a press leaves the drag step alone
}

TEST_F(DigitDrag, ASignedTextsFirstCellReachesTheEndOfTheRange)
{
    // These are the shortest drags that make one step: 5 pixels up, but 6 down.
    for (CCoord dy : {-5.0, 6.0})
    {
        Neu* display = addNeu(Vst::kLfoAmount1Id, 4, 0, -100.f, 100.f);
        // On a range of -100 to 100, 0.75 is the plain value 50. The text has four characters with
        // its sign, and so four cells, the first of which weighs 1000.
        setup.controller->setParamNormalized(Vst::kLfoAmount1Id, 0.75);
        draw(display); // "+050"
        ASSERT_STREQ(display->getText(), "+050");
        display->setValue(50.f);
        hostLog().clear();
        mouseDown(frame(), 46, 270);
        EXPECT_EQ(display->weight(), 1000.f);
        mouseMoved(frame(), 46, 270 + dy);
        mouseUp(frame(), 46, 270 + dy);
        // One step overshoots either way and is clamped: 50 + 1000 to 100, and 50 - 1000 to -100.
        EXPECT_EQ(display->getValue(), dy < 0 ? 100.f : -100.f);
        EXPECT_EQ(hostLog(), (std::vector<std::string>{"begin 3", "perform 3", "end 3"}));
        frame()->removeView(display);
    }
}

TEST_F(DigitDrag, ADefaultValueClickSetsTheDefaultAndStartsNoDrag)
{
    Neu* display = addNeu(Vst::kResonance1Id, 3, 0, 0.f, 100.f);
    display->setDefaultValue(0.f);
    display->setValue(30.f);
    // The return code tells the frame that the click is finished, so the move sent next must not
    // turn into a drag.
    EXPECT_EQ(mouseDown(frame(), 60, 270, kLButton | kControl),
              kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    mouseMoved(frame(), 90, 270, kLButton | kControl);
    EXPECT_EQ(display->getValue(), 0.f);
    // The press's own gesture around the default value's.
    EXPECT_EQ(hostLog(),
              (std::vector<std::string>{"begin 1", "begin 1", "perform 1", "end 1", "end 1"}));
    EXPECT_EQ(setup.handler.values, std::vector<double>{0.0});
    // At the default already: one empty gesture. With a listener that takes modified
    // clicks, the display never sees them.
    hostLog().clear();
    mouseDown(frame(), 60, 270, kLButton | kControl);
    EXPECT_EQ(hostLog(), (std::vector<std::string>{"begin 1", "end 1"}));
    RecordingListener taker;
    taker.takeModifierClicks = true;
    display->setListener(&taker);
    display->setValue(30.f);
    hostLog().clear();
    mouseDown(frame(), 60, 270, kLButton | kControl);
    EXPECT_EQ(display->getValue(), 30.f);
    EXPECT_TRUE(hostLog().empty());
    // The listener is asked before the display opens its gesture, which is why the host's log
    // stays empty.
    EXPECT_EQ(taker.log, std::vector<std::string>{"modifier 1"});
    // The display stays in the frame after this test's locals are gone, so it must not keep a
    // pointer to the local listener.
    display->setListener(&listener);
}

TEST_F(DigitDrag, OtherButtonsBeginNoEdit)
{
    Neu* display = addNeu(Vst::kResonance1Id, 3, 0, 0.f, 100.f);
    display->setText("050");
    display->setValue(50.f);
    for (int32 buttons : {int32(kRButton), int32(kMButton)})
    {
        // The handlers are called directly to see their own return codes. They take the point by
        // reference, so it has to be a named variable.
        CPoint where(22, 14);
        EXPECT_EQ(display->onMouseDown(where, buttons), kMouseEventNotHandled);
        CPoint moved(60, 14);
        // A move is answered as handled even though no press came before it; what matters is that
        // the value and the host's log stay as they were.
        EXPECT_EQ(display->onMouseMoved(moved, buttons), kMouseEventHandled);
    }
    EXPECT_EQ(display->getValue(), 50.f);
    EXPECT_TRUE(hostLog().empty());
}

TEST_F(DigitDrag, FrequencyWeightsComeFromTheTextShown)
{
    // The controller's text of the first filter's frequency at the plain value given; a
    // press on the character at index k, measured from the left edge.
    struct Case
    {
        double plain;
        const char* text;
        int k;
        float weight;
    };
    // The text decides, not the digit counts given to the constructor: "50.0" offers tenths
    // although the display is made with 0 decimals. A trailing k multiplies by 1000, so the 2 of
    // "1.23k" weighs 0.1 x 1000 = 100. A press on the point counts as one on the digit after it.
    const Case cases[] = {
        {440.0, "440", 0, 100.f},     {440.0, "440", 2, 1.f},     {50.0, "50.0", 0, 10.f},
        {50.0, "50.0", 3, 0.1f},      {50.0, "50.0", 2, 0.1f},    {1230.0, "1.23k", 0, 1000.f},
        {1230.0, "1.23k", 2, 100.f},  {1230.0, "1.23k", 3, 10.f}, {12300.0, "12.3k", 0, 10000.f},
        {12300.0, "12.3k", 3, 100.f}, {25.0, "25.0", 1, 1.f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.k);
        auto* display =
            add<FrequencyControl>(CRect(44, 256, 284, 288), &listener, int32(Vst::kFrequency1Id),
                                  font, 3, 0, true, 20.f, 20000.f);
        setup.controller->setParamNormalized(
            Vst::kFrequency1Id,
            setup.controller->plainParamToNormalized(Vst::kFrequency1Id, c.plain));
        draw(display);
        ASSERT_STREQ(display->getText(), c.text);
        const std::string text = c.text;
        // The width of the characters before k, plus 2 pixels, lands inside character k, even on
        // the 4-pixel point. For k = 3 in "1.23k" that is 9 + 4 + 9 + 2 = 24.
        const double x = font->getStringWidth(text.substr(0, size_t(c.k))) + 2;
        EXPECT_EQ(pressAt(display, x), c.weight);
        frame()->removeView(display);
    }
}

TEST_F(DigitDrag, FrequencyStepFromTheGrabbedDigit)
{
    auto* display =
        add<FrequencyControl>(CRect(44, 256, 284, 288), &listener, int32(Vst::kFrequency1Id), font,
                              3, 0, true, 20.f, 20000.f);
    setup.controller->setParamNormalized(
        Vst::kFrequency1Id, setup.controller->plainParamToNormalized(Vst::kFrequency1Id, 1230.0));
    draw(display); // "1.23k"
    display->setValue(1230.f);
    mouseDown(frame(), 44 + 15, 270); // the 2
    // Five pixels up make one step of the grabbed weight, 100, so 1230 becomes 1330.
    mouseMoved(frame(), 44 + 15, 265);
    mouseUp(frame(), 44 + 15, 265);
    EXPECT_EQ(display->getValue(), 1330.f);
    EXPECT_EQ(hostLog(), (std::vector<std::string>{"begin 0", "perform 0", "end 0"}));
    EXPECT_EQ(display->getMin(), 20.f);
    EXPECT_EQ(display->getMax(), 20000.f);
}

TEST_F(DigitDrag, LfoDisplayDragsPlainlyWhileSynced)
{
    auto* lfo = add<LfoControl>(CRect(44, 256, 284, 288), &listener, int32(Vst::kLfoRateId), font);
    EXPECT_EQ(lfo->getMin(), 0.01f);
    EXPECT_EQ(lfo->getMax(), 100.f);
    lfo->setText("50.0");
    lfo->setValue(50.f);
    EXPECT_EQ(pressAt(lfo, 2), 10.f); // free: by the digit
    // The flag is cleared first, so finding it set afterwards proves that the change of sync mode
    // asks for a redraw.
    lfo->setDirty(false);
    lfo->setSync(true);
    EXPECT_TRUE(lfo->isDirty());
    lfo->setText("1/4  ");
    hostLog().clear();
    mouseDown(frame(), 44 + 40, 270); // anywhere: the last free weight
    EXPECT_EQ(lfo->weight(), 10.f);
    mouseMoved(frame(), 44 + 40, 265);
    mouseUp(frame(), 44 + 40, 265);
    // The text is now a note length without usable weights, so the 10 kept from the earlier press
    // applies: one step takes 50 to 60.
    EXPECT_EQ(lfo->getValue(), 60.f);
    EXPECT_EQ(hostLog(), (std::vector<std::string>{"begin 10", "perform 10", "end 10"}));
    EXPECT_EQ(mouseDown(frame(), 50, 270, kRButton), kMouseEventNotHandled);
}

TEST_F(DigitDrag, TimeDisplayCutsItsTextAndStepsLargerAboveNineHundredNinetyNine)
{
    auto* time =
        add<TimeControl>(CRect(44, 256, 284, 288), &listener, int32(Vst::kLfoAmount1Id), font);
    setup.controller->setParamNormalized(Vst::kLfoAmount1Id, 0.75);
    PictureRecorder context;
    time->draw(&context);
    // The controller's text "+050" is cut to its first three characters, and one picture is drawn
    // for each of them.
    EXPECT_STREQ(time->getText(), "+05");
    EXPECT_EQ(context.pictures.size(), 3u);

    frame()->removeView(time);
    // The first display was freed by its removal. The new one carries a tag of no parameter, so
    // its value and text are set by hand.
    time = new TimeControl(CRect(44, 256, 284, 288), &listener, 99, font);
    frame()->addView(time);
    // The maximum is raised first, or the larger values below could be clamped before the press
    // reads them.
    time->setMax(1e6f);
    time->setText("250");
    struct Case
    {
        float value, weight;
    } cases[] = {{999.f, 1.f}, {2500.f, 10.f}, {25000.f, 100.f}, {250000.f, 1000.f}};
    // The text stays "250" throughout, so the change in weight comes from the value alone: the
    // ones digit weighs 1 at 999, 10 at 2500, and ten times more for each further decimal place.
    for (const auto& c : cases)
    {
        time->setValue(c.value);
        EXPECT_EQ(pressAt(time, 22), c.weight) << c.value; // the third cell
    }
}

TEST_F(DigitDrag, DelayDisplayKeepsAValuePerMode)
{
    auto* delay = add<DelayControl>(CRect(44, 256, 284, 288), &listener, 99, font, 1.f, 2000.f);
    delay->setValue(500.f);
    // The switch swaps the range and the value together. The sync value starts at 0, and the 500
    // is put aside until mode 0 returns.
    delay->setSyncMode(1);
    EXPECT_EQ(delay->getMin(), 0.f);
    EXPECT_EQ(delay->getMax(), 15.f);
    EXPECT_EQ(delay->getValue(), 0.f);
    delay->setValue(7.f);
    delay->setSyncMode(0);
    EXPECT_EQ(delay->getMin(), 1.f);
    EXPECT_EQ(delay->getMax(), 2000.f);
    EXPECT_EQ(delay->getValue(), 500.f);
    delay->setSyncMode(1);
    EXPECT_EQ(delay->getValue(), 7.f);
    // In sync mode one unit per step, wherever the press.
    delay->setText("500");
    mouseDown(frame(), 46, 270);
    EXPECT_EQ(delay->weight(), 1.f);
    // Ten pixels make floor(1 + 0.5) = 1 step, so 7 becomes 8. Read by its digits, the press at
    // the left of "500" would have grabbed the hundreds.
    mouseMoved(frame(), 56, 270);
    mouseUp(frame(), 56, 270);
    EXPECT_EQ(delay->getValue(), 8.f);
    // Other modes are stored and drag like sync mode.
    delay->setSyncMode(2);
    EXPECT_EQ(delay->getMax(), 15.f);
    mouseDown(frame(), 46, 270);
    EXPECT_EQ(delay->weight(), 1.f);
    mouseUp(frame(), 46, 270);
}

TEST_F(DigitDrag, WheelStepsByTheIncrement)
{
    Neu* display = addNeu(Vst::kResonance1Id, 3, 0, 0.f, 100.f);
    display->setValue(50.f);
    // A wheel distance of 3 adds 3 x 0.1 in the display's own units, not in fractions of its
    // range; Shift makes it a tenth of that. Each turn is a complete gesture for the host.
    EXPECT_TRUE(display->stepByWheel(CPoint(60, 270), 3.f, 0));
    EXPECT_EQ(display->getValue(), 50.f + 3.f * 0.1f);
    display->setValue(50.f);
    display->setDirty(false);
    EXPECT_TRUE(display->stepByWheel(CPoint(60, 270), 3.f, kShift));
    EXPECT_EQ(display->getValue(), 50.f + 3.f * 0.1f * 0.1f);
    EXPECT_EQ(hostLog(), (std::vector<std::string>{"begin 1", "perform 1", "end 1", "begin 1",
                                                   "perform 1", "end 1"}));
    display->setValue(100.f);
    // setValue may leave the display marked as changed, so the flag is cleared to let the wheel
    // step be judged by itself. With nothing to add at the maximum, not even an empty gesture is
    // sent.
    display->setDirty(false);
    hostLog().clear();
    display->stepByWheel(CPoint(60, 270), 5.f, 0); // at the maximum already
    EXPECT_EQ(display->getValue(), 100.f);
    EXPECT_TRUE(hostLog().empty());
}

TEST_F(DigitDrag, DrawsAtItsOwnOpacityAndLeavesTheFontsAlone)
{
    Neu* display = addNeu(Vst::kResonance1Id, 3, 0, 0.f, 100.f);
    setup.controller->setParamNormalized(Vst::kResonance1Id, 0.5);
    display->setTextAlpha(128);
    EXPECT_FALSE(display->isDirty());
    PictureRecorder context;
    display->draw(&context);
    // The glyphs lie 10 pixels apart in the font's picture, so the 5 is taken from x = 50. On
    // screen they also advance by 10, each 9 wide, starting one pixel left of the display.
    EXPECT_EQ(glyphsDrawn(context),
              (std::vector<std::string>{"43,268,52,288 from 0,0", "53,268,62,288 from 50,0",
                                        "63,268,72,288 from 0,0"}));
    // 128 / 255 = 0.50196081. The opacity goes with each picture drawn, and the font keeps its
    // 255, so other displays sharing it are unaffected.
    for (const auto& p : context.pictures)
        EXPECT_EQ(p.alpha, 0.50196081f);
    EXPECT_EQ(font->getAlpha(), 255);
    EXPECT_FALSE(display->isDirty());
}

TEST_F(DigitDrag, NamesAndCopies)
{
    const CRect size(0, 0, 100, 32);
    Neu neu(size, nullptr, 1, font, 3, 0, "", 0, false);
    FrequencyControl frequency(size, nullptr, 0, font, 3, 0, true, 20.f, 20000.f);
    LfoControl lfo(size, nullptr, 10, font);
    TimeControl time(size, nullptr, 14, font);
    DelayControl delay(size, nullptr, 15, font, 1.f, 2000.f);
    // Each list starts with the object's own class; the check of the copy below relies on that
    // order.
    const std::vector<std::pair<CQMNeuNumerical*, std::vector<const char*>>> names = {
        {&neu, {"CQMNeuNumerical"}},
        {&frequency, {"CQMNumericalFrequencyControl", "CQMNeuNumerical"}},
        {&lfo, {"CQMNumericalLFOControl", "CQMNumericalFrequencyControl", "CQMNeuNumerical"}},
        {&time, {"CQMNumericalTimeControl", "CQMNeuNumerical"}},
        {&delay, {"CQMNumericalDelayControl", "CQMNumericalTimeControl", "CQMNeuNumerical"}},
    };
    for (const auto& entry : names)
    {
        std::vector<const char*> all = entry.second;
        for (const char* base : {"CQMNumerical", "CControl", "CView", "CBaseObject"})
            all.push_back(base);
        for (const char* name : all)
            EXPECT_TRUE(entry.first->isTypeOf(name)) << name;
        CBaseObject* copy = entry.first->newCopy();
        // The copy must be of the most derived class. A class that did not make its own copy would
        // answer to its base's name here but not to this one.
        EXPECT_TRUE(copy->isTypeOf(entry.second.front()));
        auto* copied = static_cast<CQMNumerical*>(copy);
        EXPECT_EQ(copied->getMin(), entry.first->getMin());
        EXPECT_EQ(copied->getMax(), entry.first->getMax());
        copy->forget();
    }
    EXPECT_FALSE(neu.isTypeOf("CQMNumericalFrequencyControl"));
    EXPECT_STREQ(frequency.getFormat(), "%-03.1f");
    EXPECT_STREQ(lfo.getFormat(), "%-01.1f");

    delay.setValue(500.f);
    delay.setSyncMode(1);
    delay.setValue(9.f);
    // Both modes hold a value by now, 500 free and 9 in sync, so the copy must carry the one put
    // aside as well as the one shown.
    auto* delayCopy = static_cast<CQMNumericalDelayControl*>(delay.newCopy());
    delayCopy->setSyncMode(0);
    EXPECT_EQ(delayCopy->getValue(), 500.f);
    delayCopy->setSyncMode(1);
    EXPECT_EQ(delayCopy->getValue(), 9.f);
    delayCopy->forget();
}

TEST_F(DigitDrag, PixelsOfTheEditorsRow)
{
    // The first row of displays as the window places them: frequency, resonance,
    // frequency, resonance, each 240 wide, the later above the earlier.
    setup.controller->setParamNormalized(Vst::kFrequency1Id, 0.5);
    setup.controller->setParamNormalized(Vst::kResonance1Id, 0.5);
    setup.controller->setParamNormalized(Vst::kFrequency2Id, 1.0);
    setup.controller->setParamNormalized(Vst::kResonance2Id, 1.0);
    // The displays overlap, as the first reaches x 284 and the second starts at 155, so the order
    // in which they are added decides which is painted on top.
    add<FrequencyControl>(CRect(44, 256, 284, 288), &listener, int32(Vst::kFrequency1Id), font, 3,
                          0, true, 20.f, 20000.f);
    add<Neu>(CRect(155, 256, 395, 288), &listener, int32(Vst::kResonance1Id), font, 3, 0, "", 0,
             false);
    add<FrequencyControl>(CRect(259, 256, 499, 288), &listener, int32(Vst::kFrequency2Id), font, 3,
                          0, true, 20.f, 20000.f);
    add<Neu>(CRect(370, 256, 610, 288), &listener, int32(Vst::kResonance2Id), font, 3, 0, "", 0,
             false);
    Canvas canvas(500, 300);
    {
        CCairoDrawContext context(canvas.surface);
        frame()->drawRect(&context, CRect(0, 0, 500, 300));
        // Drawing is flushed, and the context then destroyed at the end of the block, before any
        // pixel of the surface is read.
        context.flush();
    }
    keepRender(canvas, "digit_drag_row");
    EXPECT_EQ(canvas.pixel(44, 268), kValueCellColor);  // "2.00k" from 43
    EXPECT_EQ(canvas.pixel(85, 287), kValueCellColor);  // its "k" ends at 86
    EXPECT_EQ(canvas.pixel(155, 268), kValueCellColor); // "050" from 154
    EXPECT_EQ(canvas.pixel(259, 268), kValueCellColor); // "20.0k" from 258
    EXPECT_EQ(canvas.pixel(370, 268), kValueCellColor); // "100" from 369
    // The "050" ends well before x 190, so cells are painted behind the characters and not across
    // the display's full 240 pixels. Otherwise each display would cover part of its left
    // neighbour.
    EXPECT_NE(canvas.pixel(190, 270), kValueCellColor); // right of "050"
}
