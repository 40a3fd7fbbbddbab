#include "controls/CQMLabeledMovieButton.h"

#include "controls/ButtonCaption.h"

using namespace VSTGUI;

CQMLabeledMovieButton::CQMLabeledMovieButton(const CRect& size, CControlListener* listener,
                                             int32 tag, CBitmap* background,
                                             CGlyphrackResource* font, const char* text)
    : CQMMovieButton(size, listener, tag, background), caption(makeButtonCaption(size, font))
{
    copyButtonLabel(label, text);
    caption->setText(label);
}

CQMLabeledMovieButton::~CQMLabeledMovieButton()
{
    caption->forget();
}

void CQMLabeledMovieButton::setLabel(const char* text)
{
    copyButtonLabel(label, text);
    setDirty(true);
    caption->setText(label);
}

void CQMLabeledMovieButton::draw(CDrawContext* context)
{
    CQMMovieButton::draw(context);
    caption->draw(context);
}
