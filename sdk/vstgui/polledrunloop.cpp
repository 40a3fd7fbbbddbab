/*
 * Calls file descriptor and timer handlers from whichever thread drives it, and does nothing
 * between those calls. runOnce sleeps in poll() until a descriptor is ready, a timer is due or the
 * timeout ends, then serves descriptors before timers; runUntil repeats this until its condition
 * holds. Each registration holds one reference to its handler. Dispatch walks copies of the lists
 * and checks the live ones before each call, because a handler may unregister itself or others.
 */
#include "vstgui/polledrunloop.h"

#include <algorithm>
#include <poll.h>

using namespace Steinberg;

namespace VSTGUI
{

PolledRunLoop::~PolledRunLoop()
{
    for (auto& t : timers)
        t.handler->release();
    for (auto& e : events)
        e.handler->release();
}

tresult PLUGIN_API PolledRunLoop::registerEventHandler(Linux::IEventHandler* handler,
                                                       Linux::FileDescriptor fd)
{
    // A handler can be registered once only, so a second descriptor needs another handler.
    if (!handler || hasEvent(handler))
        return kInvalidArgument;
    handler->addRef();
    events.push_back({handler, fd});
    return kResultOk;
}

tresult PLUGIN_API PolledRunLoop::unregisterEventHandler(Linux::IEventHandler* handler)
{
    auto it = std::find_if(events.begin(), events.end(),
                           [handler](const Event& e) { return e.handler == handler; });
    if (it == events.end())
        return kInvalidArgument;
    // The entry goes before release(), which may destroy the handler.
    events.erase(it);
    handler->release();
    return kResultOk;
}

tresult PLUGIN_API PolledRunLoop::registerTimer(Linux::ITimerHandler* handler,
                                                Linux::TimerInterval milliseconds)
{
    // A zero interval would be due in every round and keep poll() from ever sleeping.
    if (!handler || milliseconds == 0 || hasTimer(handler))
        return kInvalidArgument;
    handler->addRef();
    timers.push_back(
        {handler, milliseconds, Clock::now() + std::chrono::milliseconds(milliseconds)});
    return kResultOk;
}

tresult PLUGIN_API PolledRunLoop::unregisterTimer(Linux::ITimerHandler* handler)
{
    auto it = std::find_if(timers.begin(), timers.end(),
                           [handler](const Timer& t) { return t.handler == handler; });
    if (it == timers.end())
        return kInvalidArgument;
    timers.erase(it);
    handler->release();
    return kResultOk;
}

tresult PLUGIN_API PolledRunLoop::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid) ||
        FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        addRef();
        *obj = static_cast<Linux::IRunLoop*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

bool PolledRunLoop::hasTimer(Linux::ITimerHandler* handler) const
{
    return std::any_of(timers.begin(), timers.end(),
                       [handler](const Timer& t) { return t.handler == handler; });
}

bool PolledRunLoop::hasEvent(Linux::IEventHandler* handler) const
{
    return std::any_of(events.begin(), events.end(),
                       [handler](const Event& e) { return e.handler == handler; });
}

bool PolledRunLoop::runDueTimers()
{
    bool ran = false;
    const auto now = Clock::now();
    const auto current = timers;
    for (const Timer& t : current)
    {
        if (t.due > now || !hasTimer(t.handler))
            continue;
        // The next due time is set in the live list before the call, so a callback that drives the
        // loop again does not find this timer still due. It counts from now, and missed periods
        // are dropped: a 10 ms timer due at 100 but served at 135 fires once and is next due at
        // 145.
        for (auto& entry : timers)
            if (entry.handler == t.handler)
                entry.due = now + std::chrono::milliseconds(entry.interval);
        // Keep the handler alive through its own unregistration.
        t.handler->addRef();
        t.handler->onTimer();
        t.handler->release();
        ran = true;
    }
    return ran;
}

bool PolledRunLoop::runOnce(int timeoutMs)
{
    auto wait = std::chrono::milliseconds(timeoutMs);
    const auto now = Clock::now();
    // The nearest timer shortens the wait: with a timeout of 20 and timers due in 7 and 12 ms,
    // poll() gets 7. An overdue timer makes it 0.
    for (const Timer& t : timers)
        wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::max(t.due - now, Clock::duration::zero())));
    std::vector<pollfd> fds;
    for (const Event& e : events)
        fds.push_back({e.fd, POLLIN, 0});
    bool ran = false;
    if (poll(fds.data(), fds.size(), static_cast<int>(wait.count())) > 0)
    {
        const auto current = events;
        for (size_t i = 0; i < fds.size(); ++i)
        {
            // Index i fits both lists, as no handler ran between building fds and copying events.
            // Hang-ups and errors are delivered too, so the handler can react to them.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)) || !hasEvent(current[i].handler))
                continue;
            current[i].handler->addRef();
            current[i].handler->onFDIsSet(current[i].fd);
            current[i].handler->release();
            ran = true;
        }
    }
    // Timers stand first because || would skip them once a descriptor handler had run.
    return runDueTimers() || ran;
}

bool PolledRunLoop::runUntil(const std::function<bool()>& done, int maxMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(maxMs);
    while (!done())
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0)
            return done();
        // Slices of at most 20 ms let done() be asked again even when no handler runs.
        runOnce(static_cast<int>(std::min<long long>(left.count(), 20)));
    }
    return true;
}

void PolledRunLoop::fireAllTimers()
{
    // Due times are neither checked nor moved, and timers added by a callback wait for the next
    // call.
    const auto current = timers;
    for (const Timer& t : current)
    {
        if (!hasTimer(t.handler))
            continue;
        t.handler->addRef();
        t.handler->onTimer();
        t.handler->release();
    }
}

} // namespace VSTGUI
