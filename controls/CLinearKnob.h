// An animation knob (a strip of knob pictures) with one extra number stored for its owner;
// everything else is CAnimKnob's.
#pragma once

#include "vstgui/canimknob.h"

class CLinearKnob : public VSTGUI::CAnimKnob
{
  public:
    CLinearKnob(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, VSTGUI::int32 tag,
                VSTGUI::int32 subPixmaps, long heightOfOneImage, VSTGUI::int32 extra,
                VSTGUI::CBitmap* background, const VSTGUI::CPoint& offset);

    virtual void extraHook() {}

    VSTGUI::int32 getExtra() const { return extra; }

    CLASS_METHODS(CLinearKnob, CAnimKnob)

  private:
    VSTGUI::int32 extra;
};
