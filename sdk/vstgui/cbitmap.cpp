/*
 * Turns resource descriptions into cairo surfaces held by reference-counted platform bitmaps,
 * which several CBitmap objects can share. A description yields a file name, then a path, then a
 * loaded PNG. If loading fails the platform bitmap stays null, which the size getters report as 0
 * and draw() skips.
 */
#include "vstgui/cbitmap.h"

#include "vstgui/bundleresources.h"
#include "vstgui/cairobitmap.h"
#include "vstgui/cdrawcontext.h"

#include <cstdio>

namespace VSTGUI
{

CairoBitmap* CairoBitmap::loadPng(const std::string& path)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports failure through an error surface, not a null pointer, so the status has to be
    // asked.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return new CairoBitmap(surface);
}

CairoBitmap::CairoBitmap(int32 width, int32 height)
    : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
{
}

CairoBitmap::~CairoBitmap()
{
    cairo_surface_destroy(surface);
}

CPoint CairoBitmap::getSize() const
{
    return CPoint(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
}

CBitmap::CBitmap(const CResourceDescription& desc) : description(desc)
{
    std::string fileName;
    if (desc.type == CResourceDescription::kStringType && desc.u.name)
        fileName = desc.u.name;
    else if (desc.type == CResourceDescription::kIntegerType)
    {
        char name[32];
        // The number is padded to five digits: 42 gives bmp00042.png.
        std::snprintf(name, sizeof(name), "bmp%05d.png", desc.u.id);
        fileName = name;
    }
    if (desc.type == CResourceDescription::kStringType)
    {
        // The description must point at this object's own copy, because the caller's string may be
        // gone later. A null name becomes an empty string.
        resourceName = fileName;
        description.u.name = resourceName.c_str();
    }
    if (!fileName.empty())
        platformBitmap = CairoBitmap::loadPng(getResourcePath(fileName.c_str()));
}

CBitmap::CBitmap(CCoord width, CCoord height)
{
    if (width > 0 && height > 0)
        platformBitmap = new CairoBitmap(static_cast<int32>(width), static_cast<int32>(height));
}

CBitmap::CBitmap(IPlatformBitmap* bitmap) : platformBitmap(bitmap)
{
    // A shared bitmap needs its own reference here, since the destructor gives one up; the other
    // constructors keep the one that came with new.
    if (platformBitmap)
        platformBitmap->remember();
}

CBitmap::~CBitmap()
{
    if (platformBitmap)
        platformBitmap->forget();
}

void CBitmap::setPlatformBitmap(IPlatformBitmap* bitmap)
{
    // Taking the new reference before dropping the old one keeps the object alive when both are
    // the same.
    if (bitmap)
        bitmap->remember();
    if (platformBitmap)
        platformBitmap->forget();
    platformBitmap = bitmap;
}

CCoord CBitmap::getWidth() const
{
    return platformBitmap ? platformBitmap->getSize().x : 0;
}
CCoord CBitmap::getHeight() const
{
    return platformBitmap ? platformBitmap->getSize().y : 0;
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset, float alpha)
{
    if (context && platformBitmap)
        context->drawBitmap(this, rect, offset, alpha);
}

} // namespace VSTGUI
