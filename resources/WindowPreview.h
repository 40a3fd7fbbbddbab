// A still of the window as the editor lays it out, made from the generated resources
// alone: the background with the small pictures at their places, and labels, values,
// popup boxes and the preset name drawn in the three bitmap fonts through their glyph
// tables, as the controls draw them. The README shows it; the XY pad and the meters,
// which the editor paints live, are left out.
#pragma once

#include <string>

namespace Veltrane
{
namespace Resources
{

// contents: a bundle's Contents folder. False with a message when a resource is missing.
bool writeWindowPreview(const std::string& contents, const std::string& pngPath,
                        std::string& error);

} // namespace Resources
} // namespace Veltrane
