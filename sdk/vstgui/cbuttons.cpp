/*
 * Two bitmap buttons that switch a value between minimum and maximum and choose the picture by
 * comparing it with the maximum. COnOffButton completes its whole edit within the press.
 * CMovieButton keeps the edit open from press to release and recomputes the value as the pointer
 * moves.
 */
#include "vstgui/cbuttons.h"

#include "vstgui/cbitmap.h"

namespace VSTGUI
{

COnOffButton::COnOffButton(const CRect& size, CControlListener* listener, int32 tag,
                           CBitmap* background, int32 style)
    : CControl(size, listener, tag, background), style(style)
{
}

void COnOffButton::draw(CDrawContext* context)
{
    if (background)
    {
        const CCoord offset = (value == getMax()) ? background->getHeight() / 2 : 0;
        background->draw(context, size, CPoint(0, offset));
    }
    setDirty(false);
}

CMouseEventResult COnOffButton::onMouseDown(CPoint&, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    // Any value other than the exact maximum counts as off, so 0.4 in a range of 0 to 1 switches
    // to 1.
    value = (value == getMax()) ? getMin() : getMax();
    invalid();
    beginEdit();
    valueChanged();
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMovieButton::CMovieButton(const CRect& size, CControlListener* listener, int32 tag,
                           CBitmap* background, const CPoint& offset)
    : CMovieButton(size, listener, tag, size.getHeight(), background, offset)
{
}

CMovieButton::CMovieButton(const CRect& size, CControlListener* listener, int32 tag,
                           CCoord heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), offset(offset), heightOfOneImage(heightOfOneImage),
      buttonState(value)
{
}

void CMovieButton::draw(CDrawContext* context)
{
    // Clamping comes first because the picture depends on equality with the maximum: a value of 1
    // after setMax(0.5) becomes 0.5 and still shows the second picture.
    bounceValue();
    const CPoint where(offset.x, offset.y + ((value == getMax()) ? heightOfOneImage : 0));
    if (background)
        background->draw(context, size, where);
    buttonState = value;
    setDirty(false);
}

CMouseEventResult CMovieButton::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    // The flip is worked out from this saved value, not the current one, so repeated moves inside
    // the button do not toggle it again. Passing the press on to onMouseMoved() makes the first
    // flip.
    entryState = value;
    beginEdit();
    return onMouseMoved(where, buttons);
}

CMouseEventResult CMovieButton::onMouseUp(CPoint&, const CButtonState&)
{
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CMovieButton::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (buttons & kLButton)
    {
        if (size.pointInside(where))
            value = (entryState == getMax()) ? getMin() : getMax();
        else
            value = entryState;
        // After a report invalid() makes the old value current, so further moves on the same side
        // do not report again.
        if (isDirty())
        {
            valueChanged();
            invalid();
        }
    }
    return kMouseEventHandled;
}

} // namespace VSTGUI
