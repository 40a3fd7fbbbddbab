/*
 * Draws one line of bitmap-font text, measuring it with the shared font to find where it starts;
 * the constructor and destructor pair one remember with one forget on that font.
 */
#include "controls/CQMTextDisplay.h"

#include <algorithm>

using namespace VSTGUI;

CQMTextDisplay::CQMTextDisplay(const CRect& size, void* /*unused*/, CGlyphrackResource* font,
                               const char* initialText, int32 initialAlignment, uint8 alpha)
    : CCharacterDisplay(size), font(font)
{
    if (font)
        font->remember();
    alignment = static_cast<uint16>(initialAlignment);
    setText(initialText);
    setAlpha(alpha);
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
    // visibleLength is brought between 0 and the text's length, so a negative one measures
    // nothing.
    const int32 measured =
        std::max<int32>(0, std::min<int32>(static_cast<int32>(text.size()), visibleLength));
    CCoord x = size.left;
    if (alignment == 1 || alignment == 2)
    {
        // Whole pixels, halved by truncation: an odd width leaves its spare pixel on the right.
        const auto width = static_cast<int32>(
            font->getStringWidth(text.substr(0, static_cast<size_t>(measured))));
        // In a view from 10 to 110, a width of 35 starts at 60 - 17 = 43 when centred and at 75
        // when right-aligned.
        x = (alignment == 1) ? (size.left + size.right) / 2 - width / 2 : size.right - width;
    }
    font->drawString(context, text, 0, x, size.top);
}
