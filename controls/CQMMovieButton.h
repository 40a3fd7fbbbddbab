// A two-picture button whose second picture shows for any value above 0.5, not only at the
// maximum, so that a host's in-between value of a switch parameter still lights it.
#pragma once

#include "vstgui/cbuttons.h"

class CQMMovieButton : public VSTGUI::CMovieButton
{
  public:
    // One picture is the view's height high.
    CQMMovieButton(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, VSTGUI::int32 tag,
                   VSTGUI::CBitmap* background);
    CQMMovieButton(const CQMMovieButton& button);
    ~CQMMovieButton() override;

    void draw(VSTGUI::CDrawContext* context) override;

    CLASS_METHODS(CQMMovieButton, CMovieButton)
};
