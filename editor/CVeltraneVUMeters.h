// The four level meters behind the XY pad: In L and In R in the upper half, Out L and Out R
// in the lower half, one separator row between them. Each meter is a scrolling history of
// 30 columns of 9 segments; the left meter of a half runs left to right and the right one
// is mirrored, so that both meters' newest columns meet in the middle.
//
// The editor hands the latest levels over with setLevels (from its 50 ms timer); the
// meters' own 75 ms timer samples them into the history and asks for a redraw.
#pragma once

#include "vstgui/cview.h"
#include "vstgui/cvstguitimer.h"

class CVeltraneVUMeters : public VSTGUI::CView
{
  public:
    static constexpr VSTGUI::int32 kMeters = 4;   // In L, In R, Out L, Out R
    static constexpr VSTGUI::int32 kColumns = 30; // history length per meter
    static constexpr VSTGUI::int32 kSegments = 9; // rows per meter
    static constexpr VSTGUI::int32 kTickMs = 75;

    explicit CVeltraneVUMeters(const VSTGUI::CRect& size);
    ~CVeltraneVUMeters() override;

    // Levels 0 to 1 (not clamped: 1 or more lights every segment, 0 or less none).
    virtual void setLevels(float inL, float inR, float outL, float outR);

    // A tick of the own timer; anything else is ignored.
    VSTGUI::CMessageResult notify(VSTGUI::CBaseObject* sender,
                                  VSTGUI::IdStringPtr message) override;
    void draw(VSTGUI::CDrawContext* context) override;

    VSTGUI::int32 getCurrentColumn() const { return currentColumn; }
    // Whether segment row of history column is lit for meter (0 In L to 3 Out R).
    bool isLit(VSTGUI::int32 meter, VSTGUI::int32 column, VSTGUI::int32 row) const
    {
        return history[meter][column][row] == kLit;
    }
    VSTGUI::CVSTGUITimer* getTimer() const { return timer; }

    CLASS_METHODS_NOCOPY(CVeltraneVUMeters, VSTGUI::CView)

  private:
    static constexpr VSTGUI::int32 kLit = 0;
    static constexpr VSTGUI::int32 kUnlit = 1;

    void tick();

    VSTGUI::CVSTGUITimer* timer;
    VSTGUI::int32 tickCount{1};
    // The column the first tick writes follows it; a draw before that tick shows the
    // untouched history, all unlit.
    VSTGUI::int32 currentColumn{1};
    VSTGUI::int32 history[kMeters][kColumns][kSegments];
    float levels[kMeters]{};
};
