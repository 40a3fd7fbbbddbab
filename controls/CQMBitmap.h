// A picture with an opacity of its own: a bitmap font's glyph sheet, drawn glyph by glyph,
// every glyph with the one opacity of the font.
#pragma once

#include "vstgui/cbitmap.h"

class CQMBitmap : public VSTGUI::CBitmap
{
  public:
    // A bundle resource by name or id; alpha 255 is opaque, 0 invisible.
    CQMBitmap(const VSTGUI::CResourceDescription& description, VSTGUI::uint8 alpha);
    // Shares bitmap's pixels.
    CQMBitmap(VSTGUI::CBitmap* bitmap, VSTGUI::uint8 alpha);
    // An empty picture of the given size; the pointer is not used.
    CQMBitmap(VSTGUI::CCoord width, VSTGUI::CCoord height, void* unused, VSTGUI::uint8 alpha);
    ~CQMBitmap() override;

    // CBitmap::draw with the opacity alpha / 255, in single precision, so that 255 is
    // exactly 1 and 128 is 0.50196081.
    virtual void drawWithOffset(VSTGUI::CDrawContext* context, const VSTGUI::CRect& destination,
                                const VSTGUI::CPoint& offset);
    virtual void drawWithAlpha(VSTGUI::CDrawContext* context, const VSTGUI::CRect& destination,
                               const VSTGUI::CPoint& offset);
    // Neither redraws anything: the next drawing shows the new opacity.
    virtual void setAlpha(VSTGUI::uint8 newAlpha) { alpha = newAlpha; }
    virtual VSTGUI::uint8 getAlpha() const { return alpha; }

  private:
    VSTGUI::uint8 alpha;
};
