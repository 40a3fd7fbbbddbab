#include "controls/CSliderGroup.h"

#include "vstgui/cbitmap.h"

#include <algorithm>

using namespace VSTGUI;

CSliderGroup::CSliderGroup(const CRect& size, CControlListener* listener, int32 tag, int32 count,
                           CBitmap* handle, CBitmap* background)
    : CControl(size, listener, tag, background), handle(handle),
      count(std::clamp(count, int32(1), kMaxSliders))
{
    if (handle)
    {
        handle->remember();
        handleWidth = static_cast<int32>(handle->getWidth());
        handleHeight = static_cast<int32>(handle->getHeight());
    }
    // The gaps share what the handles leave of the width; a single slider has no gap.
    const double gaps = this->count - 1;
    pitch = this->count > 1
                ? static_cast<int32>(handleWidth + (getWidth() - handleWidth * this->count) / gaps)
                : handleWidth;
    const CCoord trackHeight = background ? background->getHeight() : getHeight();
    travel = static_cast<int32>(trackHeight - handleHeight);
    // A rising ramp until the owner sets the values.
    for (int32 i = 0; i < this->count; ++i)
    {
        values[i] = static_cast<float>(i) / static_cast<float>(this->count);
        positions[i] = static_cast<int64>(pitch) * i;
    }
}

CSliderGroup::~CSliderGroup()
{
    if (handle)
        handle->forget();
}

void CSliderGroup::setSliderValue(int32 index, float value)
{
    if (!isSlider(index))
        return;
    values[index] = value;
    setDirty();
}

float CSliderGroup::getSliderValue(int32 index) const
{
    return isSlider(index) ? values[index] : 0.f;
}

int64 CSliderGroup::getPosition(int32 index) const
{
    return isSlider(index) ? positions[index] : 0;
}

void CSliderGroup::draw(CDrawContext* context)
{
    if (background)
        background->draw(context, size, CPoint(0, 0));
    for (int32 i = 0; i < count; ++i)
        drawSlider(context, i);
    setDirty(false);
}

void CSliderGroup::drawSlider(CDrawContext* context, int32 index)
{
    if (!handle || !isSlider(index))
        return;
    const CCoord left = size.left + static_cast<CCoord>(positions[index]);
    const CCoord top = size.top + static_cast<float>(travel) * (1.f - values[index]);
    handle->draw(context, CRect(left, top, left + handleWidth, top + handleHeight));
}

int32 CSliderGroup::sliderAt(double x)
{
    const double offset = x - size.left;
    if (!(offset >= 0 && offset <= getWidth()))
        return -1;
    // The topmost handle under x: later handles are drawn over earlier ones. For handles
    // spread with gaps this is handle (x - left) / pitch, or none when x is in the gap.
    for (int32 i = count - 1; i >= 0; --i)
        if (offset >= positions[i] && offset <= positions[i] + handleWidth)
            return i;
    return -1;
}
