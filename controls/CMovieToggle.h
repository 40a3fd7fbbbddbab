// A button of four pictures, stacked: released off, released on, pressed off, pressed on.
// The picture is 2 x (button state != 0) + (value != 0); the button state is the one the
// stock movie button was built with.
#pragma once

#include "vstgui/cbuttons.h"

class CMovieToggle : public VSTGUI::CMovieButton
{
  public:
    CMovieToggle(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, VSTGUI::int32 tag,
                 long heightOfOneImage, VSTGUI::CBitmap* background, const VSTGUI::CPoint& offset);
    ~CMovieToggle() override;

    void draw(VSTGUI::CDrawContext* context) override;
    // For descendants; does nothing.
    virtual void extraHook() {}
};
