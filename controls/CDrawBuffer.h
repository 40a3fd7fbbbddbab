// A waveform view: one point per pixel column, joined by a line over the background
// picture. An input sample of 1 maps to the view's top, 0 to its middle (halfHeight below
// the top) and -1 to 2 * halfHeight below the top. The owner hands it samples; it takes no
// mouse.
#pragma once

#include "vstgui/ccolor.h"
#include "vstgui/ccontrol.h"

class CDrawBuffer : public VSTGUI::CControl
{
  public:
    // Starts as a flat line through the middle. A view less than one pixel wide, or one
    // whose columns cannot be allocated, has no columns: it draws only its background.
    CDrawBuffer(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, VSTGUI::int32 tag,
                VSTGUI::CBitmap* background);
    ~CDrawBuffer() override;

    void draw(VSTGUI::CDrawContext* context) override;
    // It cannot be copied through the view layer.
    VSTGUI::CBaseObject* newCopy() const override { return nullptr; }

    // Takes every n-th input sample; n below 1 is ignored. No redraw.
    virtual void setDecimation(VSTGUI::int32 n);
    virtual void setLineColor(const VSTGUI::CColor& color);
    // Writes from the first column on, one column per taken sample, wrapping to the first
    // column after the last, so that a long input leaves its last samples on top.
    virtual void setSamples(const float* samples, long count);

    VSTGUI::int64 getColumns() const { return width; }
    // The y coordinate of column i's point; the top of the view for a column it lacks.
    float getPoint(VSTGUI::int64 i) const;
    VSTGUI::int32 getDecimation() const { return decimation; }

  private:
    VSTGUI::CColor lineColor{VSTGUI::kBlackCColor};
    VSTGUI::int32 decimation{1};
    float* points{nullptr};
    VSTGUI::int64 width{0};
    VSTGUI::int32 writeIndex{0};
    VSTGUI::int32 halfHeight;
};
