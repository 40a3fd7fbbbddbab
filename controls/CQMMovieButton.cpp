/*
 * Draws one of two pictures stacked in the background bitmap, chosen by the value, and leaves the
 * button clean.
 */
#include "controls/CQMMovieButton.h"

#include "vstgui/cbitmap.h"

using namespace VSTGUI;

CQMMovieButton::CQMMovieButton(const CRect& size, CControlListener* listener, int32 tag,
                               CBitmap* background)
    : CMovieButton(size, listener, tag, background, CPoint(0, 0))
{
}

CQMMovieButton::CQMMovieButton(const CQMMovieButton& button) : CMovieButton(button) {}

CQMMovieButton::~CQMMovieButton() = default;

void CQMMovieButton::draw(CDrawContext* context)
{
    bounceValue();
    // A value of 0.5 still shows the top picture; 0.51 moves down by one picture height.
    const CPoint picture(0, value > 0.5f ? heightOfOneImage : 0);
    if (background)
        background->draw(context, size, picture, 1.f);
    buttonState = value;
    setDirty(false);
}
