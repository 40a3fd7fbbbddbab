// The XY pad over the level meters: handle 1 is filter 1 (Frequency 1 along x, Resonance 1
// up the y axis), handle 2 filter 2, and a smaller link handle halfway between them drags
// both. Below each filter handle the pad shades what the filter's type lets through, and a
// bracket joins the two handles through the link handle's height.
//
// Values leave as the control value-changed message (tags 26, 27, 29, 30, which the
// controller maps to the parameters 0, 1, 5, 6) and come in through setValueForTag; the
// filter types arrive through setShading. A drag never sends exactly 0 or 1: a handle
// stops at the last value inside the pad that a move produced.
#pragma once

#include "controls/CMultiXYControl.h"

// What the pad shades below a filter handle.
enum XYShadingKind : VSTGUI::int32
{
    kShadingLowPass = 0,  // from the pad's left edge to the handle
    kShadingHighPass = 1, // from the handle to the right edge
    kShadingBandPass = 2, // a band centred on the handle, half as wide as its height
    kShadingNotch = 3,    // all but a gap centred on the handle, as wide as its height
    kShadingVCA = 4,      // nothing: a VCA passes every frequency alike
    kShadingBypassed = 5, // nothing
};

class CVeltraneXYControl : public CVMultiXYControl
{
  public:
    class CVTHandle : public CVMultiXYControl::CVSliderHandle
    {
      public:
        CVTHandle(VSTGUI::int32 tagX, VSTGUI::int32 tagY, VSTGUI::int32 tagZ);

        // A filter handle: a brown square with its number; the link handle a smaller one.
        void draw(VSTGUI::CDrawContext* context, const VSTGUI::CRect& where) override;
        // x and y (top-based) as given; the drag position follows.
        void setX(float value) override;
        void setY(float value) override;
        // The drag position follows a value set from outside.
        bool setValueForTag(VSTGUI::int32 tag, float value) override;
        CSliderHandle* newCopy() const override;

        // Where a drag has pushed the handle, which may lie outside 0..1 while the pointer
        // is past an edge.
        double dragX{0.0};
        double dragY{1.0};
    };

    static constexpr double kHandleSize = 13;

    CVeltraneXYControl(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener);
    CVeltraneXYControl(const CVeltraneXYControl& other);

    // filter 1 or 2 (any other value counts as 2); a change of kind marks the pad dirty.
    void setShading(VSTGUI::int32 filter, XYShadingKind kind);
    XYShadingKind getShading(VSTGUI::int32 filter) const
    {
        return filter == 1 ? shadingKind1 : shadingKind2;
    }

    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override;
    // The bracket from each filter handle to the link handle's height.
    void drawLink(VSTGUI::CDrawContext* context, CSliderHandle* a, CSliderHandle* b,
                  VSTGUI::int32 type) override;

    // Moves a handle's drag position and reports the values that stay inside the pad.
    void moveHandleBy(CVTHandle* handle, float dx, float dy);

    CVTHandle* getHandle1() const { return handle1; }
    CVTHandle* getHandle2() const { return handle2; }
    CVTHandle* getLinkHandle() const { return linkHandle; }

    CLASS_METHODS(CVeltraneXYControl, CVMultiXYControl)

  private:
    void drawShading(VSTGUI::CDrawContext* context, CVTHandle* handle, XYShadingKind kind);

    CVTHandle* handle1{nullptr};
    CVTHandle* handle2{nullptr};
    CVTHandle* linkHandle{nullptr};
    XYShadingKind shadingKind1{kShadingBandPass};
    XYShadingKind shadingKind2{kShadingHighPass};
};
