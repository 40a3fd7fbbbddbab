// Definitions of the interface ids that the SDK subset's headers declare but
// none of its sources define: the plug-in view and its frame (used by the edit
// controller's editor view), content scaling, and the Linux run-loop interfaces
// through which a host drives a view's timers and file descriptors.
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

namespace Steinberg
{

DEF_CLASS_IID(IPlugView)
DEF_CLASS_IID(IPlugFrame)
DEF_CLASS_IID(IPlugViewContentScaleSupport)

namespace Linux
{
DEF_CLASS_IID(IEventHandler)
DEF_CLASS_IID(ITimerHandler)
DEF_CLASS_IID(IRunLoop)
} // namespace Linux

} // namespace Steinberg
