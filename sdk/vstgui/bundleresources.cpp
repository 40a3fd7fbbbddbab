/*
 * Finds the bundle's resource folder and builds file paths and Info.plist lookups on it. A path
 * request goes through getResourceFolder, which prefers the override, then the folder kept while
 * holds is above zero, and otherwise asks the dynamic loader again. The property list is searched
 * as plain text, with no XML parser, using the small entity table in both directions.
 */
#include "vstgui/bundleresources.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <iterator>

namespace VSTGUI
{
namespace
{

std::string overrideFolder;
std::string heldFolder;
int32 holds = 0;

std::string parentFolder(const std::string& path)
{
    // "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".", so the result can be extended
    // with another path component.
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string folderOfLoadedCode()
{
    // The function's own address lies inside the loaded module, so dladdr reports that module's
    // file and not the host's executable.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&folderOfLoadedCode), &info) == 0 || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved))
        return {};
    // .../Contents/x86_64-linux/name.so -> .../Contents/Resources
    return parentFolder(parentFolder(resolved)) + "/Resources";
}

const char* const kEntities[][2] = {
    {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};

std::string escapeXml(const std::string& text)
{
    std::string result;
    for (char c : text)
    {
        bool replaced = false;
        for (const auto& entity : kEntities)
            if (c == entity[1][0])
            {
                result += entity[0];
                replaced = true;
                break;
            }
        if (!replaced)
            result += c;
    }
    return result;
}

std::string unescapeXml(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size();)
    {
        // One pass over the input keeps resolved text from being resolved again: "&amp;lt;"
        // becomes "&lt;", not "<". An '&' that starts no known entity is copied as it stands.
        bool replaced = false;
        if (text[i] == '&')
            for (const auto& entity : kEntities)
                if (text.compare(i, std::strlen(entity[0]), entity[0]) == 0)
                {
                    result += entity[1];
                    i += std::strlen(entity[0]);
                    replaced = true;
                    break;
                }
        if (!replaced)
            result += text[i++];
    }
    return result;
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

std::string getResourcePath(UTF8StringPtr name, UTF8StringPtr type)
{
    std::string fileName = name ? name : "";
    if (type && *type)
        fileName += std::string(".") + type;
    return getResourcePath(fileName.c_str());
}

std::string getInfoPlistPath()
{
    return parentFolder(getResourceFolder()) + "/Info.plist";
}

bool getInfoPlistString(UTF8StringPtr key, std::string& value)
{
    if (!key)
        return false;
    std::ifstream file(getInfoPlistPath());
    if (!file)
        return false;
    const std::string plist((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    // The key is escaped because the file stores it that way; a key "A&B" is searched as
    // "<key>A&amp;B</key>". The first occurrence in the file counts.
    const std::string keyElement = "<key>" + escapeXml(key) + "</key>";
    const size_t keyAt = plist.find(keyElement);
    if (keyAt == std::string::npos)
        return false;
    size_t at = plist.find_first_not_of(" \t\r\n", keyAt + keyElement.size());
    if (at == std::string::npos)
        return false;
    // An empty element is a present but empty string, so it succeeds. The failing returns leave
    // value untouched.
    if (plist.compare(at, 9, "<string/>") == 0)
    {
        value.clear();
        return true;
    }
    if (plist.compare(at, 8, "<string>") != 0)
        return false;
    const size_t end = plist.find("</string>", at + 8);
    if (end == std::string::npos)
        return false;
    // The 8 is the length of "<string>". With at = 40 and end = 51, the text starts at 48 and is
    // 51 - 40 - 8 = 3 characters long.
    value = unescapeXml(plist.substr(at + 8, end - at - 8));
    return true;
}

void retainBundleResources()
{
    // Only the step from 0 to 1 asks the loader; nested holds reuse the folder already found.
    if (holds++ == 0)
        heldFolder = folderOfLoadedCode();
}

void releaseBundleResources()
{
    // The first test keeps a surplus release from taking the count below zero, which would make
    // the next retain miss its 0 to 1 step.
    if (holds > 0 && --holds == 0)
        heldFolder.clear();
}

} // namespace VSTGUI
