#include "vstgui/bundleresources.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace VSTGUI
{
namespace
{

std::string overrideFolder;
std::string heldFolder;
int32 holds = 0;

std::string parentFolder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string folderOfLoadedCode()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&folderOfLoadedCode), &info) == 0 || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved))
        return {};
    // .../Contents/x86_64-linux/name.so -> .../Contents/Resources
    return parentFolder(parentFolder(resolved)) + "/Resources";
}

} // namespace

std::string getResourceFolder()
{
    if (!overrideFolder.empty())
        return overrideFolder;
    if (holds > 0)
        return heldFolder;
    return folderOfLoadedCode();
}

void setResourceFolder(const std::string& folder)
{
    overrideFolder = folder;
}

std::string getResourcePath(UTF8StringPtr fileName)
{
    return getResourceFolder() + "/" + (fileName ? fileName : "");
}

std::string getInfoPlistPath()
{
    return parentFolder(getResourceFolder()) + "/Info.plist";
}

void retainBundleResources()
{
    if (holds++ == 0)
        heldFolder = folderOfLoadedCode();
}

void releaseBundleResources()
{
    if (holds > 0 && --holds == 0)
        heldFolder.clear();
}

} // namespace VSTGUI
