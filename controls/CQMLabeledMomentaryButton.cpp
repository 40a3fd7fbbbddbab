/*
 * Lays a text display over a momentary button. The constructor makes the caption, setLabel passes
 * the label buffer and caption on together, and draw paints both in one pass.
 */
#include "controls/CQMLabeledMomentaryButton.h"

#include "controls/ButtonCaption.h"

using namespace VSTGUI;

CQMLabeledMomentaryButton::CQMLabeledMomentaryButton(const CRect& size, CControlListener* listener,
                                                     int32 tag, CBitmap* background,
                                                     CGlyphrackResource* font, const char* text)
    : CMomentaryButton(size, listener, tag, background), caption(makeButtonCaption(size, font))
{
    setButtonLabel(label, caption, text);
}

CQMLabeledMomentaryButton::~CQMLabeledMomentaryButton()
{
    caption->forget();
}

void CQMLabeledMomentaryButton::setLabel(const char* text)
{
    setDirty(true);
    setButtonLabel(label, caption, text);
}

void CQMLabeledMomentaryButton::draw(CDrawContext* context)
{
    // Painted first, because the picture would otherwise cover the caption.
    COnOffButton::draw(context);
    caption->draw(context);
}
