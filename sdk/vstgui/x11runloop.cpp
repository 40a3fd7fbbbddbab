/*
 * Keeps timer and descriptor registrations in a process-wide registry that outlasts any loop.
 * Adding or removing changes the registry first and then the current loop, if there is one. init()
 * replays the entries into a new loop, and the last exit() withdraws them from it but keeps them
 * for the next.
 */
#include "vstgui/x11runloop.h"

#include <algorithm>
#include <vector>

namespace VSTGUI
{
namespace X11
{
namespace
{

struct TimerEntry
{
    ITimerHandler* handler;
    uint64 intervalMs;
};

struct EventEntry
{
    IEventHandler* handler;
    int fd;
};

struct Registry
{
    IRunLoop* loop{nullptr};
    int32 users{0};
    std::vector<TimerEntry> timers;
    std::vector<EventEntry> events;
};

// Built on first use, so static objects in other source files can register before this file's own
// statics would be ready.
Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void RunLoop::init(IRunLoop* loop)
{
    Registry& r = registry();
    // A null loop returns before it is counted, so it must not be matched by an exit(). With
    // init(a) and then init(b) the count reaches 2 and a stays.
    if (!loop || r.users++ > 0)
        return; // the loop already in use stays
    r.loop = loop;
    for (const auto& e : r.events)
        loop->registerEventHandler(e.fd, e.handler);
    for (const auto& t : r.timers)
        loop->registerTimer(t.intervalMs, t.handler);
}

void RunLoop::exit()
{
    Registry& r = registry();
    // A surplus exit() is ignored, so the count does not go below 0.
    if (r.users == 0 || --r.users > 0)
        return;
    if (IRunLoop* loop = r.loop)
    {
        // Cleared before the handlers are withdrawn, so an add or remove made meanwhile changes
        // only the registry.
        r.loop = nullptr;
        for (const auto& t : r.timers)
            loop->unregisterTimer(t.handler);
        for (const auto& e : r.events)
            loop->unregisterEventHandler(e.handler);
    }
}

IRunLoop* RunLoop::get()
{
    return registry().loop;
}

void RunLoop::addTimer(ITimerHandler* handler, uint64 intervalMs)
{
    // Keeps one entry per handler: adding it with 100 ms and again with 20 ms leaves only the 20
    // ms timer.
    removeTimer(handler);
    Registry& r = registry();
    r.timers.push_back({handler, intervalMs});
    if (r.loop)
        r.loop->registerTimer(intervalMs, handler);
}

void RunLoop::removeTimer(ITimerHandler* handler)
{
    Registry& r = registry();
    auto it = std::find_if(r.timers.begin(), r.timers.end(),
                           [handler](const TimerEntry& t) { return t.handler == handler; });
    if (it == r.timers.end())
        return;
    // The handler is forgotten even when no loop is running, so a later init() does not bring it
    // back.
    r.timers.erase(it);
    if (r.loop)
        r.loop->unregisterTimer(handler);
}

void RunLoop::addEventHandler(int fd, IEventHandler* handler)
{
    // A handler watches one descriptor at a time; a second one replaces the first.
    removeEventHandler(handler);
    Registry& r = registry();
    r.events.push_back({handler, fd});
    if (r.loop)
        r.loop->registerEventHandler(fd, handler);
}

void RunLoop::removeEventHandler(IEventHandler* handler)
{
    Registry& r = registry();
    auto it = std::find_if(r.events.begin(), r.events.end(),
                           [handler](const EventEntry& e) { return e.handler == handler; });
    if (it == r.events.end())
        return;
    r.events.erase(it);
    if (r.loop)
        r.loop->unregisterEventHandler(handler);
}

} // namespace X11
} // namespace VSTGUI
