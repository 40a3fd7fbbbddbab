// Range sliders: a lower and an upper value chosen with two handles on one track, each
// reported under a tag of its own through the control value-changed message.
//
// The handles are those of the multi-handle pad, the minimum handle first: a press where
// they overlap grabs the maximum handle (the one drawn on top). Nothing keeps the minimum
// below the maximum; link them with setLink for that. Both handles carry the y tag 0 and no
// z tag.
#pragma once

#include "controls/CMultiXYControl.h"

class CRangeSlider : public CMultiXYControl
{
  public:
    // The control's own tag is minTag + 500. Without a maximum handle picture the minimum
    // handle's is used; without a minimum handle picture both handles are there but have
    // no picture and no size.
    CRangeSlider(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener,
                 VSTGUI::int32 minTag, VSTGUI::int32 maxTag, VSTGUI::CBitmap* background,
                 VSTGUI::CBitmap* minHandleBitmap, VSTGUI::CBitmap* maxHandleBitmap = nullptr);
    // The copy's minimum and maximum handles are its own copies of the two.
    CRangeSlider(const CRangeSlider& other);
    ~CRangeSlider() override;

    void getHandleRect(CSliderHandle* handle, VSTGUI::CRect& out) const override = 0;
    // The x tag of the first handle in list order under where (the minimum handle where
    // both overlap); -1 when there is none.
    virtual VSTGUI::int32 tagAtPoint(const VSTGUI::CPoint& where) const = 0;

    CLASS_METHODS_VIRTUAL(CRangeSlider, CMultiXYControl)

  protected:
    VSTGUI::int32 minTag;
    VSTGUI::int32 maxTag;
    CSliderHandle* minHandle; // owned through the handle list, like maxHandle
    CSliderHandle* maxHandle;
};

// Both handles along the control's top edge, the maximum handle to the right of the
// minimum one by the minimum handle's width less one pixel: they share the track, so each
// travels the width less two handle widths.
class CHorizontalRangeSlider : public CRangeSlider
{
  public:
    CHorizontalRangeSlider(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener,
                           VSTGUI::int32 minTag, VSTGUI::int32 maxTag, VSTGUI::CBitmap* background,
                           VSTGUI::CBitmap* minHandleBitmap,
                           VSTGUI::CBitmap* maxHandleBitmap = nullptr);

    // As the pad's: the handle with the tag takes the value, a change marks the slider dirty.
    void setValueForTag(VSTGUI::int32 tag, float value) override;
    void getHandleRectForTag(VSTGUI::int32 tag, VSTGUI::CRect& out) const override;
    // The handles' y values play no part in their places.
    void getHandleRect(CSliderHandle* handle, VSTGUI::CRect& out) const override;
    // The exact inverse of getHandleRect's placement; the handle keeps its value when the
    // slider is too narrow to travel.
    float xToValue(CSliderHandle* handle, double px) const override;
    // 0 for every handle: a drag changes and reports x only.
    float yToValue(CSliderHandle* handle, double py) const override;
    VSTGUI::int32 tagAtPoint(const VSTGUI::CPoint& where) const override;

    CLASS_METHODS(CHorizontalRangeSlider, CRangeSlider)
};
