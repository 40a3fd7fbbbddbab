/*
 * Waits in poll() on the registered descriptors, then calls the handlers that are ready and the
 * timers that are due. One pass is runOnce: it shortens the wait to the nearest timer, serves
 * descriptors first and timers second; runUntil repeats such passes until a condition holds.
 * Handlers sit in two lists, at most one entry per handler in each, and the passes walk a copy
 * while checking the live list before each call. Timers read the clock given at construction,
 * whereas runUntil measures its limit on the real steady clock.
 */
#include "runloop/PolledRunLoop.h"

#include <algorithm>
#include <chrono>
#include <poll.h>

using namespace Steinberg;
using namespace Steinberg::Linux;

namespace runloop
{

uint64_t PolledRunLoop::steadyMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

PolledRunLoop::PolledRunLoop(Clock clock) : clock_(std::move(clock)) {}

bool PolledRunLoop::runOnce(int timeoutMs)
{
    // Wait no longer than the next timer needs.
    int64_t wait = std::max(timeoutMs, 0);
    const uint64_t now = clock_();
    for (const Timer& t : timers_)
    {
        const uint64_t due = t.last + t.interval;
        // With a timeout of 50, a timer last run at 1000 with interval 30 and the clock at 1010,
        // due is 1030 and the wait shrinks to 20. At 1040 the timer is overdue and the wait is 0;
        // comparing first keeps the unsigned subtraction from wrapping.
        wait = std::min<int64_t>(wait, due > now ? static_cast<int64_t>(due - now) : 0);
    }
    const bool readable = runReadable(static_cast<int>(wait));
    // The timers stand on the left of the || so that they run in every pass. The other way round,
    // a readable descriptor would short-circuit them away.
    return runDueTimers() || readable;
}

bool PolledRunLoop::runReadable(int timeoutMs)
{
    // Callbacks may change the lists: work on copies, which also keep the handlers alive
    // through their own unregistration, and skip what left meanwhile.
    const std::vector<Watch> watches = watches_;
    std::vector<pollfd> fds;
    fds.reserve(watches.size());
    for (const Watch& w : watches)
        fds.push_back({w.fd, POLLIN, 0});
    // A timeout (0) and an error such as an interrupting signal (-1) both count as nothing
    // readable. With no watches this is a plain sleep, which still paces the timers.
    if (poll(fds.data(), fds.size(), timeoutMs) <= 0)
        return false;
    bool ran = false;
    for (size_t i = 0; i < watches.size(); ++i)
    {
        // poll reports POLLERR and POLLHUP without being asked. They are passed on so that the
        // handler learns of a closed descriptor, which would otherwise end each wait at once with
        // nobody called.
        if (!(fds[i].revents & (POLLIN | POLLERR | POLLHUP)) || !hasWatch(watches[i].handler))
            continue;
        watches[i].handler->onFDIsSet(watches[i].fd);
        ran = true;
    }
    return ran;
}

bool PolledRunLoop::runDueTimers()
{
    const uint64_t now = clock_();
    std::vector<IPtr<ITimerHandler>> due;
    for (Timer& t : timers_)
    {
        if (now - t.last < t.interval)
            continue;
        // Set to now, not advanced by one interval, so missed runs are dropped: with interval 10,
        // last 100 and now 135 the timer runs once and is next due at 145.
        t.last = now;
        due.push_back(t.handler);
    }
    bool ran = false;
    for (const auto& handler : due)
    {
        // An earlier callback of this pass may have unregistered this timer.
        if (!hasTimer(handler))
            continue;
        handler->onTimer();
        ran = true;
    }
    return ran;
}

bool PolledRunLoop::runUntil(const std::function<bool()>& done, int maxMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (!done())
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        // Time is up, but the last pass may have fulfilled the condition, so it is asked once
        // more.
        if (left.count() <= 0)
            return done();
        // Slices of at most 20 ms make sure done() is asked again even when no handler wakes the
        // loop.
        runOnce(static_cast<int>(std::min<long long>(left.count(), 20)));
    }
    return true;
}

// Leaves each timer's last run time alone, so the regular schedule does not shift.
void PolledRunLoop::fireAllTimers()
{
    std::vector<IPtr<ITimerHandler>> all;
    for (const Timer& t : timers_)
        all.push_back(t.handler);
    for (const auto& handler : all)
        if (hasTimer(handler))
            handler->onTimer();
}

bool PolledRunLoop::hasTimer(ITimerHandler* handler) const
{
    return std::any_of(timers_.begin(), timers_.end(),
                       [handler](const Timer& t) { return t.handler == handler; });
}

bool PolledRunLoop::hasWatch(IEventHandler* handler) const
{
    return std::any_of(watches_.begin(), watches_.end(),
                       [handler](const Watch& w) { return w.handler == handler; });
}

tresult PLUGIN_API PolledRunLoop::registerEventHandler(IEventHandler* handler, FileDescriptor fd)
{
    // A handler can watch one descriptor only, because unregistering finds the entry by handler
    // alone.
    if (!handler || fd < 0 || hasWatch(handler))
        return kInvalidArgument;
    watches_.push_back({handler, fd});
    return kResultOk;
}

tresult PLUGIN_API PolledRunLoop::unregisterEventHandler(IEventHandler* handler)
{
    const auto it = std::find_if(watches_.begin(), watches_.end(),
                                 [handler](const Watch& w) { return w.handler == handler; });
    if (it == watches_.end())
        return kInvalidArgument;
    watches_.erase(it);
    return kResultOk;
}

tresult PLUGIN_API PolledRunLoop::registerTimer(ITimerHandler* handler, TimerInterval milliseconds)
{
    if (!handler || hasTimer(handler))
        return kInvalidArgument;
    timers_.push_back({handler, milliseconds, clock_()});
    return kResultOk;
}

tresult PLUGIN_API PolledRunLoop::unregisterTimer(ITimerHandler* handler)
{
    const auto it = std::find_if(timers_.begin(), timers_.end(),
                                 [handler](const Timer& t) { return t.handler == handler; });
    if (it == timers_.end())
        return kInvalidArgument;
    timers_.erase(it);
    return kResultOk;
}

tresult PLUGIN_API PolledRunLoop::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) ||
        FUnknownPrivate::iidEqual(iid, IRunLoop::iid))
    {
        addRef();
        *obj = static_cast<IRunLoop*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

} // namespace runloop
