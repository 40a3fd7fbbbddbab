// RunLoop: the host's IRunLoop for plug-in views on Linux. The caller drives it: each
// runOnce waits for a watched descriptor or the next due timer and runs what is ready;
// fireAllTimers runs every timer at once, for tests that step time by hand. Handlers may
// unregister themselves or others from inside their callbacks.
#pragma once

#include "pluginterfaces/gui/iplugview.h"

#include <chrono>
#include <functional>
#include <vector>

namespace offlinehost
{

class RunLoop : public Steinberg::Linux::IRunLoop
{
  public:
    RunLoop() = default;
    virtual ~RunLoop();

    //--- IRunLoop
    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd)
        SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler)
        SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds)
        SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler)
        SMTG_OVERRIDE;

    //--- FUnknown: owned by the host, so the count never deletes the object
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid,
                                                 void** obj) SMTG_OVERRIDE;
    Steinberg::uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return ++refCount; }
    Steinberg::uint32 PLUGIN_API release() SMTG_OVERRIDE { return --refCount; }

    /** Waits at most timeoutMs; true when some handler ran. */
    bool runOnce(int timeoutMs);
    /** Runs until done() answers true or maxMs have passed; done()'s last answer. */
    bool runUntil(const std::function<bool()>& done, int maxMs);
    /** Every registered timer once, now. */
    void fireAllTimers();

    size_t timerCount() const { return timers.size(); }
    size_t eventHandlerCount() const { return events.size(); }

  private:
    using Clock = std::chrono::steady_clock;
    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        Steinberg::Linux::TimerInterval interval;
        Clock::time_point due;
    };
    struct Event
    {
        Steinberg::Linux::IEventHandler* handler;
        Steinberg::Linux::FileDescriptor fd;
    };
    bool hasTimer(Steinberg::Linux::ITimerHandler* handler) const;
    bool hasEvent(Steinberg::Linux::IEventHandler* handler) const;
    bool runDueTimers();

    std::vector<Timer> timers;
    std::vector<Event> events;
    Steinberg::uint32 refCount = 1;
};

} // namespace offlinehost
