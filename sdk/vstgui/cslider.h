// A slider: a handle picture moved over a background picture. minPos and maxPos are the
// handle's leftmost and rightmost left edges in the parent's coordinates. A press puts the
// handle's centre under the pointer (or keeps the grip when the press is on the handle);
// with kZoomModifier held the drag is ten times finer.
#pragma once

#include "vstgui/ccontrol.h"
#include "vstgui/cviewattributes.h"

namespace VSTGUI
{

class CSlider : public CControl
{
  public:
    CSlider(const CRect& size, CControlListener* listener, int32 tag, int32 minPos, int32 maxPos,
            CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
            const int32 style = kLeft | kHorizontal);
    CSlider(const CSlider& slider);
    ~CSlider() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    // The handle's rectangle at the current value, in the parent's coordinates.
    CRect getHandleRect() const;
    int32 getStyle() const { return style; }

    CLASS_METHODS(CSlider, CControl)

  protected:
    CPoint offset;
    CBitmap* handle;
    int32 style;
    CCoord minPos;      // from the view's leading edge
    CCoord rangeHandle; // travel of the handle in pixels
    CCoord widthOfSlider;
    CCoord heightOfSlider;
    float zoomFactor{10.f};

  private:
    CCoord grip{0};
    float startValue{0};
    CButtonState startButtons;
};

class CHorizontalSlider : public CSlider
{
  public:
    CHorizontalSlider(const CRect& size, CControlListener* listener, int32 tag, int32 minPos,
                      int32 maxPos, CBitmap* handle, CBitmap* background,
                      const CPoint& offset = CPoint(0, 0), const int32 style = kLeft);

    CLASS_METHODS(CHorizontalSlider, CSlider)
};

} // namespace VSTGUI
