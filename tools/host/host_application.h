// HostApplication: the context handed to a plug-in's initialize.
//
// The SDK's hosting class already answers IHostApplication, creates IMessage and
// IAttributeList objects on request and offers IPlugInterfaceSupport; this one
// only gives the host its own name.
#pragma once

#include "public.sdk/source/vst/hosting/hostclasses.h"

namespace offlinehost {

class HostApplication : public Steinberg::Vst::HostApplication
{
public:
    static constexpr const char* kName = "Veltrane offline host";

    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) SMTG_OVERRIDE;
};

} // namespace offlinehost
