#include "host_application.h"

namespace offlinehost {

Steinberg::tresult PLUGIN_API HostApplication::getName(Steinberg::Vst::String128 name)
{
    if (!name)
        return Steinberg::kInvalidArgument;
    int i = 0;
    for (; kName[i] != 0 && i < 127; ++i)
        name[i] = static_cast<Steinberg::Vst::TChar>(kName[i]);
    name[i] = 0;
    return Steinberg::kResultTrue;
}

} // namespace offlinehost
