/*
 * Draws a control's value as text with two decimals over a box that is either filled or a picture.
 * draw formats the value, then calls the virtual drawBack and drawText in that order, so a
 * subclass can replace either step. The constructors, setFont and the destructor keep one counted
 * reference to the current font.
 */
#include "vstgui/cparamdisplay.h"

#include "vstgui/cbitmap.h"

#include <cstdio>

namespace VSTGUI
{

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, const int32 style)
    : CControl(size, nullptr, -1, background), font(kSystemFont), style(style)
{
    font->remember();
}

CParamDisplay::CParamDisplay(const CParamDisplay& d)
    : CControl(d), font(d.font), fontColor(d.fontColor), backColor(d.backColor),
      frameColor(d.frameColor), horiAlign(d.horiAlign), style(d.style)
{
    font->remember();
}

CParamDisplay::~CParamDisplay()
{
    font->forget();
}

void CParamDisplay::setFont(CFontRef newFont)
{
    if (!newFont)
        return;
    // Takes the new reference before dropping the old one, so passing the font already held cannot
    // destroy it in between.
    newFont->remember();
    font->forget();
    font = newFont;
    setDirty();
}

void CParamDisplay::draw(CDrawContext* context)
{
    char text[32];
    // 0.333 becomes 0.33; a very long number is cut to 31 characters.
    std::snprintf(text, sizeof(text), "%2.2f", static_cast<double>(value));
    drawBack(context);
    drawText(context, text);
    setDirty(false);
}

void CParamDisplay::drawBack(CDrawContext* context)
{
    if (style & kNoDrawStyle)
        return;
    if (background)
        background->draw(context, size);
    else
    {
        context->setFillColor(backColor);
        context->drawRect(size, kDrawFilled);
    }
    if (!(style & kNoFrame))
    {
        context->setFrameColor(frameColor);
        context->setLineWidth(1);
        context->setLineStyle(kLineSolid);
        context->drawRect(size, kDrawStroked);
    }
}

void CParamDisplay::drawText(CDrawContext* context, UTF8StringPtr text)
{
    // kNoDrawStyle stops the text as well as the box.
    if ((style & (kNoTextStyle | kNoDrawStyle)) || !text || !*text)
        return;
    context->setFont(font);
    context->setFontColor(fontColor);
    CRect textRect(size);
    textRect.inset(2, 0);
    context->drawString(text, textRect, horiAlign);
}

} // namespace VSTGUI
