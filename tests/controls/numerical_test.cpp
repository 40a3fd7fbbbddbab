// The numeric display: the texts it draws (the controller's, its own frequency and note
// texts), where each glyph lands, the formats it builds, how a drag moves its value and
// what reaches the host, and texts and values beyond what its buffers hold.
#include "support.h"

#include "controls/CQMNumerical.h"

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
    // The this-> is needed: the base class depends on the template parameter, so a bare dragStep
    // would not be looked up there. The same holds for the three accessors below.
    float step() const { return this->dragStep; }
    CCoord x() const { return this->textX; }
    CCoord y() const { return this->textY; }
    // The count the display keeps, which is not always the one given: with decimals it includes a
    // place for the point, so 5 digits and 2 decimals give 6.
    int32 positions() const { return this->digits; }
};
using Numerical = Open<CQMNumerical>;
using Frequency = Open<CQMFrequencyNumerical>;
using MidiNote = Open<CQMMIDINoteNumerical>;

// A controller whose display text for one id runs far past any display.
class LongTextController : public ObservedController
{
  public:
    static constexpr Vst::ParamID kLongId = 40;
    // Only kLongId gets the long text; other ids go on to the base controller, so the rest of the
    // editor sees its usual texts.
    Steinberg::tresult PLUGIN_API getParamStringByValue(Vst::ParamID id, Vst::ParamValue value,
                                                        Vst::String128 out) override
    {
        if (id != kLongId)
            return ObservedController::getParamStringByValue(id, value, out);
        // Repeating digits make the cut visible: a text cut after 19 characters ends in 8. The 127
        // characters and the terminator fill the String128 exactly.
        for (int i = 0; i < 127; ++i)
            out[i] = static_cast<Steinberg::char16>('0' + i % 10);
        out[127] = 0;
        return Steinberg::kResultOk;
    }
};

// The helpers put displays where the tests expect them, with the left edge at x 44 and the bottom
// at y 288. Mouse positions and glyph rectangles in the tests are worked out from those two
// numbers.
class NumericDisplay : public ValueDisplayTest
{
  protected:
    // The new display belongs to the frame. Tests that add one per case remove it again, since the
    // next one takes the same place and presses must reach that one.
    Numerical* addNumerical(int32 tag, int32 digits, int32 decimals, float min, float max)
    {
        return addAtFirstRow<Numerical>(tag, digits, decimals, min, max);
    }
    // Draws into a recorder rather than onto a surface and returns one entry per glyph, giving its
    // target rectangle and its origin in the font picture.
    std::vector<std::string> drawn(CView* view)
    {
        PictureRecorder context;
        view->draw(&context);
        return glyphsDrawn(context);
    }
    // The draw has to come first: it is what fetches the controller's text into the display's
    // buffer, which getText then reads. The result is a copy, so it stays valid when the display
    // changes or goes.
    std::string shown(CQMNumerical* display)
    {
        PictureRecorder context;
        display->draw(&context);
        return display->getText();
    }
};

} // namespace

