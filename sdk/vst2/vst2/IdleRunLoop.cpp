/*
 * Serves descriptors and timers only when idle is called, and does not wait for either. A beat
 * polls the descriptors with no timeout, calls the ready handlers, then collects the due timers
 * and calls those. Time enters solely as the argument of idle, so registration reads no clock and
 * a timer's interval starts at the first beat that meets it. Callbacks may edit both lists, which
 * is why each phase works from a copy and looks the handler up again before calling it.
 */
#include "IdleRunLoop.h"

#include <algorithm>
#include <chrono>
#include <poll.h>

using namespace Steinberg;
using namespace Steinberg::Linux;

namespace vst2 {

// Takes the time from the same kind of clock on each call; mixing in beats with times of another
// base would upset the elapsed-time test of the timers.
void IdleRunLoop::idle()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    idle(static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}

void IdleRunLoop::idle(uint64_t now)
{
    // Callbacks may change the lists: work on copies and skip what left meanwhile.
    if (!handlers_.empty())
    {
        // The copied entries hold references, so a handler that unregisters itself stays alive
        // until its callback has returned.
        std::vector<Watch> watches = handlers_;
        std::vector<pollfd> fds;
        fds.reserve(watches.size());
        for (const Watch& w : watches)
            fds.push_back({w.fd, POLLIN, 0});
        // Timeout 0 returns at once, keeping the host's user-interface thread free. On an error
        // the descriptors are skipped for this beat and the timers still run.
        if (poll(fds.data(), fds.size(), 0) > 0)
            for (size_t i = 0; i < watches.size(); ++i)
                if ((fds[i].revents & (POLLIN | POLLERR | POLLHUP)) &&
                    hasWatch(watches[i].handler))
                    watches[i].handler->onFDIsSet(watches[i].fd);
    }

    std::vector<IPtr<ITimerHandler>> due;
    for (Timer& t : timers_)
    {
        // A timer of interval 30 first seen at 1000 is only marked here and runs at the first beat
        // from 1030 on. An interval of 0 falls through and runs in this very beat.
        if (!t.started)
        {
            // The interval counts from the first beat that sees the timer.
            t.started = true;
            t.last = now;
            if (t.interval > 0)
                continue;
        }
        else if (now - t.last < t.interval)
            continue;
        t.last = now;
        due.push_back(t.handler);
    }
    // The calls come after the scan, because a callback that registers or unregisters a timer
    // would invalidate the iteration over timers_.
    for (const auto& handler : due)
        if (hasTimer(handler))
            handler->onTimer();
}

bool IdleRunLoop::hasTimer(ITimerHandler* handler) const
{
    return std::any_of(timers_.begin(), timers_.end(),
                       [handler](const Timer& t) { return t.handler == handler; });
}

bool IdleRunLoop::hasWatch(IEventHandler* handler) const
{
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [handler](const Watch& w) { return w.handler == handler; });
}

tresult PLUGIN_API IdleRunLoop::registerEventHandler(IEventHandler* handler, FileDescriptor fd)
{
    if (!handler || fd < 0 || hasWatch(handler))
        return kInvalidArgument;
    handlers_.push_back({handler, fd});
    return kResultOk;
}

tresult PLUGIN_API IdleRunLoop::unregisterEventHandler(IEventHandler* handler)
{
    const auto it = std::find_if(handlers_.begin(), handlers_.end(),
                                 [handler](const Watch& w) { return w.handler == handler; });
    if (it == handlers_.end())
        return kInvalidArgument;
    handlers_.erase(it);
    return kResultOk;
}

tresult PLUGIN_API IdleRunLoop::registerTimer(ITimerHandler* handler, TimerInterval milliseconds)
{
    if (!handler || hasTimer(handler))
        return kInvalidArgument;
    // The 0 is never compared with a time: while started is false, the first beat replaces it.
    timers_.push_back({handler, milliseconds, 0, false});
    return kResultOk;
}

tresult PLUGIN_API IdleRunLoop::unregisterTimer(ITimerHandler* handler)
{
    const auto it = std::find_if(timers_.begin(), timers_.end(),
                                 [handler](const Timer& t) { return t.handler == handler; });
    if (it == timers_.end())
        return kInvalidArgument;
    // Erasing also drops the loop's reference to the handler.
    timers_.erase(it);
    return kResultOk;
}

// One pointer answers both ids, as IRunLoop derives from FUnknown. No addRef is needed because the
// count does nothing.
tresult PLUGIN_API IdleRunLoop::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) ||
        FUnknownPrivate::iidEqual(iid, IRunLoop::iid))
    {
        *obj = static_cast<IRunLoop*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

} // namespace vst2
