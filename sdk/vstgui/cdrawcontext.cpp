/*
 * Keeps the state shared by all drawing contexts and places text in rectangles. The clip is stored
 * in surface coordinates and converted on the way in and out, while the context holds one
 * reference to its current font.
 */
#include "vstgui/cdrawcontext.h"

namespace VSTGUI
{

const CLineStyle kLineSolid;
const CLineStyle kLineOnOffDash(std::vector<CCoord>{1, 1});

CDrawContext::CDrawContext(const CRect& surfaceRect) : surfaceRect(surfaceRect)
{
    state.clip = surfaceRect;
    setFont(kSystemFont);
}

CDrawContext::~CDrawContext()
{
    if (state.font)
        state.font->forget();
}

void CDrawContext::setFont(const CFontRef font, const CCoord& size, const int32& style)
{
    if (!font)
        return;
    // The chosen font gets its reference before the old one is released, so passing the current
    // font again is fine.
    CFontRef chosen = font;
    if (size > 0 || style >= 0)
        chosen = new CFontDesc(font->getName(), size > 0 ? size : font->getSize(),
                               style >= 0 ? style : font->getStyle());
    else
        chosen->remember();
    if (state.font)
        state.font->forget();
    state.font = chosen;
}

void CDrawContext::setClipRect(const CRect& clip)
{
    state.clip = clip;
    // Shifted first, then cut to the surface. A later setOffset() leaves the stored clip where it
    // is.
    state.clip.offset(state.offset);
    state.clip.bound(surfaceRect);
}

CRect& CDrawContext::getClipRect(CRect& clip) const
{
    clip = state.clip;
    clip.offset(-state.offset.x, -state.offset.y);
    return clip;
}

void CDrawContext::resetClipRect()
{
    state.clip = surfaceRect;
}

// With a height of 20 and font size 10 the baseline lies (20 + 7) / 2 = 13.5 below the top.
// Centred text wider than the rectangle sticks out equally on both sides.
void CDrawContext::drawString(UTF8StringPtr string, const CRect& rect, const CHoriTxtAlign hAlign,
                              bool antialias)
{
    if (!string || !state.font)
        return;
    const CCoord width = getStringWidth(string);
    CCoord x = rect.left;
    if (hAlign == kCenterText)
        x = rect.left + (rect.getWidth() - width) / 2;
    else if (hAlign == kRightText)
        x = rect.right - width;
    // Cap height of the usual sans-serif faces is about 0.7 of the font size.
    const CCoord baseline = rect.top + (rect.getHeight() + state.font->getSize() * 0.7) / 2;
    drawString(string, CPoint(x, baseline), antialias);
}

} // namespace VSTGUI
