/*
 * Writes the host's name into the caller's buffer and answers interface requests, trying the
 * support object first and the SDK base class for the rest.
 */
#include "host_application.h"

namespace offlinehost
{

Steinberg::tresult PLUGIN_API HostApplication::getName(Steinberg::Vst::String128 name)
{
    if (!name)
        return Steinberg::kInvalidArgument;
    int i = 0;
    // Stops at 127 characters so the terminator still fits in the 128-element String128.
    for (; kName[i] != 0 && i < 127; ++i)
        name[i] = static_cast<Steinberg::Vst::TChar>(kName[i]);
    name[i] = 0;
    return Steinberg::kResultTrue;
}

Steinberg::tresult PLUGIN_API HostApplication::queryInterface(const Steinberg::TUID iid, void** obj)
{
    if (mPlugInterfaceSupport &&
        Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Vst::IPlugInterfaceSupport::iid))
        return mPlugInterfaceSupport->queryInterface(iid, obj);
    return Steinberg::Vst::HostApplication::queryInterface(iid, obj);
}

} // namespace offlinehost
