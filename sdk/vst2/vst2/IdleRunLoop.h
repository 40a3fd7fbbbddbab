// The run loop a VST 3 editor asks its frame for on Linux (timers and file descriptors
// of the user-interface thread), for an editor shown by a VST 2 host. Such a host has no
// loop to lend; its periodic effEditIdle call is the loop's only beat: each beat runs
// the handlers whose descriptor is readable and the timers that are due. A timer is due
// when its interval has passed since it last ran (it never runs twice in one beat to
// catch up), so its rate is at most the host's idle rate.
//
// Used on the user-interface thread only. Handlers may register or unregister handlers,
// themselves included, from inside their callbacks.
#pragma once

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <cstdint>
#include <vector>

namespace vst2 {

class IdleRunLoop final : public Steinberg::Linux::IRunLoop
{
public:
    IdleRunLoop() = default;
    ~IdleRunLoop() = default;
    IdleRunLoop(const IdleRunLoop&) = delete;
    IdleRunLoop& operator=(const IdleRunLoop&) = delete;

    /** One beat at the given time of a steady clock in milliseconds. */
    void idle(uint64_t nowMilliseconds);
    /** One beat now. */
    void idle();

    size_t timerCount() const { return timers_.size(); }
    size_t eventHandlerCount() const { return handlers_.size(); }

    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler(
        Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

    // Owned by the effect that offers it: the reference count does nothing.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    struct Timer
    {
        Steinberg::IPtr<Steinberg::Linux::ITimerHandler> handler;
        uint64_t interval;
        uint64_t last; // when it last ran, or was registered
        bool started;  // false until the first beat has seen it
    };
    struct Watch
    {
        Steinberg::IPtr<Steinberg::Linux::IEventHandler> handler;
        Steinberg::Linux::FileDescriptor fd;
    };
    bool hasTimer(Steinberg::Linux::ITimerHandler* handler) const;
    bool hasWatch(Steinberg::Linux::IEventHandler* handler) const;

    std::vector<Timer> timers_;
    std::vector<Watch> handlers_;
};

} // namespace vst2
