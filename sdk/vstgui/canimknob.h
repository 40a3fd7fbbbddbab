// A knob drawn from a strip of pictures stacked vertically, one per position; dragging up
// raises the value (200 pixels for the whole range, ten times finer with kZoomModifier).
#pragma once

#include "vstgui/ccontrol.h"

namespace VSTGUI
{

class CAnimKnob : public CControl
{
  public:
    CAnimKnob(const CRect& size, CControlListener* listener, int32 tag, int32 subPixmaps,
              CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    int32 getNumSubPixmaps() const { return subPixmaps; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }

    CLASS_METHODS(CAnimKnob, CControl)

  protected:
    int32 subPixmaps;
    CCoord heightOfOneImage;
    CPoint offset;

  private:
    CPoint start;
    float startValue{0};
    CButtonState startButtons;
};

} // namespace VSTGUI
