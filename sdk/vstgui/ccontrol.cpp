/*
 * Keeps a control's value, its dirty state and the reporting of edits. The setters clamp and
 * notify dependents only; the listener hears of a new value through valueChanged(), which the code
 * handling a gesture calls between beginEdit() and endEdit().
 */
#include "vstgui/ccontrol.h"

#include "vstgui/cframe.h"

namespace VSTGUI
{

IdStringPtr CControl::kMessageValueChanged = "kMessageValueChanged";
IdStringPtr CControl::kMessageBeginEdit = "kMessageBeginEdit";
IdStringPtr CControl::kMessageEndEdit = "kMessageEndEdit";

CControl::CControl(const CRect& size, CControlListener* listener, int32 tag, CBitmap* background)
    : CView(size), listener(listener), tag(tag)
{
    if (background)
        setBackground(background);
}

// IDependency starts afresh, so dependents of the original do not follow the copy, while the
// listener is shared.
CControl::CControl(const CControl& c)
    : CView(c), IDependency(), listener(c.listener), tag(c.tag), oldValue(c.oldValue),
      defaultValue(c.defaultValue), value(c.value), vmin(c.vmin), vmax(c.vmax), wheelInc(c.wheelInc)
{
}

void CControl::setValue(float newValue)
{
    if (newValue < vmin)
        newValue = vmin;
    else if (newValue > vmax)
        newValue = vmax;
    if (newValue != value)
    {
        value = newValue;
        changed(kMessageValueChanged);
    }
}

void CControl::setValueNormalized(float normalized)
{
    if (normalized > 1.f)
        normalized = 1.f;
    else if (normalized < 0.f)
        normalized = 0.f;
    // Maps 0 to 1 onto the range: with 2 to 6, 0.25 gives 3.
    setValue(vmin + normalized * (vmax - vmin));
}

float CControl::getValueNormalized() const
{
    const float range = vmax - vmin;
    // An empty range would divide by zero, so it reads as 0.
    return range == 0.f ? 0.f : (value - vmin) / range;
}

bool CControl::isDirty() const
{
    return oldValue != value || CView::isDirty();
}

void CControl::setDirty(bool dirty)
{
    CView::setDirty(dirty);
    // The old value only has to differ from the current one: -1 does, unless the value is itself
    // -1, and then 0 is used.
    if (dirty)
        oldValue = (value != -1.f) ? -1.f : 0.f;
    else
        oldValue = value;
}

void CControl::beginEdit()
{
    if (listener)
        listener->controlBeginEdit(this);
    changed(kMessageBeginEdit);
    // A control outside a frame still tells its listener and dependents, but takes no focus and
    // reaches no editor.
    if (CFrame* frame = getFrame())
    {
        frame->setFocusView(this);
        frame->beginEdit(tag);
    }
}

void CControl::endEdit()
{
    if (CFrame* frame = getFrame())
        frame->endEdit(tag);
    if (listener)
        listener->controlEndEdit(this);
    changed(kMessageEndEdit);
}

void CControl::valueChanged()
{
    if (listener)
        listener->valueChanged(this);
    changed(kMessageValueChanged);
}

void CControl::bounceValue()
{
    // Changes the value silently, which suits a range that was moved by setMin() or setMax(), as
    // these do not clamp.
    if (value > vmax)
        value = vmax;
    else if (value < vmin)
        value = vmin;
}

bool CControl::checkDefaultValue(CButtonState buttons)
{
    if (!buttons.isLeftButton() || buttons.getModifierState() != kDefaultValueModifier)
        return false;
    // A value already at its default starts no edit, yet the click still counts as taken.
    if (defaultValue != value)
    {
        beginEdit();
        setValue(defaultValue);
        valueChanged();
        endEdit();
    }
    return true;
}

} // namespace VSTGUI
