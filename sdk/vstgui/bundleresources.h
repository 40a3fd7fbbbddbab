// Where the plug-in bundle keeps its resources.
//
// A bundle is laid out as <name>.vst3/Contents/<arch>-linux/<name>.so with the pictures and
// font files in <name>.vst3/Contents/Resources and the key list in Contents/Info.plist. The
// folder is found from the file this code was loaded from (dladdr), with links resolved
// (realpath), since hosts may load a bundle through a symbolic link.
#pragma once

#include "vstgui/vstguibase.h"

#include <string>

namespace VSTGUI
{

// Contents/Resources of the bundle holding this code, or the folder setResourceFolder gave.
std::string getResourceFolder();
// Points every later lookup at folder (tests, tools); an empty text goes back to the bundle.
void setResourceFolder(const std::string& folder);
// The full path of a resource file in the resource folder.
std::string getResourcePath(UTF8StringPtr fileName);
// The file name.type in the resource folder.
std::string getResourcePath(UTF8StringPtr name, UTF8StringPtr type);
// Contents/Info.plist beside the resource folder.
std::string getInfoPlistPath();
// The string value of key in the bundle's Info.plist (an XML property list), entities
// resolved; false when the file or the key is missing or the value is no string.
bool getInfoPlistString(UTF8StringPtr key, std::string& value);

// The editor bridge holds the bundle while editors exist: the first hold finds the folder,
// the last release forgets it, so that a bundle loaded from elsewhere is found anew.
void retainBundleResources();
void releaseBundleResources();

} // namespace VSTGUI
