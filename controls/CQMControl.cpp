/*
 * Ties controls to the edit controller behind their frame's editor. getEditController finds that
 * controller; sendValueMessage uses it to deliver a tagged value, and loadParameterString to read
 * a parameter's display text. The control itself answers for its single tag, and findControlByTag
 * looks up a control among a container's children.
 */
#include "controls/CQMControl.h"

#include "plugin/VeltraneIds.h"

#include "vstgui/cframe.h"

#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <cstring>

using namespace VSTGUI;
using Steinberg::Vst::EditController;

CQMControl::CQMControl(const CRect& size, CControlListener* listener, int32 tag,
                       CBitmap* background)
    : CControl(size, listener, tag, background)
{
}

CQMControl::CQMControl(const CQMControl& control) : CControl(control) {}

CQMControl::~CQMControl() = default;

void CQMControl::setValueForTag(int32 /*tag*/, float newValue)
{
    setValue(newValue);
}

float CQMControl::getValueForTag(int32 /*tag*/) const
{
    return getValue();
}

bool CQMControl::hasTag(int32 candidate) const
{
    return candidate != 0 && candidate == getTag();
}

// Holds the control's own tag even when it is 0, which hasTag refuses.
std::set<int32> CQMControl::getTags() const
{
    return {getTag()};
}

void CQMControl::sendValueMessage(int32 valueTag, float newValue)
{
    EditController* controller = getEditController(this);
    if (!controller)
        return;
    Steinberg::Vst::IMessage* message = controller->allocateMessage();
    if (!message)
        return;
    message->setMessageID(Steinberg::Vst::kControlMessageId);
    if (Steinberg::Vst::IAttributeList* attributes = message->getAttributes())
    {
        // The tag fills bytes 0 to 3 and the value bytes 4 to 7; the assertion guards the fixed
        // copy sizes below.
        static_assert(sizeof(valueTag) == 4 && sizeof(newValue) == 4, "8-byte payload");
        char payload[8];
        std::memcpy(payload, &valueTag, 4);
        std::memcpy(payload + 4, &newValue, 4);
        attributes->setBinary(Steinberg::Vst::kControlValueChangedAttribute, payload,
                              sizeof(payload));
    }
    // Straight to the controller on this thread: the value is the controller's to set and
    // report, and the processor hears of it from the host like any other edit.
    controller->notify(message);
    // allocateMessage hands its caller a reference, given back here once notify has returned, also
    // when the message had no attribute list.
    message->release();
}

CControl* findControlByTag(CViewContainer* container, int32 tag)
{
    if (!container)
        return nullptr;
    for (int32 i = 0; i < container->getNbViews(); ++i)
    {
        CView* view = container->getView(i);
        if (!view->isTypeOf("CControl"))
            continue;
        auto* control = dynamic_cast<CControl*>(view);
        if (control && control->getTag() == tag)
            return control;
    }
    return nullptr;
}

EditController* getEditController(CView* view)
{
    if (!view)
        return nullptr;
    // The cast gives null both without an editor and for an editor of another class, so either
    // case returns null.
    auto* editorView = dynamic_cast<Steinberg::Vst::EditorView*>(view->getEditor());
    return editorView ? editorView->getController() : nullptr;
}

Steinberg::tresult loadParameterString(CControl* control, Steinberg::Vst::String128 out)
{
    EditController* controller = getEditController(control);
    if (!controller)
        return Steinberg::kResultFalse;
    // A null control has already returned above, because getEditController answers null for it;
    // only now may control be dereferenced.
    const auto id = static_cast<Steinberg::Vst::ParamID>(control->getTag());
    return controller->getParamStringByValue(id, controller->getParamNormalized(id), out);
}
