// A signed decimal number drawn from a strip of digit pictures: an optional sign cell, the
// integer digits (leading zeros shown), a point cell and the fraction digits, left to right
// from the view's top-left corner. It only displays what its owner sets; it takes no mouse.
//
// The strip is the control's background: 13 pictures of digitWidth x digitHeight stacked
// vertically, picture k at y = k * digitHeight: 0 to 9 the digits, then the point, the plus
// and the minus sign. The value is a single-precision float, so digits beyond the seventh
// significant one are not exact.
#pragma once

#include "vstgui/ccontrol.h"

class CDecimalDigit : public VSTGUI::CControl
{
  public:
    // Digit counts beyond what a 64-bit integer holds; larger counts are taken as this.
    static constexpr VSTGUI::int32 kMaxDigits = 16;

    static constexpr VSTGUI::int32 kPointPicture = 10;
    static constexpr VSTGUI::int32 kPlusPicture = 11;
    static constexpr VSTGUI::int32 kMinusPicture = 12;

    // The range is +-(10^intDigits - 1); the initial value is limited to it.
    CDecimalDigit(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, VSTGUI::int32 tag,
                  long initialValue, VSTGUI::int32 intDigits, VSTGUI::int32 fracDigits,
                  long digitWidth, long digitHeight, VSTGUI::CBitmap* strip);
    ~CDecimalDigit() override;

    void draw(VSTGUI::CDrawContext* context) override;
    // It cannot be copied through the view layer.
    VSTGUI::CBaseObject* newCopy() const override { return nullptr; }

    virtual void setFracDigits(VSTGUI::int32 digits);
    virtual void setShowSign(VSTGUI::uint8 show);

    VSTGUI::int32 getIntDigits() const { return intDigits; }
    VSTGUI::int32 getFracDigits() const { return fracDigits; }

  private:
    // Draws picture k into the cell'th cell.
    void drawCell(VSTGUI::CDrawContext* context, VSTGUI::int32 cell, VSTGUI::int64 picture);
    // Draws the digits of number, most significant first, into count cells from cell on;
    // a number too large for them shows its extra leading digits as 9.
    VSTGUI::int32 drawDigits(VSTGUI::CDrawContext* context, VSTGUI::int32 cell,
                             VSTGUI::int64 number, VSTGUI::int64 tenToCount, VSTGUI::int32 count);

    VSTGUI::int64 digitWidth;
    VSTGUI::int64 digitHeight;
    VSTGUI::int32 intDigits;
    VSTGUI::int32 fracDigits;
    VSTGUI::uint8 showSign{1};
};
