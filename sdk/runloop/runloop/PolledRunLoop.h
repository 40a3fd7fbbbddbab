// The run loop a Linux plug-in view asks its plug frame for (timers and file descriptors
// of the user-interface thread), driven by whoever owns it calling runOnce: a host's event
// loop waits in it, a VST 2 effect beats it with runOnce (0) from the host's effEditIdle.
//
// Each pass runs the handlers whose descriptor is readable and the timers that are due. A
// timer is due when its interval has passed since it last ran or was registered; it runs
// at most once per pass and never catches up after a long pause, so its rate is at most
// the rate of the passes. An interval of 0 runs the timer at every pass.
//
// Used on the user-interface thread only. The loop holds a reference to every handler it
// has, and handlers may register or unregister handlers, themselves included, from inside
// their callbacks.
#pragma once

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace runloop
{

class PolledRunLoop final : public Steinberg::Linux::IRunLoop
{
  public:
    /** Milliseconds of a steady clock; the timers' time base. */
    using Clock = std::function<uint64_t()>;
    static uint64_t steadyMilliseconds();

    explicit PolledRunLoop(Clock clock = steadyMilliseconds);
    ~PolledRunLoop() = default;
    PolledRunLoop(const PolledRunLoop&) = delete;
    PolledRunLoop& operator=(const PolledRunLoop&) = delete;

    /** Waits at most timeoutMs (0: not at all) for a descriptor or the next due timer and
        runs what is ready; true when some handler ran. */
    bool runOnce(int timeoutMs);
    /** Runs until done() answers true or maxMs of real time have passed; done()'s last
        answer. */
    bool runUntil(const std::function<bool()>& done, int maxMs);
    /** Every registered timer once, now, whether due or not. */
    void fireAllTimers();

    size_t timerCount() const { return timers_.size(); }
    size_t eventHandlerCount() const { return watches_.size(); }

    Steinberg::tresult PLUGIN_API registerEventHandler(
        Steinberg::Linux::IEventHandler* handler, Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API
    unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API
    registerTimer(Steinberg::Linux::ITimerHandler* handler,
                  Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API
    unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

    // Owned by whoever drives it: the reference count never deletes the object.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++refCount_; }
    Steinberg::uint32 PLUGIN_API release() override { return --refCount_; }

  private:
    struct Timer
    {
        Steinberg::IPtr<Steinberg::Linux::ITimerHandler> handler;
        uint64_t interval;
        uint64_t last; // when it last ran, or was registered
    };
    struct Watch
    {
        Steinberg::IPtr<Steinberg::Linux::IEventHandler> handler;
        Steinberg::Linux::FileDescriptor fd;
    };
    bool hasTimer(Steinberg::Linux::ITimerHandler* handler) const;
    bool hasWatch(Steinberg::Linux::IEventHandler* handler) const;
    bool runReadable(int timeoutMs);
    bool runDueTimers();

    Clock clock_;
    std::vector<Timer> timers_;
    std::vector<Watch> watches_;
    Steinberg::uint32 refCount_{1};
};

} // namespace runloop
