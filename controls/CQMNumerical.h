// A display for one number, drawn in a bitmap font, whose value the user drags with the
// mouse. What it draws is not its own value: it asks the edit controller for the display
// text of the parameter whose id is its tag, so the window shows exactly what the host
// shows. Its own value (a CControl value over the range the editor gives it) is what a
// drag changes; every change goes to the listener, which makes it a parameter edit.
//
// A drag measures from an anchor: right and up count positive, the larger axis wins and a
// tie counts as vertical; each whole pixel moves dragStep, which a press sets to 1 % of the
// range (a tenth of that on the decimals). The anchor follows the mouse at every change.
//
// The texts have fixed capacities (text 19, units 12, format 9 characters); whatever is
// handed in is cut to them, and the format is built from digit counts bounded to what the
// text can hold, so a formatted number never runs past its buffer.
#pragma once

#include "controls/CGlyphrackResource.h"

#include "vstgui/ccontrol.h"

class CQMNumerical : public VSTGUI::CControl
{
  public:
    static constexpr size_t kTextCapacity = 19;
    static constexpr size_t kUnitsCapacity = 12;
    static constexpr size_t kFormatCapacity = 9;

    // digits counts the character positions of the number; one more is added for the
    // decimal point when decimals > 0. align is 0 left, 1 centred, 2 right. The display keeps
    // a reference to font.
    CQMNumerical(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, VSTGUI::int32 tag,
                 CGlyphrackResource* font, VSTGUI::int32 digits, VSTGUI::int32 decimals,
                 const char* units, VSTGUI::int32 align, bool zeroPad);
    // Takes over the font, the layout, the digits and units; starts with an empty text and
    // no drag.
    CQMNumerical(const CQMNumerical& numerical);
    ~CQMNumerical() override;

    // Draws the parameter's display text; the units are not drawn.
    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where,
                                        const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override;

    // Each copies its string, cut to the field's capacity (null gives an empty string), and
    // marks the display dirty.
    virtual void setUnits(const char* newUnits);
    virtual void setFormat(const char* newFormat);
    virtual void setText(const char* newText);
    virtual void setNumericalFlag(bool flag) { numericalFlag = flag; }
    // The plain value of the parameter whose id is the tag; 0 without a controller.
    virtual float getPlainValue();
    // The value change for a drag from from to to.
    virtual float getDragDelta(VSTGUI::CPoint from, VSTGUI::CPoint to);
    // "%", "-" when left-aligned, "0" when zero-padded, digits, then ".<decimals>f" or "d".
    virtual void buildFormat();

    const char* getText() const { return text; }
    const char* getUnits() const { return units; }
    const char* getFormat() const { return format; }

    CLASS_METHODS(CQMNumerical, CControl)

  protected:
    // Refills text from the controller's display text of the parameter; text stays as it is
    // when no controller gives one. A longer text is cut to the capacity.
    void loadText();
    // A press's start of a drag: the edit begins, the anchor is where, and each pixel moves
    // rangeFraction of the range.
    void startDrag(const VSTGUI::CPoint& where);
    // The first move after a press with other buttons or modifiers than before measures
    // from where it is.
    void rebaseOnNewButtons(const VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons);
    // The clamping and reporting of a drag move to newValue.
    VSTGUI::CMouseEventResult moveTo(const VSTGUI::CPoint& where, float newValue);
    // The value a drag move measures from: the value held (during a drag the old value is
    // the same, and a value set between two drags without a redraw counts as shown), or the
    // minimum while it is not a number (a host may send one), so that no drag reports NaN.
    float dragBase() const;
    // A digit or decimal count as it may stand in a format: 0 to the text's capacity.
    static VSTGUI::int32 formatCount(VSTGUI::int32 count);
    static void copyBounded(char* destination, size_t capacity, const char* source);

    CGlyphrackResource* font;
    VSTGUI::CCoord textX;
    VSTGUI::CCoord textY;
    VSTGUI::int32 align;
    VSTGUI::int32 lastButtons{0};
    VSTGUI::CPoint anchor{0, 0};
    VSTGUI::int32 digits;
    VSTGUI::int32 decimals;
    bool zeroPad;
    char format[kFormatCapacity + 1]{};
    char text[kTextCapacity + 1]{};
    char units[kUnitsCapacity + 1]{};
    float rangeFraction{0.01f};
    float dragStep{0.f};
    bool numericalFlag{true};
};

// Formats its own value: below 1000 as a number without decimals, from 1000 on in
// thousands followed by "k" (decimals places up to 9999, one fewer from 10000), then the
// units. The format follows the value and is rebuilt at every setValue.
class CQMFrequencyNumerical : public CQMNumerical
{
  public:
    // As CQMNumerical's, with the format of the value it starts with.
    CQMFrequencyNumerical(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener,
                          VSTGUI::int32 tag, CGlyphrackResource* font, VSTGUI::int32 digits,
                          VSTGUI::int32 decimals, const char* units, VSTGUI::int32 align,
                          bool zeroPad);
    CQMFrequencyNumerical(const CQMFrequencyNumerical& numerical);

    void draw(VSTGUI::CDrawContext* context) override;
    void setValue(float newValue) override;
    // "%", then "0" when zero-padded, else "-", digits, "." and the precision, "f".
    void buildFormat() override;

    CLASS_METHODS(CQMFrequencyNumerical, CQMNumerical)
};

// Turns its value into a note name: note 60 is "C3", 0 is "C-2". Notes below 0 continue the
// scale downward ("B-3" for -1); a value that is not a number names no note. It answers
// isTypeOf like a CQMNumerical and its copy is one.
class CQMMIDINoteNumerical : public CQMNumerical
{
  public:
    static constexpr const char* noteNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                                  "F#", "G",  "G#", "A",  "A#", "B"};

    CQMMIDINoteNumerical(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener,
                         VSTGUI::int32 tag, CGlyphrackResource* font, VSTGUI::int32 align);
    ~CQMMIDINoteNumerical() override;

    // No fine steps: every drag moves 0.4 % of the range per pixel.
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    // The text is the note name of the value given, before it is clamped.
    void setValue(float newValue) override;
};
