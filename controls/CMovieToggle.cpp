/*
 * Chooses and draws one of four stacked pictures from the button state and the value.
 */
#include "controls/CMovieToggle.h"

#include "vstgui/cbitmap.h"

using namespace VSTGUI;

CMovieToggle::CMovieToggle(const CRect& size, CControlListener* listener, int32 tag,
                           long heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CMovieButton(size, listener, tag, static_cast<CCoord>(heightOfOneImage), background, offset)
{
}

CMovieToggle::~CMovieToggle() = default;

void CMovieToggle::draw(CDrawContext* context)
{
    bounceValue();
    // With both nonzero this is 2 * 1 + 1 = 3, so drawing starts three picture heights down.
    const int32 picture = 2 * (buttonState != 0.f ? 1 : 0) + (value != 0.f ? 1 : 0);
    if (background)
        background->draw(context, size, CPoint(0, picture * heightOfOneImage), 1.f);
    setDirty(false);
}
