/*
 * Draws a pad with two filter handles and a link handle, and turns mouse drags into value
 * messages. Each pointer move becomes a step from the previous pointer position; moveHandleBy adds
 * it to a handle's drag position and, while the result lies inside the pad, stores and sends it.
 * Values from outside enter through setValueForTag. Handle positions count y from the top but tag
 * values count it from the bottom, so y is flipped on the way in and on the way out.
 */
#include "editor/CVeltraneXYControl.h"

#include "editor/VeltraneEditorTags.h"

#include "controls/GuiResources.h"

#include "vstgui/cdrawcontext.h"
#include "vstgui/cfont.h"

using namespace VSTGUI;
using namespace Veltrane;

//------------------------------------------------------------------------------
CVeltraneXYControl::CVTHandle::CVTHandle(int32 tagX, int32 tagY, int32 tagZ)
    : CVSliderHandle(tagX, tagY, tagZ)
{
}

void CVeltraneXYControl::CVTHandle::draw(CDrawContext* context, const CRect& where)
{
    context->setFillColor(Gui::kColorBrown);
    context->setFrameColor(Gui::kColorOrangeAlpha100);
    context->setLineWidth(2);
    CRect r(where);
    // A 13 by 13 rectangle grows to 15 by 15 here; the link handle's inset by 3 then takes it to 9
    // by 9.
    r.inset(-1, -1);
    context->setDrawMode(kAntiAliasing);
    context->setFontColor(kWhiteCColor);
    context->setFont(kNormalFontSmaller);
    if (tagX == kTagXYHandle1X || tagX == kTagXYHandle2X)
    {
        context->drawRect(r, kDrawFilledAndStroked);
        context->drawString(tagX == kTagXYHandle1X ? "1" : "2", CPoint(r.left + 3, r.bottom - 3),
                            true);
    }
    else
        context->drawRect(r.inset(3, 3), kDrawFilledAndStroked);
}

void CVeltraneXYControl::CVTHandle::setX(float value)
{
    x = value;
    dragX = value;
}

void CVeltraneXYControl::CVTHandle::setY(float value)
{
    y = value;
    dragY = value;
}

bool CVeltraneXYControl::CVTHandle::setValueForTag(int32 tag, float value)
{
    // A y value of 0.75 becomes a dragY of 0.25. Writing the drag position also drops any
    // overshoot a drag has left.
    if (tag == tagX)
        dragX = value;
    else if (tag == tagY)
        dragY = 1.f - value;
    return CVSliderHandle::setValueForTag(tag, value);
}

CMultiXYControl::CSliderHandle* CVeltraneXYControl::CVTHandle::newCopy() const
{
    // The copy must be a CVTHandle, because the pad's copy constructor casts the handles it finds
    // to that type unchecked.
    return new CVTHandle(*this);
}

//------------------------------------------------------------------------------
CVeltraneXYControl::CVeltraneXYControl(const CRect& size, CControlListener* listener)
    : CVMultiXYControl(size, listener, kTagXYLinkX, kTagXYLinkY, kTagXYLinkZ)
{
    // Handles already in the list are deleted first, since clear drops only the pointers.
    for (CSliderHandle* handle : handles)
        delete handle;
    handles.clear();
    // List order is drawing order: handle 2 on top, and hit first.
    linkHandle = new CVTHandle(kTagXYLinkX, kTagXYLinkY, kTagXYLinkZ);
    handle1 = new CVTHandle(kTagXYHandle1X, kTagXYHandle1Y, kTagXYHandle1Z);
    handle2 = new CVTHandle(kTagXYHandle2X, kTagXYHandle2Y, kTagXYHandle2Z);
    for (CVTHandle* handle : {linkHandle, handle1, handle2})
    {
        handle->setSize(kHandleSize);
        handles.push_back(handle);
    }
    // Travel is the pad less one handle: 427 by 136 pixels with a 13 pixel handle leave 414 by
    // 123.
    xTravel = width - kHandleSize;
    yTravel = height - kHandleSize;
    setLink(kTagXYHandle1X, kTagXYHandle2X, 3);
}

CVeltraneXYControl::CVeltraneXYControl(const CVeltraneXYControl& other)
    : CVMultiXYControl(other), shadingKind1(other.shadingKind1), shadingKind2(other.shadingKind2)
{
    // The base copied the handles; the shortcuts point at the copies.
    handle1 = static_cast<CVTHandle*>(findHandleByTag(kTagXYHandle1X));
    handle2 = static_cast<CVTHandle*>(findHandleByTag(kTagXYHandle2X));
    linkHandle = static_cast<CVTHandle*>(findHandleByTag(kTagXYLinkX));
}

void CVeltraneXYControl::setShading(int32 filter, XYShadingKind kind)
{
    XYShadingKind& stored = filter == 1 ? shadingKind1 : shadingKind2;
    if (stored == kind)
        return;
    stored = kind;
    setDirty(true);
}

