/*
 * Picks one of maxPositions steps from the pointer's horizontal place and draws the matching
 * picture from a vertical strip. onMouseDown fixes positionWidth and opens the edit, then hands
 * over to onMouseMoved, which works out the value for the press and for the drag; onMouseUp closes
 * the edit. subPixmaps may differ from maxPositions, because steps and pictures meet only through
 * the normalized value.
 */
#include "vstgui/cswitch.h"

#include "vstgui/cbitmap.h"

#include <cmath>

namespace VSTGUI
{

CHorizontalSwitch::CHorizontalSwitch(const CRect& size, CControlListener* listener, int32 tag,
                                     int32 subPixmaps, CCoord heightOfOneImage, int32 maxPositions,
                                     CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage), maxPositions(maxPositions), offset(offset)
{
}

void CHorizontalSwitch::draw(CDrawContext* context)
{
    bounceValue();
    if (background)
    {
        // Adding 0.5 rounds to the nearest picture: with 5 pictures, 0.6 gives 2.9 and so index 2.
        const auto index =
            static_cast<int32>(getValueNormalized() * static_cast<float>(subPixmaps - 1) + 0.5f);
        background->draw(context, size, CPoint(offset.x, offset.y + index * heightOfOneImage));
    }
    setDirty(false);
}

CMouseEventResult CHorizontalSwitch::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    // The positions divide the picture's width (the view's width without a picture).
    const CCoord width =
        (background && background->getWidth() > 0) ? background->getWidth() : size.getWidth();
    positionWidth = maxPositions > 0 ? width / maxPositions : width;
    beginEdit();
    if (checkDefaultValue(buttons))
    {
        // The result returned next asks for no up event, so the edit has to be closed here.
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    return onMouseMoved(where, buttons);
}

CMouseEventResult CHorizontalSwitch::onMouseUp(CPoint&, const CButtonState&)
{
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CHorizontalSwitch::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (buttons & kLButton)
    {
        double position = positionWidth > 0 ? std::floor((where.x - size.left) / positionWidth) : 0;
        // With positionWidth 20 and 5 positions, 47 pixels in is step 2, value 0.5, and 130 pixels
        // is held at step 4. The outer max yields 0 even when maxPositions is 0.
        position = std::max(0.0, std::min(position, static_cast<double>(maxPositions - 1)));
        const float normalized =
            maxPositions > 1 ? static_cast<float>(position / (maxPositions - 1)) : 0.f;
        setValueNormalized(normalized);
        if (isDirty())
        {
            valueChanged();
            invalid();
        }
    }
    return kMouseEventHandled;
}

} // namespace VSTGUI
