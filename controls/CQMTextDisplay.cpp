#include "controls/CQMTextDisplay.h"

#include <algorithm>

using namespace VSTGUI;

CQMTextDisplay::CQMTextDisplay(const CRect& size, void* /*unused*/, CGlyphrackResource* font,
                               const char* initialText, int32 initialAlignment, uint8 alpha)
    : CCharacterDisplay(size), font(font)
{
    if (font)
    {
        font->remember();
        font->setAlpha(alpha);
    }
    alignment = static_cast<uint16>(initialAlignment);
    setText(initialText);
    setTransparency(alpha != 255);
    if (font)
        font->setAlpha(alpha);
}

CQMTextDisplay::~CQMTextDisplay()
{
    if (font)
        font->forget();
}

void CQMTextDisplay::setAlpha(uint8 alpha)
{
    setTransparency(alpha != 255);
    if (font)
        font->setAlpha(alpha);
}

void CQMTextDisplay::draw(CDrawContext* context)
{
    setDirty(false);
    if (!font)
        return;
    const int32 measured = std::min<int32>(static_cast<int32>(text.size()), visibleLength);
    CCoord x = size.left;
    if (alignment == 1 || alignment == 2)
    {
        // Whole pixels, halved by truncation: an odd width leaves its spare pixel on the right.
        int32 width = 0;
        for (int32 i = 0; i < measured; ++i)
        {
            const GlyphRecord g = font->getGlyph(text[static_cast<size_t>(i)]);
            width += g.advance - g.overhang;
        }
        x = (alignment == 1) ? (size.left + size.right) / 2 - width / 2 : size.right - width;
    }
    font->drawString(context, text, 0, x, size.top);
}
