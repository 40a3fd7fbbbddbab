// A repeating timer of the user-interface thread: every fire time it sends kMsgTimer to
// its target's notify(). It runs on the run loop of x11runloop.h.
#pragma once

#include "vstgui/x11runloop.h"

namespace VSTGUI
{

extern IdStringPtr kMsgTimer; // "timer fired"

class CVSTGUITimer : public CBaseObject, private X11::ITimerHandler
{
  public:
    // The target is not remembered: it must stop or release the timer before it goes.
    explicit CVSTGUITimer(CBaseObject* timerObject, int32 fireTime = 100);
    ~CVSTGUITimer() override;

    bool start();
    bool stop();
    // Takes effect at once on a running timer.
    bool setFireTime(int32 newFireTime);
    int32 getFireTime() const { return fireTime; }
    bool isRunning() const { return running; }

    static IdStringPtr kMsgTimer;

    CLASS_METHODS_NOCOPY(CVSTGUITimer, CBaseObject)

  private:
    CVSTGUITimer(const CVSTGUITimer&) = delete;
    void onTimer() override;

    CBaseObject* timerObject;
    int32 fireTime;
    bool running{false};
};

} // namespace VSTGUI
