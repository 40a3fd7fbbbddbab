/*
 * Answers a view's requests to its host. A resize goes to the window first and then to the view,
 * while interface queries yield the frame itself or, when offered, the run loop.
 */
#include "plug_frame.h"

#include "editor_window.h"
#include "run_loop.h"

using namespace Steinberg;

namespace offlinehost
{

tresult PLUGIN_API PlugFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (!view || !newSize)
        return kInvalidArgument;
    ++resizeCount;
    if (window)
        window->resize(newSize->getWidth(), newSize->getHeight());
    ViewRect current;
    // A view that already has the requested size gets no onSize call, only success.
    if (view->getSize(&current) == kResultTrue && current.getWidth() == newSize->getWidth() &&
        current.getHeight() == newSize->getHeight())
        return kResultTrue;
    return view->onSize(newSize);
}

tresult PLUGIN_API PlugFrame::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid) ||
        FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        addRef();
        *obj = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    if (offerRunLoop && FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid))
        return runLoop.queryInterface(iid, obj);
    *obj = nullptr;
    return kNoInterface;
}

} // namespace offlinehost
