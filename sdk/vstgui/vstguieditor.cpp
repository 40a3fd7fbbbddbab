/*
 * Carries a host's view calls to the frame and lends the host's run loop to the layer's X11 code.
 * attached() takes the loop before it starts the timer and opens the frame; removed() and the
 * destructor give the loop back only after timer and frame are done with it. holdsRunLoop marks
 * that span for one editor, while runLoopUsers counts the editors that share the one adapter. Edit
 * gestures are recorded with a depth per parameter, so whatever is still open can be ended when
 * the window goes.
 */
#include "vstgui/vstguieditor.h"

#include "vstgui/bundleresources.h"
#include "vstgui/x11runloop.h"

#include "base/source/fobject.h"
#include "pluginterfaces/gui/iplugview.h"

#include <algorithm>
#include <map>

namespace Steinberg
{
namespace Vst
{
namespace
{

// Hands the layer's timers and descriptors to a host's IRunLoop. The host may keep the
// handler objects it was given after they are unregistered, so each is reference counted
// and loses its target when unregistered.
class HostRunLoop final : public VSTGUI::X11::IRunLoop
{
  public:
    explicit HostRunLoop(Linux::IRunLoop* host) : host(host) { host->addRef(); }
    ~HostRunLoop() override
    {
        // drop() leaves the maps alone, so walking them here is sound. The host is released last
        // because the unregister calls go through it.
        for (auto& entry : timers)
            drop(entry.second, [this](TimerHandler* h) { host->unregisterTimer(h); });
        for (auto& entry : events)
            drop(entry.second, [this](EventHandler* h) { host->unregisterEventHandler(h); });
        host->release();
    }

    bool registerEventHandler(int fd, VSTGUI::X11::IEventHandler* handler) override
    {
        // A handler has at most one registration: a second one replaces the first, even for
        // another descriptor. If the host then refuses, the handler is left with none.
        unregisterEventHandler(handler);
        auto* wrapper = new EventHandler(handler);
        if (host->registerEventHandler(wrapper, fd) != kResultOk)
        {
            // The host may have kept a reference although it refused, so the target is cleared
            // before ours is given up.
            wrapper->target = nullptr;
            wrapper->release();
            return false;
        }
        // The map now owns the reference the wrapper was created with; drop() gives it up.
        events[handler] = wrapper;
        return true;
    }

    void unregisterEventHandler(VSTGUI::X11::IEventHandler* handler) override
    {
        auto it = events.find(handler);
        if (it == events.end())
            return;
        EventHandler* wrapper = it->second;
        events.erase(it);
        drop(wrapper, [this](EventHandler* h) { host->unregisterEventHandler(h); });
    }

    bool registerTimer(VSTGUI::uint64 intervalMs, VSTGUI::X11::ITimerHandler* handler) override
    {
        unregisterTimer(handler);
        auto* wrapper = new TimerHandler(handler);
        if (host->registerTimer(wrapper, intervalMs) != kResultOk)
        {
            wrapper->target = nullptr;
            wrapper->release();
            return false;
        }
        timers[handler] = wrapper;
        return true;
    }

    void unregisterTimer(VSTGUI::X11::ITimerHandler* handler) override
    {
        auto it = timers.find(handler);
        if (it == timers.end())
            return;
        TimerHandler* wrapper = it->second;
        // Out of the map before the host is called, so a nested unregister of the same handler
        // finds nothing and the wrapper is released once.
        timers.erase(it);
        drop(wrapper, [this](TimerHandler* h) { host->unregisterTimer(h); });
    }

  private:
    class TimerHandler : public FObject, public Linux::ITimerHandler
    {
      public:
        explicit TimerHandler(VSTGUI::X11::ITimerHandler* target) : target(target) {}
        void PLUGIN_API onTimer() override
        {
            // Null once unregistered: a late call from the host then does nothing.
            if (target)
                target->onTimer();
        }
        VSTGUI::X11::ITimerHandler* target;

        OBJ_METHODS(TimerHandler, FObject)
        DEFINE_INTERFACES
        DEF_INTERFACE(Linux::ITimerHandler)
        END_DEFINE_INTERFACES(FObject)
        REFCOUNT_METHODS(FObject)
    };

