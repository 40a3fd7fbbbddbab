// The base of the controls that carry several values, each under a tag of its own, and the
// ties between any control and the plug-in's edit controller.
//
// A multi-value control reports a change not through its listener but as the control
// value-changed message ("BinaryMessage" with the 8-byte binary attribute
// kControlValueChangedAttribute: an int32 tag, then a float value, in the machine's byte
// order), handed straight to the controller behind the frame's editor. The base class
// owns one tag, its own; descendants with several handles answer for theirs.
#pragma once

#include "vstgui/ccontrol.h"
#include "vstgui/cviewcontainer.h"

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/vsttypes.h"

#include <set>

namespace Steinberg
{
namespace Vst
{
class EditController;
}
} // namespace Steinberg

class CQMControl : public VSTGUI::CControl
{
  public:
    CQMControl(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener = nullptr,
               VSTGUI::int32 tag = 0, VSTGUI::CBitmap* background = nullptr);
    CQMControl(const CQMControl& control);
    ~CQMControl() override;

    // The value through setValue (clamped to the range); the tag is not looked at.
    virtual void setValueForTag(VSTGUI::int32 tag, float value);
    virtual float getValueForTag(VSTGUI::int32 tag) const;
    // Hands (tag, value) to the edit controller as the control value-changed message; does
    // nothing without a frame, an SDK editor view, its controller or a host that makes
    // messages.
    virtual void sendValueMessage(VSTGUI::int32 tag, float value);
    // Tag 0 is never one of the control's tags.
    virtual bool hasTag(VSTGUI::int32 tag) const;
    virtual std::set<VSTGUI::int32> getTags() const;

    CLASS_METHODS_VIRTUAL(CQMControl, CControl)
};

// The first direct child of container (in index order) that is a control with tag; nested
// containers are not searched.
VSTGUI::CControl* findControlByTag(VSTGUI::CViewContainer* container, VSTGUI::int32 tag);

// The edit controller of the SDK editor view that owns view's frame, or null.
Steinberg::Vst::EditController* getEditController(VSTGUI::CView* view);

// The controller's display text for the parameter whose id is control's tag, at its current
// normalised value, written into out; the controller's result. Without a control or a
// controller out is left as it was and the result is kResultFalse.
Steinberg::tresult loadParameterString(VSTGUI::CControl* control, Steinberg::Vst::String128 out);
