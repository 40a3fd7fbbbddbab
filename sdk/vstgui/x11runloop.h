// Timers and file-descriptor watching for the user-interface thread. The layer never runs
// a loop of its own: a host's run loop (under VST 3, through the editor bridge) or a
// plug-in entry's idle call drives it through IRunLoop. Registrations made while no loop is
// present wait and are handed to the next loop.
#pragma once

#include "vstgui/vstguibase.h"

namespace VSTGUI
{
namespace X11
{

class ITimerHandler
{
  public:
    virtual void onTimer() = 0;

  protected:
    ~ITimerHandler() = default;
};

class IEventHandler
{
  public:
    // The watched descriptor is readable.
    virtual void onEvent() = 0;

  protected:
    ~IEventHandler() = default;
};

// What a driver of the user-interface thread offers. A handler is registered at most once
// at a time; a handler may unregister itself, or others, from inside its callback.
class IRunLoop
{
  public:
    virtual ~IRunLoop() = default;
    virtual bool registerEventHandler(int fd, IEventHandler* handler) = 0;
    virtual void unregisterEventHandler(IEventHandler* handler) = 0;
    virtual bool registerTimer(uint64 intervalMs, ITimerHandler* handler) = 0;
    virtual void unregisterTimer(ITimerHandler* handler) = 0;
};

// The process-wide loop of the layer. init and exit nest: the first loop given stays until
// the last exit.
class RunLoop
{
  public:
    static void init(IRunLoop* loop);
    static void exit();
    static IRunLoop* get();

    // Registrations that last until removed, whatever loop comes and goes.
    static void addTimer(ITimerHandler* handler, uint64 intervalMs);
    static void removeTimer(ITimerHandler* handler);
    static void addEventHandler(int fd, IEventHandler* handler);
    static void removeEventHandler(IEventHandler* handler);
};

} // namespace X11
} // namespace VSTGUI