    class EventHandler : public FObject, public Linux::IEventHandler
    {
      public:
        explicit EventHandler(VSTGUI::X11::IEventHandler* target) : target(target) {}
        void PLUGIN_API onFDIsSet(Linux::FileDescriptor) override
        {
            if (target)
                target->onEvent();
        }
        VSTGUI::X11::IEventHandler* target;

        OBJ_METHODS(EventHandler, FObject)
        DEFINE_INTERFACES
        DEF_INTERFACE(Linux::IEventHandler)
        END_DEFINE_INTERFACES(FObject)
        REFCOUNT_METHODS(FObject)
    };

    template <typename Wrapper, typename Unregister>
    static void drop(Wrapper* wrapper, Unregister unregister)
    {
        // The order matters: without a target, calls made during or after unregistering go
        // nowhere, and our reference keeps the wrapper alive until the host has been told.
        wrapper->target = nullptr;
        unregister(wrapper);
        wrapper->release();
    }

    // Holds one reference from constructor to destructor.
    Linux::IRunLoop* host;
    std::map<VSTGUI::X11::ITimerHandler*, TimerHandler*> timers;
    std::map<VSTGUI::X11::IEventHandler*, EventHandler*> events;
};

// One adapter for the process, as the layer has one run loop: it lives from the first
// attached editor to the last removed one.
HostRunLoop* sharedRunLoop = nullptr;
int32 runLoopUsers = 0;

// Only the first user's loop is wrapped. A second editor attached meanwhile raises the count to 2
// and shares that adapter, whatever loop it brought itself.
void acquireRunLoop(Linux::IRunLoop* host)
{
    if (runLoopUsers++ == 0)
        sharedRunLoop = new HostRunLoop(host);
    VSTGUI::X11::RunLoop::init(sharedRunLoop);
}

void releaseRunLoop()
{
    // Pairs with the init of acquireRunLoop() and comes while the adapter still exists.
    VSTGUI::X11::RunLoop::exit();
    if (--runLoopUsers == 0)
    {
        delete sharedRunLoop;
        sharedRunLoop = nullptr;
    }
}

} // namespace

// controller must have been an EditController pointer when it became void*: the cast back adjusts
// nothing, so a pointer to another base would be misread.
VSTGUIEditor::VSTGUIEditor(void* controller, ViewRect* size)
    : EditorView(static_cast<EditController*>(controller), size),
      timer(new VSTGUI::CVSTGUITimer(static_cast<VSTGUI::CBaseObject*>(this), 100))
{
    VSTGUI::retainBundleResources();
}

VSTGUIEditor::~VSTGUIEditor()
{
    timer->stop();
    timer->forget();
    // close() is pure virtual and the derived class is already destroyed here, so the frame's
    // reference is dropped directly.
    if (holdsRunLoop)
    {
        // Released while attached (the host never called removed): the frame must not
        // outlive the editor it reports to.
        if (frame)
            frame->forget();
        frame = nullptr;
        holdsRunLoop = false;
        releaseRunLoop();
    }
    endOpenEdits();
    VSTGUI::releaseBundleResources();
}

void VSTGUIEditor::setIdleRate(int32 millisec)
{
    timer->setFireTime(millisec);
}

VSTGUI::CMessageResult VSTGUIEditor::notify(VSTGUI::CBaseObject*, VSTGUI::IdStringPtr message)
{
    if (message && std::strcmp(message, VSTGUI::CVSTGUITimer::kMsgTimer) == 0)
    {
        // The timer can tick while no frame is open; the message still counts as handled.
        if (frame)
            frame->idle();
        return VSTGUI::kMessageNotified;
    }
    return VSTGUI::kMessageUnknown;
}

tresult PLUGIN_API VSTGUIEditor::isPlatformTypeSupported(FIDString type)
{
    return (type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0) ? kResultTrue
                                                                           : kResultFalse;
}

tresult PLUGIN_API VSTGUIEditor::attached(void* parent, FIDString type)
{
    // A second attach without removed() is refused, which keeps it to one run loop use per editor.
    if (!parent || isPlatformTypeSupported(type) != kResultTrue || holdsRunLoop)
        return kResultFalse;
    // Without the host's run loop the window would never be painted nor answer the mouse.
    Linux::IRunLoop* hostLoop = nullptr;
    if (!plugFrame ||
        plugFrame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&hostLoop)) !=
            kResultOk ||
        !hostLoop)
        return kResultFalse;
    acquireRunLoop(hostLoop);
    // Gives up the reference queryInterface added; an adapter that wraps this loop has taken its
    // own.
    hostLoop->release();
    holdsRunLoop = true;

