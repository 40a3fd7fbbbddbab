/*
 * Turns run loop callbacks into notify() messages: start registers the timer, onTimer forwards
 * each firing to the target, and stop unregisters it. The running flag keeps registration and
 * removal paired.
 */
#include "vstgui/cvstguitimer.h"

namespace VSTGUI
{
namespace
{
const char timerMessage[] = "timer fired";
}

// Both constants point to one array, so comparing pointers works with either.
IdStringPtr kMsgTimer = timerMessage;
IdStringPtr CVSTGUITimer::kMsgTimer = timerMessage;

CVSTGUITimer::CVSTGUITimer(CBaseObject* timerObject, int32 fireTime)
    : timerObject(timerObject), fireTime(fireTime)
{
}

CVSTGUITimer::~CVSTGUITimer()
{
    stop();
}

bool CVSTGUITimer::start()
{
    if (running || fireTime <= 0)
        return false;
    running = true;
    X11::RunLoop::addTimer(this, static_cast<uint64>(fireTime));
    return true;
}

bool CVSTGUITimer::stop()
{
    if (!running)
        return false;
    running = false;
    X11::RunLoop::removeTimer(this);
    return true;
}

bool CVSTGUITimer::setFireTime(int32 newFireTime)
{
    if (newFireTime <= 0)
        return false;
    if (fireTime == newFireTime)
        return true;
    fireTime = newFireTime;
    // Adding the timer again hands the run loop the new interval; a stopped timer just keeps the
    // value for start().
    if (running)
        X11::RunLoop::addTimer(this, static_cast<uint64>(fireTime));
    return true;
}

void CVSTGUITimer::onTimer()
{
    if (!running || !timerObject)
        return;
    CBaseObjectGuard guard(this); // the target may release the timer
    timerObject->notify(this, kMsgTimer);
}

} // namespace VSTGUI
