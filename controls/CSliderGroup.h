// A row of small vertical sliders drawn from one handle picture over a track picture (the
// control's background), spread evenly from the view's left edge to its right edge. Each
// slider's value runs from 0 (handle at the bottom of its travel) to 1 (at the top); the
// owner sets them, the control takes no mouse.
#pragma once

#include "vstgui/ccontrol.h"

class CSliderGroup : public VSTGUI::CControl
{
  public:
    static constexpr VSTGUI::int32 kMaxSliders = 16;

    // count is taken between 1 and 16; the handle gets one reference of the group's. Without
    // a track the handles travel the view's height.
    CSliderGroup(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, VSTGUI::int32 tag,
                 VSTGUI::int32 count, VSTGUI::CBitmap* handle, VSTGUI::CBitmap* background);
    ~CSliderGroup() override;

    void draw(VSTGUI::CDrawContext* context) override;
    // It cannot be copied through the view layer.
    VSTGUI::CBaseObject* newCopy() const override { return nullptr; }

    // The value is stored as given (not limited to 0..1). An index outside 0..count - 1 is
    // ignored, and reads as 0.
    virtual void setSliderValue(VSTGUI::int32 index, float value);
    virtual float getSliderValue(VSTGUI::int32 index) const;
    virtual void extraHook() {}
    virtual VSTGUI::int32 getSelectedIndex() const { return selectedIndex; }
    virtual void drawSlider(VSTGUI::CDrawContext* context, VSTGUI::int32 index);
    // The slider whose handle lies under x (the view's coordinates, the handle's right edge
    // included), or -1 for a gap between handles or an x outside the group.
    virtual VSTGUI::int32 sliderAt(double x);

    VSTGUI::int32 getCount() const { return count; }
    VSTGUI::int32 getPitch() const { return pitch; }
    VSTGUI::int32 getTravel() const { return travel; }
    VSTGUI::int64 getPosition(VSTGUI::int32 index) const;

  private:
    bool isSlider(VSTGUI::int32 index) const { return index >= 0 && index < count; }

    VSTGUI::CBitmap* handle;
    VSTGUI::int32 count;
    VSTGUI::int32 handleWidth{0};
    VSTGUI::int32 handleHeight{0};
    VSTGUI::int32 selectedIndex{0};
    VSTGUI::int32 travel;
    VSTGUI::int32 pitch;
    float values[kMaxSliders] = {};
    VSTGUI::int64 positions[kMaxSliders] = {};
};
