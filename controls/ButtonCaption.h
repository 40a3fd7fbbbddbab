// The caption of the labelled buttons: a centred label in a bitmap font over the button's
// picture, owned by the button and kept outside the view tree.
#pragma once

#include "controls/CQMTextDisplay.h"

#include <cstdio>

// The button's rectangle less half the font's height at the top and at the bottom, moved up
// one pixel. The glyphs hang from its top, so a font half the button's height sits about
// the button's middle.
inline CQMTextDisplay* makeButtonCaption(const VSTGUI::CRect& button, CGlyphrackResource* font)
{
    const VSTGUI::int32 half = font ? font->getFontHeight() / 2 : 0;
    const VSTGUI::CRect rect(button.left, button.top + half - 1, button.right,
                             button.bottom - half - 1);
    auto* caption = new CQMTextDisplay(rect, nullptr, font, "", 0, 255);
    caption->setAlignment(1);
    return caption;
}

// Copies label into a label buffer, cut to fit (a null label is an empty one), and makes the
// copy the caption's text.
template <size_t N>
void setButtonLabel(char (&buffer)[N], CQMTextDisplay* caption, const char* label)
{
    std::snprintf(buffer, N, "%s", label ? label : "");
    caption->setText(buffer);
}
