// A click in the splash screen's area shows a picture over the frame as a modal view; a
// click while it is shown hides it. The listener hears the value 1 when the picture is
// shown and 0 when it is hidden.
#pragma once

#include "vstgui/ccontrol.h"

namespace VSTGUI
{

class CSplashScreen : public CControl
{
  public:
    CSplashScreen(const CRect& size, CControlListener* listener, int32 tag, CBitmap* background,
                  const CRect& toDisplay, const CPoint& offset = CPoint(0, 0));
    CSplashScreen(const CSplashScreen& splash);
    ~CSplashScreen() override;

    void draw(CDrawContext* context) override;
    bool hitTest(const CPoint& where, const CButtonState& buttons = -1) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    // Hides the picture.
    virtual void unSplash();

    CView* getSplashView() const { return modalView; }

    CLASS_METHODS(CSplashScreen, CControl)

  protected:
    CRect toDisplay;
    CPoint offset;
    CView* modalView;
};

} // namespace VSTGUI
