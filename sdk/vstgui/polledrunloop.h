// A run loop for the user-interface thread that its owner drives by calling runOnce: a
// host's event loop, or a VST 2 entry's idle call (runOnce (0)). It implements the VST 3
// IRunLoop that Linux plug-in views ask their plug frame for: watched descriptors are
// polled, timers run when due, and handlers may unregister themselves or others from
// inside their callbacks.
#pragma once

#include "pluginterfaces/gui/iplugview.h"

#include <chrono>
#include <functional>
#include <vector>

namespace VSTGUI
{

class PolledRunLoop : public Steinberg::Linux::IRunLoop
{
  public:
    PolledRunLoop() = default;
    virtual ~PolledRunLoop();
    PolledRunLoop(const PolledRunLoop&) = delete;
    PolledRunLoop& operator=(const PolledRunLoop&) = delete;

    //--- IRunLoop
    Steinberg::tresult PLUGIN_API registerEventHandler(
        Steinberg::Linux::IEventHandler* handler, Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API
    unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval ms) override;
    Steinberg::tresult PLUGIN_API
    unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

    //--- FUnknown: owned by whoever drives it, so the count never deletes the object
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++refCount; }
    Steinberg::uint32 PLUGIN_API release() override { return --refCount; }

    // Waits at most timeoutMs (0: not at all) for a descriptor or the next due timer and
    // runs what is ready; true when some handler ran.
    bool runOnce(int timeoutMs);
    // Runs until done() answers true or maxMs have passed; done()'s last answer.
    bool runUntil(const std::function<bool()>& done, int maxMs);
    // Every registered timer once, now.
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
    Steinberg::uint32 refCount{1};
};

} // namespace VSTGUI
