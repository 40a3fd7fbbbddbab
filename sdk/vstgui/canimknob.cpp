/*
 * Shows a control's value as one picture of a vertical strip and turns vertical drags into values.
 * A press records the pointer, value and buttons, and a move works from that record rather than
 * from the previous move. The release closes the edit that the press began.
 */
#include "vstgui/canimknob.h"

#include "vstgui/cbitmap.h"

namespace VSTGUI
{
namespace
{
constexpr CCoord kPixelsForRange = 200;
}

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, int32 tag, int32 subPixmaps,
                     CCoord heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage), offset(offset)
{
}

void CAnimKnob::draw(CDrawContext* context)
{
    if (background && subPixmaps > 0)
    {
        // Adding 0.5 rounds to the nearest picture: with 5 pictures, 0.6 gives 2.4 + 0.5 = 2.9, so
        // index 2.
        const auto index =
            static_cast<int32>(getValueNormalized() * static_cast<float>(subPixmaps - 1) + 0.5f);
        background->draw(context, size, CPoint(offset.x, offset.y + index * heightOfOneImage));
    }
    setDirty(false);
}

CMouseEventResult CAnimKnob::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    if (checkDefaultValue(buttons))
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    start = where;
    startValue = getValueNormalized();
    startButtons = buttons;
    beginEdit();
    return kMouseEventHandled;
}

CMouseEventResult CAnimKnob::onMouseUp(CPoint&, const CButtonState&)
{
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CAnimKnob::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventHandled;
    // A changed modifier changes the scale, so the drag restarts here. Otherwise pressing
    // kZoomModifier after 100 pixels would shrink the change from 0.5 to 0.05 at once.
    if (buttons != startButtons)
    {
        start = where;
        startValue = getValueNormalized();
        startButtons = buttons;
    }
    CCoord delta = (start.y - where.y) / kPixelsForRange;
    if (buttons & kZoomModifier)
        delta /= 10;
    setValueNormalized(startValue + static_cast<float>(delta));
    if (isDirty())
    {
        valueChanged();
        invalid();
    }
    return kMouseEventHandled;
}

} // namespace VSTGUI
