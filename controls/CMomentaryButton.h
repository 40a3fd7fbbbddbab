// A button that is on only while the left button holds it: the listener hears 1 at the
// press and 0 at the release, also when the pointer left the button in between; only the
// picture (upper half released, lower half pressed) follows the pointer.
#pragma once

#include "vstgui/cbuttons.h"

class CMomentaryButton : public VSTGUI::COnOffButton
{
  public:
    CMomentaryButton(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener,
                     VSTGUI::int32 tag, VSTGUI::CBitmap* background);
    ~CMomentaryButton() override;

    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where,
                                        const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override;
};
