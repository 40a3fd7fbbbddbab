/*
 * Draws lines, shapes, bitmaps and text on a cairo surface from the state kept by CDrawContext. A
 * drawing method brackets its work with beginPrimitive and endPrimitive, which load clip, offset
 * and antialiasing into cairo and take them out again, so nothing leaks from one primitive into
 * the next. Colours, line style and font are applied inside that bracket just before use.
 */
#include "vstgui/cairodrawcontext.h"

#include "vstgui/cairobitmap.h"
#include "vstgui/cbitmap.h"

#include <cmath>

namespace VSTGUI
{
namespace
{

CRect surfaceExtent(cairo_surface_t* surface, const CRect& given)
{
    if (!given.isEmpty())
        return given;
    // Image surfaces can report their size; for other kinds an empty rectangle stays empty.
    if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE)
        return CRect(0, 0, cairo_image_surface_get_width(surface),
                     cairo_image_surface_get_height(surface));
    return given;
}

} // namespace

// The context takes its own reference to the surface, so the caller may drop its reference while
// the context lives. The destructor gives it back.
CCairoDrawContext::CCairoDrawContext(cairo_surface_t* surface, const CRect& rect)
    : CDrawContext(surfaceExtent(surface, rect)), surface(cairo_surface_reference(surface)),
      cr(cairo_create(surface))
{
}

CCairoDrawContext::~CCairoDrawContext()
{
    flush();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void CCairoDrawContext::flush()
{
    // Completes pending drawing so that the surface's pixels can be read by code other than cairo.
    cairo_surface_flush(surface);
}

void CCairoDrawContext::beginPrimitive()
{
    cairo_save(cr);
    // cairo_save does not cover the current path, so leftovers must be cleared or they would join
    // the clip rectangle.
    cairo_new_path(cr);
    cairo_rectangle(cr, state.clip.left, state.clip.top, state.clip.getWidth(),
                    state.clip.getHeight());
    // The clip is set before the translation and therefore is not moved by the offset. With an
    // offset of (10, 20), a point at (5, 5) lands at (15, 25) while the clip stays put. cairo_clip
    // can only shrink the region, so the restore in endPrimitive is what widens it again.
    cairo_clip(cr);
    cairo_translate(cr, state.offset.x, state.offset.y);
    cairo_set_antialias(cr, state.drawMode == kAntiAliasing ? CAIRO_ANTIALIAS_DEFAULT
                                                            : CAIRO_ANTIALIAS_NONE);
}

void CCairoDrawContext::endPrimitive()
{
    cairo_restore(cr);
}

void CCairoDrawContext::setSourceColor(const CColor& c)
{
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

void CCairoDrawContext::applyLineStyle()
{
    cairo_set_line_width(cr, state.lineWidth);
    const auto& lengths = state.lineStyle.getDashLengths();
    if (lengths.empty())
    {
        cairo_set_dash(cr, nullptr, 0, 0);
        return;
    }
    std::vector<double> dashes;
    // Dash lengths count in line widths: {3, 1} at width 2 becomes {6, 2}. The phase is scaled
    // likewise.
    for (CCoord length : lengths)
        dashes.push_back(length * state.lineWidth);
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()),
                   state.lineStyle.getDashPhase() * state.lineWidth);
}

CCoord CCairoDrawContext::lineShift() const
{
    const double width = state.lineWidth;
    // A line of width 1 centred on y = 10 would straddle two pixel rows; at 10.5 it covers 10 to
    // 11 exactly. Width 2 centred on 10 already covers 9 to 11, so it needs no shift.
    return (std::fmod(width, 2.0) == 1.0) ? 0.5 : 0.0;
}

void CCairoDrawContext::lineTo(const CPoint& point)
{
    beginPrimitive();
    applyLineStyle();
    const CCoord shift = lineShift();
    cairo_move_to(cr, penLocation.x + shift, penLocation.y + shift);
    cairo_line_to(cr, point.x + shift, point.y + shift);
    setSourceColor(state.frameColor);
    cairo_stroke(cr);
    endPrimitive();
    // The end point is stored without the shift, so the next lineTo continues from it and adds its
    // own.
    penLocation = point;
}

