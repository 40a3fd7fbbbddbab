#include "controls/CQMLabeledMomentaryButton.h"

#include "controls/ButtonCaption.h"

using namespace VSTGUI;

CQMLabeledMomentaryButton::CQMLabeledMomentaryButton(const CRect& size, CControlListener* listener,
                                                     int32 tag, CBitmap* background,
                                                     CGlyphrackResource* font, const char* text)
    : CMomentaryButton(size, listener, tag, background), caption(makeButtonCaption(size, font))
{
    copyButtonLabel(label, text);
    caption->setText(label);
}

CQMLabeledMomentaryButton::~CQMLabeledMomentaryButton()
{
    caption->forget();
}

void CQMLabeledMomentaryButton::setLabel(const char* text)
{
    copyButtonLabel(label, text);
    setDirty(true);
    caption->setText(label);
}

void CQMLabeledMomentaryButton::draw(CDrawContext* context)
{
    COnOffButton::draw(context);
    caption->draw(context);
}
