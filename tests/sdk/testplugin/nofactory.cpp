// A bundle that is no VST 3 plug-in: it has a module entry but no factory.
#include "pluginterfaces/base/fplatform.h"

extern "C" SMTG_EXPORT_SYMBOL bool ModuleEntry(void*)
{
    return true;
}
extern "C" SMTG_EXPORT_SYMBOL bool ModuleExit()
{
    return true;
}
