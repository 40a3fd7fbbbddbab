// One pixel of a PNG file, for the tests that compare what a window shows with the
// pictures it was built from. Shared by the test folders (included by path).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

// 0xRRGGBB of a pixel of a PNG file, -1 when unreadable.
inline int64_t pngPixel(const std::string& path, int x, int y)
{
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    int64_t value = -1;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && x < cairo_image_surface_get_width(s) &&
        y < cairo_image_surface_get_height(s))
        value = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                   y * cairo_image_surface_get_stride(s) + 4 * x) &
                0xffffff;
    cairo_surface_destroy(s);
    return value;
}
