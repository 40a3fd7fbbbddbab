// Numeric displays dragged digit by digit: the press picks the digit under the mouse, and
// the drag then changes the value in steps of that digit's weight (ones, tens, tenths ...),
// one step per few pixels: dragStep 0.1 makes the drag delta tenths of a pixel count, and
// steps = floor(delta + 0.5), so a slow drag steps once per 5 pixels right or up and once
// per 6 pixels left or down. A step that leads to the value already held sends nothing.
//
// CQMNeuNumerical divides the shown text into one cell per character position (the decimal
// point shares a cell); CQMNumericalFrequencyControl reads the weight from the text itself,
// which may carry a decimal point and a "k" for thousands. A display without cells (an
// empty text, no digits) grabs its finest digit.
#pragma once

#include "controls/CQMNumerical.h"

class CQMNeuNumerical : public CQMNumerical
{
  public:
    CQMNeuNumerical(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener,
                    VSTGUI::int32 tag, CGlyphrackResource* font, VSTGUI::int32 digits,
                    VSTGUI::int32 decimals, const char* units, VSTGUI::int32 align, bool zeroPad);
    CQMNeuNumerical(const CQMNeuNumerical& numerical);

    // The parameter's display text at the display's own opacity; the font's is kept.
    void draw(VSTGUI::CDrawContext* context) override;
    // A default-value click (kDefaultValueModifier) sets the default value and starts no
    // drag; any other left press picks the digit, without changing the value.
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override;

    virtual void setTextAlpha(VSTGUI::uint8 alpha);
    // Moves the value by distance wheel increments (a tenth of that with kShift) and
    // reports it as one gesture. Always true.
    virtual bool stepByWheel(const VSTGUI::CPoint& where, const float& distance,
                             const VSTGUI::CButtonState& buttons);

    CLASS_METHODS(CQMNeuNumerical, CQMNumerical)

  protected:
    // The start every press shares: the left button only, the edit begun, the default-value
    // click, the anchor. False with the result to return when the press ends there.
    bool startPress(const VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons,
                    VSTGUI::CMouseEventResult& result);
    // Draws text at textAlpha and marks the display clean.
    void drawText(VSTGUI::CDrawContext* context);
    // A press that picks no digit: the left button only, the edit begun, the anchor, and
    // each step then moves weight (no default-value click).
    VSTGUI::CMouseEventResult dragByWeight(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons, float weight);

    VSTGUI::int32 digitIndex{0};
    float digitStep{1.f};
    VSTGUI::uint8 textAlpha{255};
};

// A frequency display: one decimal, the range given. The grabbed digit's weight comes from
// the text shown: in 440 the 4 weighs 100, in 12.5 the 5 weighs 0.1, in 1.23k the 2 weighs
// 100; a press on the decimal point weighs as the first decimal.
class CQMNumericalFrequencyControl : public CQMNeuNumerical
{
  public:
    // digits character positions of which one is the decimal.
    CQMNumericalFrequencyControl(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener,
                                 VSTGUI::int32 tag, CGlyphrackResource* font, VSTGUI::int32 digits,
                                 VSTGUI::int32 align, bool zeroPad, float min, float max);
    CQMNumericalFrequencyControl(const CQMNumericalFrequencyControl& control) = default;

    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;

    CLASS_METHODS(CQMNumericalFrequencyControl, CQMNeuNumerical)
};

// An LFO rate display over 0.01 to 100 Hz: dragged digit by digit while free, plainly (by
// the last free press's weight) while tempo sync is on.
class CQMNumericalLFOControl : public CQMNumericalFrequencyControl
{
  public:
    CQMNumericalLFOControl(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener,
                           VSTGUI::int32 tag, CGlyphrackResource* font);
    CQMNumericalLFOControl(const CQMNumericalLFOControl& control) = default;

    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    void setSync(bool on);

    CLASS_METHODS(CQMNumericalLFOControl, CQMNumericalFrequencyControl)

  protected:
    bool sync{false};
};

// A time display of three positions whose steps grow above 999: ten times from 1000, a
// hundred from 10000, a thousand from 100000. It draws at most digits characters of the
// parameter's text.
class CQMNumericalTimeControl : public CQMNeuNumerical
{
  public:
    CQMNumericalTimeControl(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener,
                            VSTGUI::int32 tag, CGlyphrackResource* font);
    CQMNumericalTimeControl(const CQMNumericalTimeControl& control) = default;

    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;

    CLASS_METHODS(CQMNumericalTimeControl, CQMNeuNumerical)
};

// A delay time with a free range (mode 0) and a sync range 0 to 15 (mode 1, one unit per
// step). Each mode keeps the value it had when it was left and gets it back on return.
class CQMNumericalDelayControl : public CQMNumericalTimeControl
{
  public:
    CQMNumericalDelayControl(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener,
                             VSTGUI::int32 tag, CGlyphrackResource* font, float min, float max);
    CQMNumericalDelayControl(const CQMNumericalDelayControl& control) = default;

    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    // Also remembered as the current mode's value.
    void setValue(float newValue) override;
    // Any mode other than 0 and 1 is only stored (it drags like sync mode).
    virtual void setSyncMode(VSTGUI::int32 newMode);

    CLASS_METHODS(CQMNumericalDelayControl, CQMNumericalTimeControl)

  protected:
    VSTGUI::int32 mode{0};
    float freeMin;
    float freeMax;
    float freeValue;
    float syncValue{0.f};
};
