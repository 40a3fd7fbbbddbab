// RunLoop: the host's IRunLoop for plug-in views on Linux, driven by the caller (runOnce,
// runUntil, or fireAllTimers for tests that step time by hand). It is the view layer's
// polled run loop, which a VST 2 entry drives from its idle call as well.
#pragma once

#include "vstgui/polledrunloop.h"

namespace offlinehost
{

using RunLoop = VSTGUI::PolledRunLoop;

} // namespace offlinehost
