// Bitmap buttons. The picture holds the states stacked vertically.
#pragma once

#include "vstgui/ccontrol.h"

namespace VSTGUI
{

// Toggles between minimum and maximum at each left click. The picture's upper half shows
// the off state, its lower half the state at the maximum.
class COnOffButton : public CControl
{
  public:
    enum
    {
        kPreListenerUpdate = 1 << 0,
        kPostListenerUpdate = 1 << 1
    };

    COnOffButton(const CRect& size, CControlListener* listener = nullptr, int32 tag = -1,
                 CBitmap* background = nullptr, int32 style = kPreListenerUpdate);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

    int32 getStyle() const { return style; }

    CLASS_METHODS(COnOffButton, CControl)

  protected:
    int32 style;
};

// Shows its second picture at the maximum. A press flips the value while the pointer
// stays over the button and puts it back when the pointer leaves.
class CMovieButton : public CControl
{
  public:
    // One picture is the view's height high.
    CMovieButton(const CRect& size, CControlListener* listener, int32 tag, CBitmap* background,
                 const CPoint& offset = CPoint(0, 0));
    CMovieButton(const CRect& size, CControlListener* listener, int32 tag, CCoord heightOfOneImage,
                 CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    CLASS_METHODS(CMovieButton, CControl)

  protected:
    CPoint offset;
    CCoord heightOfOneImage;
    float buttonState;

  private:
    float entryState{0.f};
};

} // namespace VSTGUI
