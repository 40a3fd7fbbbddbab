// A static label drawn in a bitmap font. The label has no opacity of its own: it draws
// with the alpha its font has at the time, and setting its alpha sets the font's, for every
// other user of the font as well.
#pragma once

#include "controls/CCharacterDisplay.h"
#include "controls/CGlyphrackResource.h"

class CQMTextDisplay : public CCharacterDisplay
{
  public:
    // unused is not looked at. The label keeps a reference to font.
    CQMTextDisplay(const VSTGUI::CRect& size, void* unused, CGlyphrackResource* font,
                   const char* text, VSTGUI::int32 alignment, VSTGUI::uint8 alpha);
    ~CQMTextDisplay() override;

    // Alignment 1 centres the first visible-length characters on the view, 2 ends them at
    // its right edge; the whole text is drawn from there. Any other alignment is left.
    void draw(VSTGUI::CDrawContext* context) override;

    // Opaque at 255, transparent otherwise; sets the font's alpha.
    virtual void setAlpha(VSTGUI::uint8 alpha);

  protected:
    CGlyphrackResource* font;
};