// The longest format here, "%-019.19f", is exactly nine characters. Bounding width and precision
// to two figures keeps even the largest counts within that.
TEST_F(NumericDisplay, BuildsItsFormatWithinNineCharacters)
{
    struct Case
    {
        int32 digits, decimals, align;
        bool zeroPad;
        const char* format;
        int32 positions;
    };
    // Alignment 0 adds the minus flag, zero padding adds the 0, and the width includes the point
    // when there are decimals: 5 digits and 2 decimals give width 6. Negative counts become width
    // 0 in the format, while the kept count stays as given; adding the point's place to INT32_MAX
    // leaves it there instead of overflowing.
    const Case cases[] = {
        {5, 0, 0, false, "%-5d", 5},
        {5, 2, 2, true, "%06.2f", 6},
        {3, 1, 1, false, "%4.1f", 4},
        {4, 0, 2, true, "%04d", 4},
        // Counts no text could show are bounded to the text's 19 characters.
        {INT32_MAX, INT32_MAX, 0, true, "%-019.19f", INT32_MAX},
        {1000, 0, 2, false, "%19d", 1000},
        {-5, -3, 2, false, "%0d", -5},
        {INT32_MIN, 2, 0, false, "%-0.2f", INT32_MIN + 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        Numerical display(CRect(0, 0, 100, 32), nullptr, 1, font, c.digits, c.decimals, nullptr,
                          c.align, c.zeroPad);
        EXPECT_STREQ(display.getFormat(), c.format);
        EXPECT_EQ(display.positions(), c.positions);
        // Null was passed for the units, and it reads back as an empty text.
        EXPECT_STREQ(display.getUnits(), "");
        EXPECT_STREQ(display.getText(), "");
    }
}

TEST_F(NumericDisplay, PlacesItsTextByAlignmentAboveTheBottom)
{
    const CRect size(44, 256, 284, 288);
    struct Case
    {
        // The x is the anchor of the text, not the place of its first glyph: the left edge for 0,
        // the middle (44 + 284) / 2 = 164 for 1, the right edge for 2. An unknown alignment such
        // as 7 counts as left.
        int32 align;
        CCoord x;
    } cases[] = {{0, 44}, {1, 164}, {2, 284}, {7, 44}};
    for (const auto& c : cases)
    {
        Numerical display(size, nullptr, 1, font, 3, 0, "Hz", c.align, false);
        EXPECT_EQ(display.x(), c.x) << c.align;
        EXPECT_EQ(display.y(), 268); // 288 less the font's 20
    }
}

// The capacities are 12 characters for the units, 19 for the text and 9 for the format. Longer
// input is cut without an error, and null empties the buffer.
TEST_F(NumericDisplay, SettersCutToTheirCapacities)
{
    Numerical display(CRect(0, 0, 100, 32), nullptr, 1, font, 3, 0, "a units text, too long", 0,
                      false);
    EXPECT_STREQ(display.getUnits(), "a units text");
    const std::string longText(200, '7');
    // Cleared first so that the isDirty check below can only be satisfied by setText.
    display.setDirty(false);
    display.setText(longText.c_str());
    EXPECT_EQ(std::string(display.getText()), std::string(19, '7'));
    EXPECT_TRUE(display.isDirty());
    // Source and target overlap here, so the copy must cope with that. Skipping 3 of the 19
    // characters leaves 16.
    display.setText(display.getText() + 3); // from inside its own text
    EXPECT_EQ(std::string(display.getText()), std::string(16, '7'));
    display.setUnits("0123456789abcdef");
    EXPECT_STREQ(display.getUnits(), "0123456789ab");
    display.setFormat("%-0123456789.5f");
    EXPECT_STREQ(display.getFormat(), "%-0123456");
    display.setText(nullptr);
    display.setUnits(nullptr);
    display.setFormat(nullptr);
    EXPECT_STREQ(display.getText(), "");
    EXPECT_STREQ(display.getUnits(), "");
    EXPECT_STREQ(display.getFormat(), "");
}

TEST_F(NumericDisplay, DrawsTheControllersTextForItsTag)
{
    struct Case
    {
        Vst::ParamID id;
        double normalized;
        const char* text;
    };
    // The display's own range of 0 to 1 plays no part, because the text is made from the
    // parameter. An LFO amount of 0.25 on a scale from -100 to 100 reads -050. A NaN gives the
    // text of the lowest value and infinity that of the highest.
    const Case cases[] = {
        {Vst::kFrequency1Id, 0.5, "2.00k"},      {Vst::kFrequency1Id, 0.0, "20.0"},
        {Vst::kResonance1Id, 1.0, "100"},        {Vst::kResonance1Id, 0.5, "050"},
        {Vst::kLfoAmount1Id, 0.25, "-050"},      {Vst::kLfoRateId, 0.0, "0.01"},
        {Vst::kLfoRateId, 0.5, "50.0"},          {Vst::kLfoPhaseId, 1.0, "360"},
        {Vst::kType1Id, 1.0, "-bypassed-"},      {Vst::kFrequency1Id, NAN, "20.0"},
        {Vst::kFrequency1Id, INFINITY, "20.0k"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        auto* display = addNumerical(int32(c.id), 5, 0, 0.f, 1.f);
        setup.controller->setParamNormalized(c.id, c.normalized);
        EXPECT_EQ(shown(display), c.text);
        // Drawing clears the dirty flag; without that the view would keep asking to be redrawn.
        EXPECT_FALSE(display->isDirty());
        frame()->removeView(display);
    }
    // While LFO Sync is on the rate shows note values.
    auto* rate = addNumerical(Vst::kLfoRateId, 5, 0, 0.f, 1.f);
    // The same rate parameter now reads as a note value, padded with spaces to five characters.
    setup.controller->setParamNormalized(Vst::kLfoSyncId, 1.0);
    setup.controller->setParamNormalized(Vst::kLfoRateId, 0.45);
    EXPECT_EQ(shown(rate), "1/4  ");
}

TEST_F(NumericDisplay, GlyphsStartAtTheLeftEdgeWithTheFontsOwnAlpha)
{
    auto* display = addNumerical(Vst::kFrequency1Id, 5, 0, 20.f, 20000.f);
    setup.controller->setParamNormalized(Vst::kFrequency1Id, 0.5);
    // 128 of 255 is 0.50196, the alpha expected with each picture below. The draw must pass the
    // font's alpha on and leave it as it was.
    font->setAlpha(128);
    PictureRecorder context;
    // The pen stands at 44, 54, 58, 68 and 78: a digit moves it by 10, the point by 4. Digits are
    // drawn from one pixel before the pen, the point at the pen, so the rectangles begin at 43,
    // 54, 57, 67 and 77.
    display->draw(&context);
    // "2.00k" from x 44 with its top at 268: digits start one pixel left of the pen and
    // measure 10, the point 4.
    EXPECT_EQ(glyphsDrawn(context),
              (std::vector<std::string>{"43,268,52,288 from 20,0", "54,268,58,288 from 100,0",
                                        "57,268,66,288 from 0,0", "67,268,76,288 from 0,0",
                                        "77,268,86,288 from 110,0"}));
    for (const auto& p : context.pictures)
        EXPECT_EQ(p.alpha, 0.50196081f);
    EXPECT_EQ(font->getAlpha(), 128);
}

TEST_F(NumericDisplay, TextsBeyondTheBufferAreCut)
{
    // This test needs its own controller and editor, because a display finds its controller
    // through the frame it sits in.
    LongTextController* controller = new LongTextController;
    controller->initialize(&setup.defaultHost);
    auto* editor = new TestEditor(controller);
    editor->open(nullptr);
    auto* display = new Numerical(CRect(0, 0, 240, 32), nullptr, int32(LongTextController::kLongId),
                                  font, 5, 0, "", 0, false);
    editor->getFrame()->addView(display);
    EXPECT_EQ(shown(display), "0123456789012345678");
    // The display goes with the editor's frame, so it must not be used after this. The editor is
    // closed and released before its controller is terminated.
    editor->close();
    editor->release();
    controller->terminate();
    controller->release();
}

TEST_F(NumericDisplay, WithoutATextFromAControllerKeepsItsOwn)
{
    // Not in a frame: no controller.
    Numerical loose(CRect(0, 0, 240, 32), nullptr, 1, font, 3, 0, "", 0, false);
    loose.setText("12");
    EXPECT_EQ(shown(&loose), "12");
    // Without a controller there is nothing to convert the value, and the plain value is 0.
    EXPECT_EQ(loose.getPlainValue(), 0.f);
    // A tag that is no parameter: the controller gives no text.
    auto* unknown = addNumerical(99, 3, 0, 0.f, 1.f);
    unknown->setText("34");
    EXPECT_EQ(shown(unknown), "34");
}

TEST_F(NumericDisplay, PlainValueComesThroughTheController)
{
    auto* display = addNumerical(Vst::kFrequency1Id, 5, 0, 20.f, 20000.f);
    setup.controller->setParamNormalized(Vst::kFrequency1Id, 0.5);
    // The frequency scale is not linear: half way between 20 and 20000 lies 2000, not 10010. Its
    // result is compared with a tolerance, while the linear resonance below comes out exactly.
    EXPECT_NEAR(display->getPlainValue(), 2000.f, 0.5f);
    auto* resonance = addNumerical(Vst::kResonance1Id, 3, 0, 0.f, 100.f);
    setup.controller->setParamNormalized(Vst::kResonance1Id, 0.25);
    EXPECT_EQ(resonance->getPlainValue(), 25.f);
}

// A press at (50, 270), one move by (dx, dy), a release: 1 % of the range 0 to 50 per pixel.
TEST_F(NumericDisplay, DragMovesByWholePixelsRightAndUp)
{
    struct Case
    {
        CCoord dx, dy;
        float change;
    };
    // The larger of the two movements counts and they are not added: (3, -3) is 3 pixels, and (4,
    // 1) is 4. Fractions go down to the lower whole pixel, so 1.5 moves by 1 but -1.5 by -2, and
    // 0.5 not at all.
    const Case cases[] = {{5, 0, 2.5f},    {0, -5, 2.5f},  {0, 5, -2.5f},
                          {3, -3, 1.5f},   {-3, 3, -1.5f}, {1.5, 0, 0.5f},
                          {-1.5, 0, -1.f}, {4, 1, 2.f},    {0.5, 0, 0.f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        auto* display = addNumerical(Vst::kResonance1Id, 3, 0, 0.f, 50.f);
        // The middle of the range, so that no case runs into either end.
        display->setValue(25.f);
        hostLog().clear();
        EXPECT_EQ(mouseDown(frame(), 50, 270), kMouseEventHandled);
        EXPECT_EQ(display->step(), 0.5f);
        mouseMoved(frame(), 50 + c.dx, 270 + c.dy);
        mouseUp(frame(), 50 + c.dx, 270 + c.dy);
        EXPECT_EQ(display->getValue(), 25.f + c.change);
        std::vector<std::string> expected = {"begin 1", "perform 1", "end 1"};
        // A drag that changes nothing still opens and closes its edit, but sends no value in
        // between.
        if (c.change == 0.f)
            expected = {"begin 1", "end 1"};
        EXPECT_EQ(hostLog(), expected);
        frame()->removeView(display);
    }
}

TEST_F(NumericDisplay, PressOnTheDecimalsGivesFineSteps)
{
    // 4 digits and 2 decimals given: "12.50" in five positions. Glyph edges: 1 0..9,
    // 2 9..18, . 18..22, 5 22..31, 0 31..40.
    struct Case
    {
        CCoord at;
        // From the left edge of the point onwards a pixel is worth a tenth of the usual step, 0.05
        // instead of 0.5. A press to the right of the whole text counts as on the decimals too.
        float step;
    } cases[] = {{3, 0.5f}, {12, 0.5f}, {20, 0.05f}, {25, 0.05f}, {39, 0.05f}, {100, 0.05f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.at);
        auto* display = addNumerical(Vst::kResonance1Id, 4, 2, 0.f, 50.f);
        // The press measures the text as it stands, and nothing is drawn before it, so the text
        // has to be set by hand.
        display->setText("12.50");
        display->setValue(10.f);
        mouseDown(frame(), 44 + c.at, 270);
        EXPECT_EQ(display->step(), c.step);
        mouseMoved(frame(), 44 + c.at + 5, 270);
        mouseUp(frame(), 44 + c.at + 5, 270);
        // Five pixels give 12.5 with the coarse step and 10.25 with the fine one, which float
        // cannot hold exactly step by step.
        EXPECT_FLOAT_EQ(display->getValue(), 10.f + 5 * c.step);
        frame()->removeView(display);
    }
}

// The pixel a drag measures from advances only when the value changes. The move to 75 changes
// nothing, so the way back is measured from 60: 2 pixels left give 50 - 1 = 49 at once, without
// first undoing the overshoot.
TEST_F(NumericDisplay, DragStopsAtTheRangeAndComesBackFromTheLastChange)
{
    auto* display = addNumerical(Vst::kResonance1Id, 3, 0, 0.f, 50.f);
    display->setValue(48.f);
    mouseDown(frame(), 50, 270);
    mouseMoved(frame(), 60, 270); // 53, held at 50
    mouseMoved(frame(), 75, 270); // further right: nothing
    mouseMoved(frame(), 58, 270); // 2 px left of the last change
    mouseUp(frame(), 58, 270);
    EXPECT_EQ(display->getValue(), 49.f);
    EXPECT_EQ(hostLog(), (std::vector<std::string>{"begin 1", "perform 1", "perform 1", "end 1"}));
    // The quotient is taken in float and then widened, as the display does it; dividing doubles
    // would differ in the last places.
    EXPECT_EQ(setup.handler.values, (std::vector<double>{1.0, double(49.f / 50.f)}));
}

TEST_F(NumericDisplay, ADragStartsFromAValueSetSinceTheLastOne)
{
    // The editor sets the value when the host moves the parameter; no redraw in between.
    auto* display = addNumerical(Vst::kResonance1Id, 3, 0, 0.f, 50.f);
    display->setValue(10.f);
    mouseDown(frame(), 50, 270);
    mouseMoved(frame(), 54, 270);
    mouseUp(frame(), 54, 270);
    // The first drag ended at 12. The second must begin from 30 and reach 31; a start value
    // remembered from the first would give 13.
    display->setValue(30.f);
    mouseDown(frame(), 50, 270);
    mouseMoved(frame(), 52, 270);
    mouseUp(frame(), 52, 270);
    EXPECT_EQ(display->getValue(), 31.f);
}

TEST_F(NumericDisplay, ANewModifierStateMeasuresAfresh)
{
    auto* display = addNumerical(Vst::kResonance1Id, 3, 0, 0.f, 50.f);
    display->setValue(10.f);
    mouseDown(frame(), 50, 270);
    mouseMoved(frame(), 54, 270);                    // +2
    // A change in the modifier keys makes this position the new starting point, so the 2 pixels
    // from 54 are dropped and the value stays at 12.
    mouseMoved(frame(), 56, 270, kLButton | kShift); // re-based here: no change
    EXPECT_EQ(display->getValue(), 12.f);
    mouseMoved(frame(), 60, 270, kLButton | kShift); // +2 from 56
    mouseUp(frame(), 60, 270, kLButton | kShift);
    EXPECT_EQ(display->getValue(), 14.f);
    // The listener hears of a modified press first; the display's own is a plain drag.
    mouseDown(frame(), 50, 270, kLButton | kControl);
    mouseMoved(frame(), 52, 270, kLButton | kControl);
    mouseUp(frame(), 52, 270, kLButton | kControl);
    // Control is held from the press on, so there is no new start in mid-drag: 2 pixels add 1 to
    // the 14.
    EXPECT_EQ(display->getValue(), 15.f);
}

TEST_F(NumericDisplay, OtherButtonsBeginNoEdit)
{
    auto* display = addNumerical(Vst::kResonance1Id, 3, 0, 0.f, 50.f);
    display->setValue(10.f);
    // The display is called directly here, not through the frame. Moves are reported as handled
    // even without an edit, yet they change no value and tell the host nothing.
    for (int32 buttons : {int32(kRButton), int32(kMButton), 0})
    {
        CPoint where(6, 14);
        EXPECT_EQ(display->onMouseDown(where, buttons), kMouseEventNotHandled);
        CPoint moved(30, 14);
        EXPECT_EQ(display->onMouseMoved(moved, buttons), kMouseEventHandled);
    }
    EXPECT_EQ(display->getValue(), 10.f);
    EXPECT_TRUE(hostLog().empty());
}

TEST_F(NumericDisplay, ADragFromAValueThatIsNoNumberStartsAtTheMinimum)
{
    // The minimum is 10 rather than 0 so that a start at the minimum can be told from a start at
    // zero: 10 + 4 * 0.5 = 12, which is 2 / 50 of the range.
    auto* display = addNumerical(Vst::kResonance1Id, 3, 0, 10.f, 60.f);
    display->setValue(NAN); // as a host may send it
    mouseDown(frame(), 50, 270);
    mouseMoved(frame(), 54, 270);
    mouseUp(frame(), 54, 270);
    EXPECT_EQ(display->getValue(), 12.f);
    // The NaN must not reach the host in any step of the drag, not just in the last one.
    for (double v : setup.handler.values)
        EXPECT_FALSE(std::isnan(v));
    EXPECT_EQ(setup.handler.values.back(), double(2.f / 50.f));
}

TEST_F(NumericDisplay, FrequencyTextsFollowTheValue)
{
    struct Case
    {
        bool zeroPad;
        float value;
        const char* format;
        const char* text;
    };
    // Below 1000 the text has no decimals; from there it is in thousands, with two decimals here
    // and one from 10000 up. The value is tested before rounding, so 999.6 prints as 1000 without
    // a k. Left-aligned numbers are padded before the k is added, which is why 1.23 and k have a
    // space between them.
    const Case cases[] = {
        {true, 440.f, "%05.f", "00440"},
        {true, 1234.5f, "%05.2f", "01.23k"},
        {true, 12345.f, "%05.1f", "012.3k"},
        {false, 440.f, "%-5.f", "440  "},
        {false, 1234.5f, "%-5.2f", "1.23 k"},
        {false, 12345.f, "%-5.1f", "12.3 k"},
        {false, 999.6f, "%-5.f", "1000 "},
        {true, -5.f, "%05.f", "-0005"},
        // From a host: clamped to the range, or, not being a number, printed as one below 1000.
        {true, INFINITY, "%05.1f", "100.0k"},
        {true, -INFINITY, "%05.f", "-1000000"},
        {false, NAN, "%-5.f", "nan  "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Frequency display(CRect(0, 0, 240, 32), nullptr, 0, font, 4, 2, nullptr, 0, c.zeroPad);
        // The range comes before the value, since the value is held to the range in force. These
        // limits let both the negative cases and the infinities through to a printable number.
        display.setMin(-1e6f);
        display.setMax(1e5f);
        display.setValue(c.value);
        EXPECT_STREQ(display.getFormat(), c.format);
        EXPECT_EQ(shown(&display), c.text);
    }
}

TEST_F(NumericDisplay, FrequencyFormatMatchesTheValueFromConstructionAndInCopies)
{
    // Before any setValue the value is the control's start, 0: whole hertz, in a format
    // for a double (never the integer one a plain display builds without decimals).
    struct Case
    {
        int32 digits, decimals;
        bool zeroPad;
        const char* format;
        const char* text;
    };
    // One decimal still widens the number by the point's place, giving width 5 for 4 digits,
    // although a value below 1000 prints no point.
    const Case cases[] = {
        {4, 0, false, "%-4.f", "0   "},
        {4, 0, true, "%04.f", "0000"},
        {4, 1, true, "%05.f", "00000"},
        {5, 2, false, "%-6.f", "0     "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        Frequency display(CRect(0, 0, 240, 32), nullptr, 0, font, c.digits, c.decimals, nullptr, 0,
                          c.zeroPad);
        EXPECT_STREQ(display.getFormat(), c.format);
        EXPECT_EQ(shown(&display), c.text);
        auto* copy = static_cast<CQMNumerical*>(display.newCopy());
        EXPECT_STREQ(copy->getFormat(), c.format);
        EXPECT_EQ(shown(copy), c.text);
        copy->forget();
    }

    // A copy of a display at 2600 Hz shows it as its original does, before any setValue.
    Frequency original(CRect(0, 0, 240, 32), nullptr, 0, font, 3, 0, "Hz", 0, true);
    original.setMax(20000.f);
    original.setValue(2600.f);
    // With no decimals 2.6 thousand rounds to 3, padded to 003, and the k comes before the units.
    EXPECT_EQ(shown(&original), "003kHz");
    auto* copy = static_cast<CQMNumerical*>(original.newCopy());
    EXPECT_EQ(shown(copy), "003kHz");
    copy->forget();
}

TEST_F(NumericDisplay, FrequencyTextWithUnitsStaysWithinTheBuffer)
{
    Frequency display(CRect(0, 0, 240, 32), nullptr, 0, font, 4, 2, " Hz", 0, false);
    display.setMax(2e4f);
    display.setValue(440.f);
    // The number is padded to "440  " and the units bring a space of their own, hence three
    // spaces.
    EXPECT_EQ(shown(&display), "440   Hz");
    // The widest numbers: the value range and the counts as far as they go.
    Frequency wide(CRect(0, 0, 240, 32), nullptr, 0, font, INT32_MAX - 1, INT32_MAX, "", 2, true);
    wide.setUnits("0123456789ab");
    wide.setMax(3e38f);
    wide.setMin(-3e38f);
    // The largest values have 39 digits before the point, and the units would add 12 characters
    // more; the text is still cut at 19. The order matters: 0 comes last because the format
    // checked after the loop belongs to the last value.
    for (float v : {3e38f, -3e38f, 1e3f, 0.f})
    {
        wide.setValue(v);
        EXPECT_EQ(std::string(shown(&wide)).size(), 19u);
    }
    EXPECT_STREQ(wide.getFormat(), "%019.f"); // 0 is below 1000
}

TEST_F(NumericDisplay, FrequencyDrawsItsOwnTextNotTheControllers)
{
    auto* display = add<Frequency>(CRect(44, 256, 284, 288), &listener, int32(Vst::kFrequency1Id),
                                   font, 3, 1, "", 0, true);
    display->setMax(20000.f);
    display->setValue(2500.f);
    // The controller's text for this would be 20.0, so a display that asked for it would show the
    // wrong glyphs.
    setup.controller->setParamNormalized(Vst::kFrequency1Id, 0.0);
    EXPECT_EQ(drawn(display),
              (std::vector<std::string>{"43,268,52,288 from 0,0", "53,268,62,288 from 20,0",
                                        "64,268,68,288 from 100,0", "67,268,76,288 from 50,0",
                                        "77,268,86,288 from 110,0"}));
    EXPECT_STREQ(display->getText(), "02.5k");
}

TEST_F(NumericDisplay, NoteNamesStayInsideTheTable)
{
    struct Case
    {
        float note;
        const char* text;
    };
    // Note 60 is C of octave 60 / 12 - 2 = 3. Fractions are dropped towards zero, so -0.5 is still
    // note 0, but octaves go down below zero: -1 is B of the octave beneath. Values too big for an
    // integer stop at its limits: 2147483647 leaves 7, a G, when divided by 12.
    const Case cases[] = {{60.f, "C3"},  {61.f, "C#3"},         {0.f, "C-2"},
                          {127.f, "G8"}, {11.9f, "B-2"},        {-0.5f, "C-2"},
                          {-1.f, "B-3"}, {-12.f, "C-3"},        {-13.f, "B-4"},
                          {NAN, ""},     {1e30f, "G178956968"}, {-1e30f, "E-178956973"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        MidiNote display(CRect(0, 0, 100, 32), nullptr, 1, font, 0);
        display.setMax(127.f);
        display.setValue(c.note);
        // Read without a draw, since setValue already builds the note's text. It is not held to
        // the range either: 1e30 passes a maximum of 127.
        EXPECT_STREQ(display.getText(), c.text);
    }
}

TEST_F(NumericDisplay, NoteDragMovesFourTenthsOfAPercentWithoutFineSteps)
{
    auto* display = add<MidiNote>(CRect(44, 256, 284, 288), &listener, 1, font, 0);
    display->setMax(127.f);
    display->setValue(60.f);
    display->setText("C3");
    mouseDown(frame(), 100, 270); // right of the text: no fine steps for notes
    // 0.4 percent of 127 is 0.508, so the 10 pixels below add 5.08.
    EXPECT_FLOAT_EQ(display->step(), 0.508f);
    mouseMoved(frame(), 110, 270);
    mouseUp(frame(), 110, 270);
    EXPECT_FLOAT_EQ(display->getValue(), 65.08f);
    EXPECT_EQ(hostLog(), (std::vector<std::string>{"begin 1", "perform 1", "end 1"}));
}

TEST_F(NumericDisplay, NamesAndCopies)
{
    Numerical numerical(CRect(0, 0, 100, 32), nullptr, 7, font, 4, 2, "ms", 2, true);
    Frequency frequency(CRect(0, 0, 100, 32), nullptr, 7, font, 4, 2, "Hz", 0, true);
    MidiNote note(CRect(0, 0, 100, 32), nullptr, 7, font, 0);
    for (const char* name : {"CQMNumerical", "CControl", "CView", "CBaseObject"})
    {
        EXPECT_TRUE(numerical.isTypeOf(name));
        EXPECT_TRUE(frequency.isTypeOf(name));
        EXPECT_TRUE(note.isTypeOf(name));
    }
    EXPECT_TRUE(frequency.isTypeOf("CQMFrequencyNumerical"));
    EXPECT_FALSE(numerical.isTypeOf("CQMFrequencyNumerical"));
    EXPECT_FALSE(note.isTypeOf("CQMMIDINoteNumerical"));

    numerical.setText("1234");
    numerical.setMax(10.f);
    numerical.setValue(3.f);
    auto* copy = static_cast<CQMNumerical*>(numerical.newCopy());
    // The text is not carried over to the copy; format, units, value and range are.
    EXPECT_STREQ(copy->getText(), "");
    EXPECT_STREQ(copy->getFormat(), "%05.2f");
    EXPECT_STREQ(copy->getUnits(), "ms");
    EXPECT_EQ(copy->getValue(), 3.f);
    EXPECT_EQ(copy->getMax(), 10.f);
    copy->forget();

    frequency.setMax(20000.f);
    frequency.setValue(12345.f);
    auto* frequencyCopy = frequency.newCopy();
    EXPECT_TRUE(frequencyCopy->isTypeOf("CQMFrequencyNumerical"));
    // The format of the value it was copied with.
    EXPECT_STREQ(static_cast<CQMNumerical*>(frequencyCopy)->getFormat(), "%05.1f");
    frequencyCopy->forget();

    auto* noteCopy = note.newCopy();
    // dynamic_cast is used because isTypeOf does not know the note display by its own name. The
    // copy of a note display is a plain CQMNumerical.
    EXPECT_EQ(dynamic_cast<CQMMIDINoteNumerical*>(noteCopy), nullptr);
    EXPECT_NE(dynamic_cast<CQMNumerical*>(noteCopy), nullptr);
    noteCopy->forget();
}

TEST_F(NumericDisplay, PixelsOfTheDrawnText)
{
    auto* display = addNumerical(Vst::kFrequency1Id, 5, 0, 20.f, 20000.f);
    setup.controller->setParamNormalized(Vst::kFrequency1Id, 0.5);
    Canvas canvas(300, 300);
    {
        // The inner scope flushes and ends the context before any pixel is read from the surface.
        CCairoDrawContext context(canvas.surface);
        frame()->drawRect(&context, CRect(0, 0, 300, 300));
        context.flush();
    }
    keepRender(canvas, "numerical_frequency");
    EXPECT_EQ(canvas.pixel(44, 268), kValueCellColor); // the "2" from 43, clipped to the view at 44
    // The last column and row of the "2", which covers x 43 to 52 and y 268 to 288 with the far
    // edges excluded.
    EXPECT_EQ(canvas.pixel(51, 287), kValueCellColor);
    EXPECT_EQ(canvas.pixel(54, 268), kValueCellColor); // the point
    EXPECT_EQ(canvas.pixel(85, 287), kValueCellColor); // the "k" ends at 86
    EXPECT_NE(canvas.pixel(86, 270), kValueCellColor);
    EXPECT_NE(canvas.pixel(60, 267), kValueCellColor); // above the text
    (void)display;
}
