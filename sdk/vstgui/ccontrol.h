// A view with a value: a float between a minimum and a maximum (0 and 1 unless set), a
// tag, and a listener that hears of changes.
//
// Dirty rules: a control counts as dirty while its value differs from its old value or it
// was marked dirty; marking it clean (setDirty (false), also inside invalid ()) makes the
// old value the current one, marking it dirty makes the old value differ.
#pragma once

#include "vstgui/cview.h"
#include "vstgui/ifocusdrawing.h"

namespace VSTGUI
{

class CControl;

class CControlListener
{
  public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
    // Asked before a control's own onMouseDown for a press with the right button or a
    // modifier key; a non-zero answer takes the press.
    virtual int32 controlModifierClicked(CControl* /*control*/, CButtonState /*buttons*/)
    {
        return 0;
    }
    virtual void controlBeginEdit(CControl* /*control*/) {}
    virtual void controlEndEdit(CControl* /*control*/) {}
};

class CControl : public CView, public IFocusDrawing, public IDependency
{
  public:
    CControl(const CRect& size, CControlListener* listener = nullptr, int32 tag = 0,
             CBitmap* background = nullptr);
    CControl(const CControl& control);

    void draw(CDrawContext* context) override = 0;

    // Clamps to the range; dependents hear of a change only.
    virtual void setValue(float value);
    virtual float getValue() const { return value; }
    virtual void setValueNormalized(float normalized);
    virtual float getValueNormalized() const;
    virtual void setMin(float minimum) { vmin = minimum; }
    virtual float getMin() const { return vmin; }
    virtual void setMax(float maximum) { vmax = maximum; }
    virtual float getMax() const { return vmax; }
    virtual void setOldValue(float old) { oldValue = old; }
    virtual float getOldValue() const { return oldValue; }
    virtual void setDefaultValue(float defaultValue) { this->defaultValue = defaultValue; }
    virtual float getDefaultValue() const { return defaultValue; }
    virtual void setTag(int32 tag) { this->tag = tag; }
    virtual int32 getTag() const { return tag; }
    virtual void setWheelInc(float increment) { wheelInc = increment; }
    virtual float getWheelInc() const { return wheelInc; }

    bool isDirty() const override;
    void setDirty(bool dirty = true) override;

    // The start and end of a gesture: to the listener, then through the frame to the editor.
    virtual void beginEdit();
    virtual void endEdit();
    // Tells the listener and the dependents that the value changed.
    virtual void valueChanged();

    // No ring of its own: the layer draws no focus, so a control has no outline to offer.
    bool drawFocusOnTop() override { return true; }
    bool getFocusPath(CGraphicsPath& /*outPath*/) override { return false; }

    virtual CControlListener* getListener() const { return listener; }
    virtual void setListener(CControlListener* newListener) { listener = newListener; }

    // Clamps the value to the range.
    void bounceValue();
    // A left click with kDefaultValueModifier sets the default value (reported as one
    // gesture) and answers true; any other click answers false.
    virtual bool checkDefaultValue(CButtonState buttons);

    static constexpr int32 kZoomModifier = kShift;
    static constexpr int32 kDefaultValueModifier = kControl;

    static IdStringPtr kMessageValueChanged;
    static IdStringPtr kMessageBeginEdit;
    static IdStringPtr kMessageEndEdit;

    CLASS_METHODS_VIRTUAL(CControl, CView)

  protected:
    CControlListener* listener;
    int32 tag;
    float oldValue{1.f};
    float defaultValue{0.5f};
    float value{0.f};
    float vmin{0.f};
    float vmax{1.f};
    float wheelInc{0.1f};
};

} // namespace VSTGUI
