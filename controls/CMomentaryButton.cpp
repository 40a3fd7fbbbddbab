/*
 * Treats a press as one edit: mouse down opens it and reports 1, moves change only the shown
 * value, and mouse up reports 0 and closes it.
 */
#include "controls/CMomentaryButton.h"

using namespace VSTGUI;

CMomentaryButton::CMomentaryButton(const CRect& size, CControlListener* listener, int32 tag,
                                   CBitmap* background)
    : COnOffButton(size, listener, tag, background, 0)
{
    value = 0.f;
}

CMomentaryButton::~CMomentaryButton() = default;

CMouseEventResult CMomentaryButton::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    beginEdit();
    value = 1.f;
    if (listener)
        listener->valueChanged(this);
    // The move code does the edge test and the redraw for the press as well.
    return onMouseMoved(where, buttons);
}

CMouseEventResult CMomentaryButton::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventHandled;
    // All four edges count as inside, the right and bottom ones too.
    const bool over = where.x >= size.left && where.x <= size.right && where.y >= size.top &&
                      where.y <= size.bottom;
    value = over ? 1.f : 0.f;
    if (isDirty())
        invalid();
    return kMouseEventHandled;
}

CMouseEventResult CMomentaryButton::onMouseUp(CPoint&, const CButtonState&)
{
    // Set before the listener is called, so that it reads 0 even with the pointer still over the
    // button.
    value = 0.f;
    if (listener)
        listener->valueChanged(this);
    if (isDirty())
        invalid();
    endEdit();
    return kMouseEventHandled;
}
