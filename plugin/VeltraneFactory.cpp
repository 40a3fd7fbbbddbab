// The bundle's front door: the plug-in factory a host gets from GetPluginFactory,
// the three create functions, and the module hooks the entry points call.
//
// This file is linked straight into every shared object that offers the plug-in
// (an object library, not an archive member), so that its exported function
// survives -Wl,--exclude-libs,ALL.
#include "plugin/Veltrane.h"
#include "plugin/VeltraneController.h"
#include "plugin/VeltraneIds.h"

#include "public.sdk/source/main/pluginfactory.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

constexpr const char* kVersion = "1.0.0.0";
constexpr const char* kSdkVersion = "VST 3.5.0";
constexpr const char* kSubCategories = "Fx|Quellmark";

} // namespace

FUnknown* createProcessorInstance(void* context)
{
    return Veltrane::createInstance(context);
}

FUnknown* createControllerInstance(void* context)
{
    return VeltraneController::createInstance(context);
}

FUnknown* createSideChainProcessorInstance(void* context)
{
    return VeltraneWithSideChain::createInstance(context);
}

bool InitModule()
{
    return true;
}

bool DeinitModule()
{
    return true;
}

extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    if (gPluginFactory)
    {
        gPluginFactory->addRef();
        return gPluginFactory;
    }

    static const PFactoryInfo factoryInfo("Quellmark, Inc.", "https://www.quellmark.example",
                                          "mailto:info@quellmark.example", PFactoryInfo::kUnicode);
    static const PClassInfo2 processorClass(VeltraneProcessorUID, PClassInfo::kManyInstances,
                                            kVstAudioEffectClass, "Veltrane", kDistributable,
                                            kSubCategories, nullptr, kVersion, kSdkVersion);
    static const PClassInfo2 controllerClass(VeltraneControllerUID, PClassInfo::kManyInstances,
                                             kVstComponentControllerClass, "VeltraneController", 0,
                                             "", nullptr, kVersion, kSdkVersion);
    static const PClassInfo2 sideChainClass(
        VeltraneSideChainProcessorUID, PClassInfo::kManyInstances, kVstAudioEffectClass,
        "Veltrane Side-chain", kDistributable, kSubCategories, nullptr, kVersion, kSdkVersion);

    // The factory's first reference is the one handed to the host.
    gPluginFactory = new CPluginFactory(factoryInfo);
    gPluginFactory->registerClass(&processorClass, createProcessorInstance);
    gPluginFactory->registerClass(&controllerClass, createControllerInstance);
    gPluginFactory->registerClass(&sideChainClass, createSideChainProcessorInstance);
    return gPluginFactory;
}
