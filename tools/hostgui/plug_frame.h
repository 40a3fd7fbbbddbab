// PlugFrame: the IPlugFrame a host hands to a plug-in view. It offers the host's run loop
// (IRunLoop, as Linux views require) and answers resizeView by resizing the host window
// and calling the view's onSize, as the interface asks of hosts.
#pragma once

#include "run_loop.h"

#include "pluginterfaces/gui/iplugview.h"

namespace offlinehost
{

class EditorWindow;

class PlugFrame : public Steinberg::IPlugFrame
{
  public:
    PlugFrame(RunLoop& runLoop, EditorWindow* window) : runLoop(runLoop), window(window) {}
    virtual ~PlugFrame() = default;

    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view,
                                             Steinberg::ViewRect* newSize) SMTG_OVERRIDE;

    //--- FUnknown: owned by the host, so the count never deletes the object
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid,
                                                 void** obj) SMTG_OVERRIDE;
    Steinberg::uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return ++refCount; }
    Steinberg::uint32 PLUGIN_API release() SMTG_OVERRIDE { return --refCount; }

    /** How often the view asked to be resized. */
    int resizeRequests() const { return resizeCount; }
    /** Hides the run loop, like a host that offers none. */
    void setOfferRunLoop(bool offer) { offerRunLoop = offer; }

  private:
    RunLoop& runLoop;
    EditorWindow* window;
    int resizeCount = 0;
    bool offerRunLoop = true;
    Steinberg::uint32 refCount = 1;
};

} // namespace offlinehost