void CCairoDrawContext::drawRect(const CRect& r, const CDrawStyle drawStyle)
{
    CRect rect(r);
    rect.normalize();
    beginPrimitive();
    if (drawStyle != kDrawStroked)
    {
        cairo_rectangle(cr, rect.left, rect.top, rect.getWidth(), rect.getHeight());
        setSourceColor(state.fillColor);
        cairo_fill(cr);
    }
    if (drawStyle != kDrawFilled)
    {
        // Insetting by half the width keeps the outline inside the rectangle: for 0 to 10 and
        // width 2 the path runs from 1 to 9 and the stroke covers 0 to 10. It comes after the
        // fill, so it stays visible on top.
        const CCoord half = state.lineWidth / 2;
        applyLineStyle();
        cairo_rectangle(cr, rect.left + half, rect.top + half, rect.getWidth() - 2 * half,
                        rect.getHeight() - 2 * half);
        setSourceColor(state.frameColor);
        cairo_stroke(cr);
    }
    endPrimitive();
}

void CCairoDrawContext::drawEllipse(const CRect& r, const CDrawStyle drawStyle)
{
    CRect rect(r);
    rect.normalize();
    auto ellipsePath = [this](const CRect& e)
    {
        // A zero scale would give cairo a matrix it cannot invert and put the context into an
        // error state, so an empty ellipse adds no path.
        if (e.getWidth() <= 0 || e.getHeight() <= 0)
            return false;
        cairo_save(cr);
        cairo_translate(cr, e.left + e.getWidth() / 2, e.top + e.getHeight() / 2);
        cairo_scale(cr, e.getWidth() / 2, e.getHeight() / 2);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // Restoring drops the scaling but keeps the path, so the later stroke has an even width
        // even when the ellipse is not a circle.
        cairo_restore(cr);
        return true;
    };
    beginPrimitive();
    if (drawStyle != kDrawStroked && ellipsePath(rect))
    {
        setSourceColor(state.fillColor);
        cairo_fill(cr);
    }
    if (drawStyle != kDrawFilled)
    {
        CRect inner(rect);
        inner.inset(state.lineWidth / 2, state.lineWidth / 2);
        if (ellipsePath(inner))
        {
            applyLineStyle();
            setSourceColor(state.frameColor);
            cairo_stroke(cr);
        }
    }
    endPrimitive();
}

void CCairoDrawContext::drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset,
                                   float alpha)
{
    // A missing bitmap, or one whose platform bitmap is not a CairoBitmap, draws nothing.
    auto* pixels = bitmap ? dynamic_cast<CairoBitmap*>(bitmap->getPlatformBitmap()) : nullptr;
    if (!pixels || alpha <= 0.f)
        return;
    beginPrimitive();
    cairo_rectangle(cr, dest.left, dest.top, dest.getWidth(), dest.getHeight());
    cairo_clip(cr);
    // The bitmap's origin is placed so that its point at offset falls on the corner of dest: with
    // dest.left 100 and offset.x 40 the origin is at 60, and column 40 shows at 100. The clip to
    // dest hides the rest.
    cairo_set_source_surface(cr, pixels->getSurface(), dest.left - offset.x, dest.top - offset.y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint_with_alpha(cr, alpha > 1.f ? 1.0 : alpha);
    endPrimitive();
}

void CCairoDrawContext::selectFont()
{
    // Changes the font of the cairo context, so callers wrap it in a save and restore. Without a
    // font in the state the system font is used, and a size of zero or less becomes 12.
    const CFontRef font = state.font ? state.font : kSystemFont;
    const int32 style = font->getStyle();
    cairo_select_font_face(cr, font->getName(),
                           (style & kItalicFace) ? CAIRO_FONT_SLANT_ITALIC
                                                 : CAIRO_FONT_SLANT_NORMAL,
                           (style & kBoldFace) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, font->getSize() > 0 ? font->getSize() : 12);
}

void CCairoDrawContext::drawString(UTF8StringPtr string, const CPoint& point, bool antialias)
{
    if (!string || !*string)
        return;
    beginPrimitive();
    selectFont();
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options,
                                     antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    setSourceColor(state.fontColor);
    // The point is the start of the text's baseline, not its upper left corner.
    cairo_move_to(cr, point.x, point.y);
    cairo_show_text(cr, string);
    endPrimitive();
}

CCoord CCairoDrawContext::getStringWidth(UTF8StringPtr string)
{
    if (!string || !*string)
        return 0;
    cairo_save(cr);
    selectFont();
    cairo_text_extents_t extents;
    cairo_text_extents(cr, string, &extents);
    cairo_restore(cr);
    // The advance includes leading and trailing spaces, which the width of the inked area would
    // leave out, so it suits placing text one piece after another.
    return extents.x_advance;
}

} // namespace VSTGUI