//------------------------------------------------------------------------------
void CVeltraneXYControl::draw(CDrawContext* context)
{
    // The link handle is derived: halfway between the filter handles, never reported.
    linkHandle->setX((handle1->x + handle2->x) * 0.5f);
    // This has to come before the link is drawn, since drawLink bends the bracket at this height.
    // Handles at y 0.2 and 0.6 put it at 0.4.
    linkHandle->setY((handle1->y + handle2->y) * 0.5f);

    context->setDrawMode(kAliasing);
    context->setLineWidth(1);
    context->setFillColor(Gui::kColorOrangeAlpha50);
    context->setFrameColor(Gui::kColorOrangeAlpha50);
    drawShading(context, handle1, shadingKind1);
    drawShading(context, handle2, shadingKind2);

    drawLinksAndHandles(context);
}

void CVeltraneXYControl::drawShading(CDrawContext* context, CVTHandle* handle, XYShadingKind kind)
{
    CPoint centre;
    getHandleCenter(handle, centre);
    // The higher the resonance (the nearer the top), the wider a band or notch.
    const CCoord d = centre.y - size.top;
    auto shade = [&](CCoord left, CCoord right)
    {
        CRect r(left, centre.y, right, size.bottom);
        context->drawRect(r.normalize(), kDrawFilledAndStroked);
    };
    switch (kind)
    {
    case kShadingLowPass:
        shade(size.left, centre.x);
        break;
    case kShadingHighPass:
        shade(centre.x, size.right);
        break;
    case kShadingBandPass:
        // d shrinks as the handle rises, so the band narrows towards the top: at 40 pixels below
        // it the band is 80 pixels wide, and a notch's gap 40.
        shade(centre.x - d, centre.x + d);
        break;
    case kShadingNotch:
        shade(size.left, centre.x - d / 2);
        shade(centre.x + d / 2, size.right);
        break;
    case kShadingVCA:
    case kShadingBypassed:
        break;
    }
}

void CVeltraneXYControl::drawLink(CDrawContext* context, CSliderHandle*, CSliderHandle*, int32)
{
    context->setDrawMode(kAliasing);
    context->setLineWidth(2);
    context->setFrameColor(Gui::kColorOrangeAlpha100);
    CPoint c1, c2, cl;
    getHandleCenter(handle1, c1);
    getHandleCenter(handle2, c2);
    getHandleCenter(linkHandle, cl);
    // With handles at (100, 40) and (200, 80) and the link at height 60, the line runs down to 60,
    // across to x 200 and down to 80.
    context->moveTo(c1);
    context->lineTo(CPoint(c1.x, cl.y));
    context->lineTo(CPoint(c2.x, cl.y));
    context->lineTo(c2);
}

//------------------------------------------------------------------------------
CMouseEventResult CVeltraneXYControl::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    return CVMultiXYControl::onMouseDown(where, buttons);
}

CMouseEventResult CVeltraneXYControl::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & kLButton) || !activeHandle)
        return kMouseEventHandled;
    // Unclamped: a pointer past the edge keeps pushing the drag position.
    const float newX = xToValue(activeHandle, where.x + grabOffset.x - size.left);
    const float newY = yToValue(activeHandle, where.y + grabOffset.y - size.top);
    const float dx = newX - startX;
    const float dy = newY - startY;
    if (activeHandle == linkHandle)
    {
        // Each filter keeps its own drag position, so one held at an edge follows again
        // only once the pointer has come back as far as it went past.
        moveHandleBy(handle1, dx, dy);
        // With handles at x 0.9 and 0.5, a step of 0.2 takes the drag positions to 1.1 and 0.7,
        // and handle 1 stays at 0.9. A step back of 0.15 gives 0.95 and 0.55: both move again,
        // still 0.4 apart.
        moveHandleBy(handle2, dx, dy);
    }
    else
    {
        // A single handle moves from where it stands: motion beyond an edge is dropped.
        for (CVTHandle* handle : {handle1, handle2})
        {
            handle->dragX = handle->x;
            handle->dragY = handle->y;
        }
        moveHandleBy(static_cast<CVTHandle*>(activeHandle), dx, dy);
    }
    // The start follows the pointer even when a step was dropped; otherwise the next move would
    // count the same distance twice.
    startX = newX;
    startY = newY;
    if (isDirty())
        invalid();
    return kMouseEventHandled;
}

void CVeltraneXYControl::moveHandleBy(CVTHandle* handle, float dx, float dy)
{
    handle->dragX += dx;
    handle->dragY += dy;
    // Strictly inside: a drag never sends exactly 0 or 1.
    if (handle->dragX > 0 && handle->dragX < 1 && handle->dragX != handle->x)
    {
        const auto value = static_cast<float>(handle->dragX);
        // setX writes the rounded float back to dragX, so a later step of zero compares equal and
        // sends nothing. The position is stored before the message goes out, so a receiver finds
        // it in place.
        handle->setX(value);
        setDirty(true);
        sendValueMessage(handle->tagX, value);
    }
    // Each axis is tested apart, so a handle held at a side edge still moves up and down.
    if (handle->dragY > 0 && handle->dragY < 1 && handle->dragY != handle->y)
    {
        const auto value = static_cast<float>(handle->dragY);
        handle->setY(value);
        setDirty(true);
        sendValueMessage(handle->tagY, 1.f - value);
    }
}
