// The view layer's name for the polled run loop that hosts drive (runOnce, runUntil, or
// fireAllTimers for tests that step time by hand).
#pragma once

#include "runloop/PolledRunLoop.h"

namespace VSTGUI
{

using PolledRunLoop = runloop::PolledRunLoop;

} // namespace VSTGUI
