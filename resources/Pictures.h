// The editor's pictures, painted with cairo: the background with every caption that the
// controls do not draw themselves, the splash screen, and the pictures of the sync
// button, the routing switch, the preset buttons and the saturation slider.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace Veltrane
{
namespace Resources
{

struct Picture
{
    const char* fileName;     // as GuiResources.h names it
    cairo_surface_t* surface; // ARGB32, owned by the caller
};

// All eight pictures; false with a message when a face is missing. The caller destroys
// the surfaces.
bool paintPictures(const std::string& version, std::vector<Picture>& pictures, std::string& error);

} // namespace Resources
} // namespace Veltrane
