/*
 * Lays a text display over a two-picture button. The caption lives as long as the button, takes
 * its text through setButtonLabel, and is painted by the button's own draw.
 */
#include "controls/CQMLabeledMovieButton.h"

#include "controls/ButtonCaption.h"

using namespace VSTGUI;

CQMLabeledMovieButton::CQMLabeledMovieButton(const CRect& size, CControlListener* listener,
                                             int32 tag, CBitmap* background,
                                             CGlyphrackResource* font, const char* text)
    : CQMMovieButton(size, listener, tag, background), caption(makeButtonCaption(size, font))
{
    setButtonLabel(label, caption, text);
}

CQMLabeledMovieButton::~CQMLabeledMovieButton()
{
    caption->forget();
}

void CQMLabeledMovieButton::setLabel(const char* text)
{
    setDirty(true);
    setButtonLabel(label, caption, text);
}

void CQMLabeledMovieButton::draw(CDrawContext* context)
{
    // Has to come before the caption, which the picture would otherwise hide.
    CQMMovieButton::draw(context);
    caption->draw(context);
}
