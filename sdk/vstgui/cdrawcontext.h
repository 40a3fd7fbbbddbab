// The drawing state and primitives a view draws with. The state (colours, line width and
// style, draw mode, font, clip, offset) lives here; the primitives are left to a concrete
// context: CCairoDrawContext draws with cairo, tests may record the calls instead.
//
// Geometry: a filled rectangle covers the pixels from left to right - 1 and top to
// bottom - 1; a stroked rectangle or ellipse keeps its line inside that area. Lines of an
// odd integer width are centred on pixel centres, so a 1-pixel line through y = 5 covers
// the pixel row 5. Coordinates are local: the offset is added to them, and the clip is
// given in the same local coordinates.
#pragma once

#include "vstgui/ccolor.h"
#include "vstgui/cfont.h"
#include "vstgui/crect.h"

#include <vector>

namespace VSTGUI
{

class CBitmap;

enum CDrawMode
{
    kAliasing = 0,
    kAntiAliasing = 1
};

enum CDrawStyle
{
    kDrawStroked = 0,
    kDrawFilled,
    kDrawFilledAndStroked
};

enum CHoriTxtAlign
{
    kLeftText = 0,
    kCenterText,
    kRightText
};

// Dash lengths are in units of the line width, as on-off pairs.
class CLineStyle
{
  public:
    CLineStyle() = default;
    explicit CLineStyle(std::vector<CCoord> dashLengths, CCoord dashPhase = 0)
        : dashLengths(std::move(dashLengths)), dashPhase(dashPhase)
    {
    }
    const std::vector<CCoord>& getDashLengths() const { return dashLengths; }
    CCoord getDashPhase() const { return dashPhase; }
    bool operator==(const CLineStyle& o) const
    {
        return dashLengths == o.dashLengths && dashPhase == o.dashPhase;
    }
    bool operator!=(const CLineStyle& o) const { return !(*this == o); }

  private:
    std::vector<CCoord> dashLengths;
    CCoord dashPhase{0};
};

extern const CLineStyle kLineSolid;
extern const CLineStyle kLineOnOffDash;

class CDrawContext : public CBaseObject
{
  public:
    ~CDrawContext() override;

    void setFrameColor(const CColor& color) { state.frameColor = color; }
    CColor getFrameColor() const { return state.frameColor; }
    void setFillColor(const CColor& color) { state.fillColor = color; }
    CColor getFillColor() const { return state.fillColor; }
    void setFontColor(const CColor& color) { state.fontColor = color; }
    CColor getFontColor() const { return state.fontColor; }
    void setLineWidth(CCoord width) { state.lineWidth = width; }
    CCoord getLineWidth() const { return state.lineWidth; }
    void setLineStyle(const CLineStyle& style) { state.lineStyle = style; }
    const CLineStyle& getLineStyle() const { return state.lineStyle; }
    void setDrawMode(CDrawMode mode) { state.drawMode = mode; }
    CDrawMode getDrawMode() const { return state.drawMode; }

    // A size or style other than the defaults makes a font of its own from font.
    void setFont(const CFontRef font, const CCoord& size = 0, const int32& style = -1);
    CFontRef getFont() const { return state.font; }

    // The clip in local coordinates; it never reaches beyond the surface.
    void setClipRect(const CRect& clip);
    CRect& getClipRect(CRect& clip) const;
    void resetClipRect();

    // Added to every coordinate: containers move their children's origin with it.
    void setOffset(const CPoint& offset) { state.offset = offset; }
    const CPoint& getOffset() const { return state.offset; }

    const CRect& getSurfaceRect() const { return surfaceRect; }

    virtual void moveTo(const CPoint& point) { penLocation = point; }
    virtual void lineTo(const CPoint& point) = 0;
    virtual void drawRect(const CRect& rect, const CDrawStyle drawStyle = kDrawStroked) = 0;
    virtual void drawEllipse(const CRect& rect, const CDrawStyle drawStyle = kDrawStroked) = 0;
    // The part of bitmap that starts at offset, unscaled, into dest, with an opacity.
    virtual void drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset,
                            float alpha) = 0;
    // Text in the font and font colour with its baseline starting at point.
    virtual void drawString(UTF8StringPtr string, const CPoint& point, bool antialias = true) = 0;
    // Text placed in rect: aligned horizontally, centred vertically.
    virtual void drawString(UTF8StringPtr string, const CRect& rect,
                            const CHoriTxtAlign hAlign = kCenterText, bool antialias = true);
    virtual CCoord getStringWidth(UTF8StringPtr string) = 0;

    const CPoint& getPenLocation() const { return penLocation; }

  protected:
    explicit CDrawContext(const CRect& surfaceRect);

    struct State
    {
        CColor frameColor{kBlackCColor};
        CColor fillColor{kWhiteCColor};
        CColor fontColor{kBlackCColor};
        CCoord lineWidth{1};
        CLineStyle lineStyle;
        CDrawMode drawMode{kAliasing};
        CFontRef font{nullptr};
        CRect clip; // surface coordinates
        CPoint offset;
    };
    State state;
    CRect surfaceRect;
    CPoint penLocation;
};

} // namespace VSTGUI
