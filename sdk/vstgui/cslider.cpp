/*
 * Draws a handle picture at the place that belongs to the value, and turns a pointer position
 * along one axis back into a value. getHandleRect maps value to position and onMouseMoved does the
 * reverse, so both must agree on minPos, rangeHandle and the direction flip. A press stores grip,
 * startValue and startButtons for the moves that follow, and onMouseUp ends the edit that the
 * press began.
 */
#include "vstgui/cslider.h"

#include "vstgui/cbitmap.h"

namespace VSTGUI
{

CSlider::CSlider(const CRect& size, CControlListener* listener, int32 tag, int32 iMinPos,
                 int32 iMaxPos, CBitmap* handle, CBitmap* background, const CPoint& offset,
                 const int32 style)
    : CControl(size, listener, tag, background), offset(offset), handle(handle), style(style)
{
    if (handle)
        handle->remember();
    widthOfSlider = handle ? handle->getWidth() : 1;
    heightOfSlider = handle ? handle->getHeight() : 1;
    const bool horizontal = !(style & kVertical);
    // Kept relative to the view's own edge: with size.left 10 and iMinPos 14, minPos is 4.
    minPos = iMinPos - (horizontal ? size.left : size.top);
    rangeHandle = static_cast<CCoord>(iMaxPos - iMinPos);
}

CSlider::CSlider(const CSlider& s)
    : CControl(s), offset(s.offset), handle(s.handle), style(s.style), minPos(s.minPos),
      rangeHandle(s.rangeHandle), widthOfSlider(s.widthOfSlider), heightOfSlider(s.heightOfSlider),
      zoomFactor(s.zoomFactor)
{
    if (handle)
        handle->remember();
}

CSlider::~CSlider()
{
    if (handle)
        handle->forget();
}

CRect CSlider::getHandleRect() const
{
    float normalized = getValueNormalized();
    // With minPos 4 and rangeHandle 100, value 0.25 puts the handle 29 pixels from the view's
    // edge, or 79 when flipped here.
    if (style & (kRight | kBottom))
        normalized = 1.f - normalized;
    const CCoord position = minPos + static_cast<CCoord>(normalized * rangeHandle);
    if (style & kVertical)
        return CRect(size.left, size.top + position, size.left + widthOfSlider,
                     size.top + position + heightOfSlider);
    return CRect(size.left + position, size.top, size.left + position + widthOfSlider,
                 size.top + heightOfSlider);
}

void CSlider::draw(CDrawContext* context)
{
    if (background)
        background->draw(context, size, offset);
    if (handle)
        handle->draw(context, getHandleRect());
    setDirty(false);
}

CMouseEventResult CSlider::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    if (checkDefaultValue(buttons))
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    const bool vertical = style & kVertical;
    const CRect handleRect = getHandleRect();
    const CCoord along = vertical ? where.y : where.x;
    const CCoord handleStart = vertical ? handleRect.top : handleRect.left;
    const CCoord handleLength = vertical ? heightOfSlider : widthOfSlider;
    // A press on the handle keeps its distance from the leading edge, so the press alone does not
    // move it; elsewhere, half the length centres the handle under the pointer.
    grip = handleRect.pointInside(where) ? along - handleStart : handleLength / 2;
    startValue = getValueNormalized();
    startButtons = buttons;
    beginEdit();
    return onMouseMoved(where, buttons);
}

CMouseEventResult CSlider::onMouseUp(CPoint&, const CButtonState&)
{
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventHandled;
    const bool vertical = style & kVertical;
    // A change of buttons or modifiers in mid-drag makes the current value the new anchor, so
    // pressing kZoomModifier does not make the handle jump.
    if (buttons != startButtons)
    {
        startValue = getValueNormalized();
        startButtons = buttons;
    }
    const CCoord along = vertical ? where.y - size.top : where.x - size.left;
    // With minPos 4, grip 10 and rangeHandle 100, an along of 49 gives 0.35. The test avoids
    // dividing by a zero range.
    float normalized =
        rangeHandle > 0 ? static_cast<float>((along - minPos - grip) / rangeHandle) : 0.f;
    if (style & (kRight | kBottom))
        normalized = 1.f - normalized;
    // From a startValue of 0.5, a pointer at 0.7 gives 0.52.
    if (buttons & kZoomModifier)
        normalized = startValue + (normalized - startValue) / zoomFactor;
    setValueNormalized(normalized);
    if (isDirty())
    {
        valueChanged();
        invalid();
    }
    return kMouseEventHandled;
}

CHorizontalSlider::CHorizontalSlider(const CRect& size, CControlListener* listener, int32 tag,
                                     int32 minPos, int32 maxPos, CBitmap* handle,
                                     CBitmap* background, const CPoint& offset, const int32 style)
    : CSlider(size, listener, tag, minPos, maxPos, handle, background, offset,
              (style & ~kVertical) | kHorizontal)
{
}

} // namespace VSTGUI
