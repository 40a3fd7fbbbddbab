// The bridge between a VST 3 host's IPlugView calls and a frame of this view layer.
//
// attached() accepts the platform type "X11EmbedWindowID": it takes the host's run loop
// (the IRunLoop of the plug frame set with setFrame) for the layer's timers and X events,
// starts the editor timer, opens the frame through open() as a child window of the host's
// window, resizes the host's frame to it and lets the controller know (editorAttached).
// removed() undoes all of it and calls editorRemoved. Edit gestures of the frame's controls
// reach the controller's beginEdit and endEdit, each end with its begin: an end without
// one goes nowhere, and a gesture still open when the window goes (removed, or the editor
// released while attached) is ended then, since a host takes an open gesture for a
// parameter still being touched. The editor timer (100 ms unless set with setIdleRate)
// repaints the frame's dirty views.
#pragma once

#include "vstgui/cframe.h"
#include "vstgui/cvstguitimer.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

#include <vector>

namespace Steinberg
{
namespace Vst
{

class VSTGUIEditor : public EditorView,
                     public VSTGUI::VSTGUIEditorInterface,
                     public VSTGUI::CBaseObject
{
  public:
    // controller: the EditController the view belongs to.
    explicit VSTGUIEditor(void* controller, ViewRect* size = nullptr);
    ~VSTGUIEditor() override;

    // Builds the frame (into the frame field) inside parent; false when it cannot.
    virtual bool PLUGIN_API open(void* parent) = 0;
    // Releases the frame and sets the field back to null.
    virtual void PLUGIN_API close() = 0;

    void setIdleRate(int32 millisec);
    int32 getIdleRate() const { return timer->getFireTime(); }

    //---from CBaseObject: one reference count, the SDK object's
    VSTGUI::CMessageResult notify(VSTGUI::CBaseObject* sender,
                                  VSTGUI::IdStringPtr message) override;
    void forget() override { EditorView::release(); }
    void remember() override { EditorView::addRef(); }
    VSTGUI::int32 getNbReference() const override { return refCount; }

    //---from IPlugView
    tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override;
    tresult PLUGIN_API attached(void* parent, FIDString type) override;
    tresult PLUGIN_API removed() override;
    tresult PLUGIN_API onSize(ViewRect* newSize) override;

    //---from VSTGUIEditorInterface
    void beginEdit(VSTGUI::int32 index) override;
    void endEdit(VSTGUI::int32 index) override;
    VSTGUI::int32 getKnobMode() const override;

    OBJ_METHODS(VSTGUIEditor, EditorView)

  protected:
    VSTGUI::CVSTGUITimer* timer;

  private:
    // Tells the controller the end of every gesture still open, in the order they began.
    void endOpenEdits();

    struct OpenEdit
    {
        ParamID id;
        int32 depth; // begins not yet ended (a default-value click nests one in a press)
    };
    std::vector<OpenEdit>::iterator findOpenEdit(ParamID id);

    bool holdsRunLoop{false};
    std::vector<OpenEdit> openEdits;
};

} // namespace Vst
} // namespace Steinberg
