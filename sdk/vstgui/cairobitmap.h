// The cairo image surface behind a CBitmap.
#pragma once

#include "vstgui/cbitmap.h"

#include <cairo.h>

namespace VSTGUI
{

class CairoBitmap : public IPlatformBitmap
{
  public:
    // Null when the file cannot be read as a PNG picture.
    static CairoBitmap* loadPng(const std::string& path);
    CairoBitmap(int32 width, int32 height);
    ~CairoBitmap() override;

    CPoint getSize() const override;
    cairo_surface_t* getSurface() const { return surface; }

  private:
    explicit CairoBitmap(cairo_surface_t* surface) : surface(surface) {}
    cairo_surface_t* surface;
};

} // namespace VSTGUI