    timer->start();
    bool opened = open(parent);
    if (opened && frame && !frame->getSystemWindow())
    {
        close(); // no connection to the display: a window nobody sees is no success
        opened = false;
    }
    if (!opened)
    {
        // Undone in reverse: the timer stops while the run loop is still held.
        timer->stop();
        holdsRunLoop = false;
        releaseRunLoop();
        return kResultFalse;
    }
    if (frame)
    {
        ViewRect size(0, 0, static_cast<int32>(frame->getWidth()),
                      static_cast<int32>(frame->getHeight()));
        // Stored before resizeView, so a host that asks for the size during that call gets the new
        // one. Fractions are cut: a width of 300.7 becomes 300.
        setRect(size);
        if (plugFrame)
            plugFrame->resizeView(this, &size);
    }
    return EditorView::attached(parent, type);
}

tresult PLUGIN_API VSTGUIEditor::removed()
{
    if (!holdsRunLoop)
        return kResultFalse;
    timer->stop();
    close();
    endOpenEdits(); // after the frame, whose views may still end theirs as they go
    holdsRunLoop = false;
    releaseRunLoop();
    return EditorView::removed();
}

tresult PLUGIN_API VSTGUIEditor::onSize(ViewRect* newSize)
{
    // Only the extent counts for the frame: left 10 and right 310 give a width of 300.
    if (frame && newSize)
        frame->setSize(newSize->getWidth(), newSize->getHeight());
    return EditorView::onSize(newSize);
}

std::vector<VSTGUIEditor::OpenEdit>::iterator VSTGUIEditor::findOpenEdit(ParamID id)
{
    return std::find_if(openEdits.begin(), openEdits.end(),
                        [id](const OpenEdit& edit) { return edit.id == id; });
}

// Two begins for parameter 5 leave one entry of depth 2; the first end lowers it to 1, the second
// removes it. The controller hears all four calls.
void VSTGUIEditor::beginEdit(VSTGUI::int32 index)
{
    const auto id = static_cast<ParamID>(index);
    const auto open = findOpenEdit(id);
    if (open == openEdits.end())
        openEdits.push_back({id, 1});
    else
        ++open->depth;
    if (controller)
        controller->beginEdit(id);
}

void VSTGUIEditor::endEdit(VSTGUI::int32 index)
{
    const auto id = static_cast<ParamID>(index);
    const auto open = findOpenEdit(id);
    if (open == openEdits.end())
        return; // no begin to end: the host would take it for another gesture's end
    // Settled before the controller is called, which may re-enter and change openEdits; the
    // iterator is not used after this.
    if (--open->depth == 0)
        openEdits.erase(open);
    if (controller)
        controller->endEdit(id);
}

void VSTGUIEditor::endOpenEdits()
{
    // Taken first: the controller's handling may reach back into this editor.
    const std::vector<OpenEdit> open = std::move(openEdits);
    // With the list empty, an endEdit that arrives during the calls below finds no entry, so no
    // end is sent twice.
    openEdits.clear();
    // An entry of depth 2 gets two ends. The controller is tested before each call, as an earlier
    // one may have cleared it.
    for (const OpenEdit& edit : open)
        for (int32 i = 0; i < edit.depth && controller; ++i)
            controller->endEdit(edit.id);
}

VSTGUI::int32 VSTGUIEditor::getKnobMode() const
{
    // The number passes through unmapped, so the layer's knob modes must be numbered like the
    // SDK's.
    return static_cast<VSTGUI::int32>(EditController::getHostKnobMode());
}

} // namespace Vst
} // namespace Steinberg
