// The entry points a Linux VST 3 host calls right after dlopen and right before
// dlclose. They keep the module handle and run the plug-in's own InitModule /
// DeinitModule once, however often a host enters and leaves: only the first
// entry initialises and only the matching last exit deinitialises.
#include "pluginterfaces/base/fplatform.h"

void* moduleHandle = nullptr;

extern bool InitModule();
extern bool DeinitModule();

namespace
{
int entryCount = 0;
}

extern "C"
{

    SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle)
    {
        if (++entryCount == 1)
        {
            moduleHandle = sharedLibraryHandle;
            return InitModule();
        }
        return true;
    }

    SMTG_EXPORT_SYMBOL bool ModuleExit()
    {
        if (entryCount <= 0)
            return false;
        if (--entryCount == 0)
        {
            moduleHandle = nullptr;
            return DeinitModule();
        }
        return true;
    }

} // extern "C"
