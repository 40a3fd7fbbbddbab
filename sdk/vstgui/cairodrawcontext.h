// A draw context that paints with cairo on any cairo surface: an image surface for
// off-screen pictures and tests, the window's back buffer on screen.
#pragma once

#include "vstgui/cdrawcontext.h"

#include <cairo.h>

namespace VSTGUI
{

class CCairoDrawContext : public CDrawContext
{
  public:
    // surfaceRect is the drawable area; for an image surface it may be left empty and is
    // then the image's size. Adds a reference to the surface.
    explicit CCairoDrawContext(cairo_surface_t* surface, const CRect& surfaceRect = CRect());
    ~CCairoDrawContext() override;

    void lineTo(const CPoint& point) override;
    void drawRect(const CRect& rect, const CDrawStyle drawStyle = kDrawStroked) override;
    void drawEllipse(const CRect& rect, const CDrawStyle drawStyle = kDrawStroked) override;
    void drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset, float alpha) override;
    using CDrawContext::drawString;
    void drawString(UTF8StringPtr string, const CPoint& point, bool antialias = true) override;
    CCoord getStringWidth(UTF8StringPtr string) override;

    // Pushes everything drawn so far to the surface.
    void flush();

  private:
    // Clip, offset and draw mode applied; the caller draws, then restores.
    void beginPrimitive();
    void endPrimitive();
    void setSourceColor(const CColor& color);
    void applyLineStyle();
    void selectFont();
    // Half a pixel for odd line widths, so that lines at whole coordinates are sharp.
    CCoord lineShift() const;

    cairo_surface_t* surface;
    cairo_t* cr;
};

} // namespace VSTGUI
