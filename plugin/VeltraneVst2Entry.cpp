// VSTPluginMain, the function a VST 2.4 host calls after loading Veltrane.so, and the
// create hook it runs. Linked straight into the shared object (an object library), so
// that the export survives -Wl,--exclude-libs,ALL.
#include "plugin/VeltraneVst2Entry.h"

#include "plugin/VeltraneIds.h"
#include "vst2/Vst2Wrapper.h"

#include "pluginterfaces/base/fplatform.h"
#include "pluginterfaces/base/ipluginbase.h"

using namespace Steinberg;

extern bool InitModule();
extern "C" IPluginFactory* PLUGIN_API GetPluginFactory();

vst2::AEffect* createEffectInstance(vst2::audioMasterCallback audioMaster)
{
    // GetPluginFactory hands out a reference of its own, which the wrapper keeps
    // until the host closes the effect.
    return vst2::Vst2Wrapper::create(GetPluginFactory(), Vst::VeltraneProcessorUID,
                                     kVeltraneVst2UniqueId, audioMaster);
}

extern "C" SMTG_EXPORT_SYMBOL vst2::AEffect* VSTPluginMain(vst2::audioMasterCallback audioMaster)
{
    // A caller that does not answer the version question is not a VST 2 host.
    if (!audioMaster || audioMaster(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    if (!InitModule())
        return nullptr;
    return createEffectInstance(audioMaster);
}
