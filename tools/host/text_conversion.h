// UTF-8 <-> UTF-16 for the host's side of the VST 3 string interfaces
// (String128 titles and display texts). Our own, because the SDK's wide
// String helpers are unreliable on Linux.
#pragma once

#include "pluginterfaces/base/ftypes.h"

#include <string>

namespace offlinehost
{

/** UTF-16 text up to its terminator or maxUnits code units, as UTF-8. */
std::string toUtf8(const Steinberg::char16* text, size_t maxUnits = 128);
/** UTF-8 into a terminated UTF-16 buffer of capacity code units; cut if longer. */
void toUtf16(const std::string& text, Steinberg::char16* buffer, size_t capacity);

} // namespace offlinehost
