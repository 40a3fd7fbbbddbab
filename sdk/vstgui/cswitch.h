// A switch of several positions side by side: a left click picks the position under the
// pointer, and dragging moves it along. The picture holds one sub-picture per position.
#pragma once

#include "vstgui/ccontrol.h"

namespace VSTGUI
{

class CHorizontalSwitch : public CControl
{
  public:
    CHorizontalSwitch(const CRect& size, CControlListener* listener, int32 tag, int32 subPixmaps,
                      CCoord heightOfOneImage, int32 maxPositions, CBitmap* background,
                      const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    int32 getNumSubPixmaps() const { return subPixmaps; }

    CLASS_METHODS(CHorizontalSwitch, CControl)

  protected:
    int32 subPixmaps;
    CCoord heightOfOneImage;
    int32 maxPositions;
    CPoint offset;

  private:
    double positionWidth{1};
};

} // namespace VSTGUI
