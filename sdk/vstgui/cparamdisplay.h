// A control that shows its value as text on a filled, framed box. The style bits
// kNoTextStyle, kNoDrawStyle and kNoFrame turn the text, the box and its frame off.
#pragma once

#include "vstgui/ccontrol.h"
#include "vstgui/cdrawcontext.h"
#include "vstgui/cviewattributes.h"

namespace VSTGUI
{

class CParamDisplay : public CControl
{
  public:
    explicit CParamDisplay(const CRect& size, CBitmap* background = nullptr, const int32 style = 0);
    CParamDisplay(const CParamDisplay& display);
    ~CParamDisplay() override;

    void draw(CDrawContext* context) override;

    virtual void setFont(CFontRef font);
    CFontRef getFont() const { return font; }
    virtual void setFontColor(const CColor& color) { fontColor = color; }
    CColor getFontColor() const { return fontColor; }
    virtual void setBackColor(const CColor& color) { backColor = color; }
    CColor getBackColor() const { return backColor; }
    virtual void setFrameColor(const CColor& color) { frameColor = color; }
    CColor getFrameColor() const { return frameColor; }
    virtual void setHoriAlign(CHoriTxtAlign align) { horiAlign = align; }
    CHoriTxtAlign getHoriAlign() const { return horiAlign; }
    virtual void setStyle(int32 newStyle) { style = newStyle; }
    int32 getStyle() const { return style; }

    CLASS_METHODS(CParamDisplay, CControl)

  protected:
    virtual void drawBack(CDrawContext* context);
    virtual void drawText(CDrawContext* context, UTF8StringPtr text);

    CFontRef font;
    CColor fontColor{kWhiteCColor};
    CColor backColor{kBlackCColor};
    CColor frameColor{kBlackCColor};
    CHoriTxtAlign horiAlign{kCenterText};
    int32 style;
};

} // namespace VSTGUI
