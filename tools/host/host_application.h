// HostApplication: the context handed to a plug-in's initialize.
//
// The SDK's hosting class already answers IHostApplication and creates IMessage
// and IAttributeList objects on request. Its reference count is a constant (it is
// meant to live as long as the host), so its owner deletes it after the plug-in
// has let go. This class gives the host its own name and passes a request for
// IPlugInterfaceSupport on to the SDK's support object: the SDK's own
// queryInterface asks that object for the wrong interface id and so never
// answers it.
#pragma once

#include "public.sdk/source/vst/hosting/hostclasses.h"

namespace offlinehost
{

class HostApplication : public Steinberg::Vst::HostApplication
{
  public:
    static constexpr const char* kName = "Veltrane offline host";

    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid,
                                                 void** obj) SMTG_OVERRIDE;
};

} // namespace offlinehost
