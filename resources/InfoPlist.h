// Contents/Info.plist: the bundle's standard keys and one "GlyphrackInfo_<id>" string per
// bitmap font, whose value is the font's base name.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Veltrane
{
namespace Resources
{

using PlistEntries = std::vector<std::pair<std::string, std::string>>;

// The entries in the order they are written, for a bundle of the given version.
PlistEntries bundlePlistEntries(const std::string& version);
// An XML property list holding one dictionary of string values.
std::string writePlist(const PlistEntries& entries);

} // namespace Resources
} // namespace Veltrane
