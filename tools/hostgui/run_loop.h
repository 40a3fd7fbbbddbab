// RunLoop: the host's IRunLoop for plug-in views on Linux, driven by the caller (runOnce,
// runUntil, or fireAllTimers for tests that step time by hand): the view layer's polled
// run loop.
#pragma once

#include "vstgui/polledrunloop.h"

namespace offlinehost
{

using RunLoop = VSTGUI::PolledRunLoop;

} // namespace offlinehost
