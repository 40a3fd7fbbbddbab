// CPluginFactory: the class factory a VST 3 module hands to its host.
//
// Our own version of the SDK's helper (the SDK subset lacks it), with its names
// and behaviour: classes are registered with a PClassInfo, PClassInfo2 or
// PClassInfoW and a create function with its context; the factory answers the
// three factory interfaces in registration order and keeps every class
// description both as 8-bit and as UTF-16 text. The process-wide gPluginFactory
// is the module's factory; it is cleared when that factory is destroyed, so a
// later GetPluginFactory builds a new one instead of returning a dead object.
#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ipluginbase.h"

#include <vector>

namespace Steinberg
{

class CPluginFactory : public IPluginFactory3
{
  public:
    using CreateFunction = FUnknown* (*)(void* context);

    explicit CPluginFactory(const PFactoryInfo& info);
    virtual ~CPluginFactory();

    /** Registers a class; false when the description is missing. */
    bool registerClass(const PClassInfo* info, CreateFunction createFunc, void* context = nullptr);
    bool registerClass(const PClassInfo2* info, CreateFunction createFunc, void* context = nullptr);
    bool registerClass(const PClassInfoW* info, CreateFunction createFunc, void* context = nullptr);

    bool isClassRegistered(const FUID& cid);
    void removeAllClasses();

    DECLARE_FUNKNOWN_METHODS

    //--- IPluginFactory
    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) SMTG_OVERRIDE;
    int32 PLUGIN_API countClasses() SMTG_OVERRIDE;
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) SMTG_OVERRIDE;
    tresult PLUGIN_API createInstance(FIDString cid, FIDString _iid, void** obj) SMTG_OVERRIDE;
    //--- IPluginFactory2
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) SMTG_OVERRIDE;
    //--- IPluginFactory3
    tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) SMTG_OVERRIDE;
    tresult PLUGIN_API setHostContext(FUnknown* context) SMTG_OVERRIDE;

  protected:
    struct ClassEntry
    {
        PClassInfo2 info8;
        PClassInfoW info16;
        CreateFunction createFunc = nullptr;
        void* context = nullptr;
        bool isUnicode = false; // registered with UTF-16 text: no 8-bit PClassInfo2
    };

    PFactoryInfo factoryInfo;
    std::vector<ClassEntry> classes;
};

/** The module's factory; null until GetPluginFactory builds it, again null once
    the host has released it. */
extern CPluginFactory* gPluginFactory;

} // namespace Steinberg
