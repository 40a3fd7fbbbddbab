#include "controls/CRangeSlider.h"

using namespace VSTGUI;

//------------------------------------------------------------------------------
// CRangeSlider

CRangeSlider::CRangeSlider(const CRect& size, CControlListener* listener, int32 minTag,
                           int32 maxTag, CBitmap* background, CBitmap* minHandleBitmap,
                           CBitmap* maxHandleBitmap)
    : CMultiXYControl(size, listener, minTag, 0, -1, background, minHandleBitmap), minTag(minTag),
      maxTag(maxTag)
{
    // Without its picture the pad makes no first handle; a slider without its minimum
    // handle would have nothing to place the maximum handle by, so both are always there.
    if (handles.empty())
        handles.push_back(new CSliderHandle(minTag, 0, -1, nullptr));
    minHandle = handles.front();
    addHandle(maxTag, 0, -1, maxHandleBitmap);
    maxHandle = handles.back();
}

CRangeSlider::CRangeSlider(const CRangeSlider& other)
    : CMultiXYControl(other), minTag(other.minTag), maxTag(other.maxTag),
      minHandle(handles.front()), maxHandle(handles.back())
{
}

CRangeSlider::~CRangeSlider() = default;

//------------------------------------------------------------------------------
// CHorizontalRangeSlider

CHorizontalRangeSlider::CHorizontalRangeSlider(const CRect& size, CControlListener* listener,
                                               int32 minTag, int32 maxTag, CBitmap* background,
                                               CBitmap* minHandleBitmap, CBitmap* maxHandleBitmap)
    : CRangeSlider(size, listener, minTag, maxTag, background, minHandleBitmap, maxHandleBitmap)
{
    xTravel = width - 2 * minHandle->getWidth();
}

void CHorizontalRangeSlider::setValueForTag(int32 tag, float value)
{
    CRangeSlider::setValueForTag(tag, value);
}

void CHorizontalRangeSlider::getHandleRectForTag(int32 tag, CRect& out) const
{
    CRangeSlider::getHandleRectForTag(tag, out);
}

void CHorizontalRangeSlider::getHandleRect(CSliderHandle* handle, CRect& out) const
{
    if (handle->tagX == minHandle->tagX)
    {
        minHandle->getRect(out);
        out.offset(size.left + minHandle->x * xTravel, size.top);
        return;
    }
    maxHandle->getRect(out);
    out.offset(size.left + maxHandle->x * xTravel + minHandle->getWidth() - 1, size.top);
}

// A slider narrower than its two handles has no travel: dividing by it would send NaN or
// infinities, so the handle keeps its value.
float CHorizontalRangeSlider::xToValue(CSliderHandle* handle, double px) const
{
    if (!(xTravel > 0))
        return handle->x;
    const float travel = static_cast<float>(xTravel);
    if (handle->tagX == minHandle->tagX)
        return static_cast<float>(px) / travel;
    const float maxOffset = static_cast<float>(minHandle->getWidth()) - 1.f;
    return (static_cast<float>(px) - maxOffset) / travel;
}

float CHorizontalRangeSlider::yToValue(CSliderHandle* /*handle*/, double /*py*/) const
{
    return 0.f;
}

int32 CHorizontalRangeSlider::tagAtPoint(const CPoint& where) const
{
    int32 tagX = -1;
    return findHandleAt(where, &tagX, nullptr) ? tagX : -1;
}
