#include "editor/CVeltraneVUMeters.h"

#include "controls/GuiResources.h"

#include "vstgui/cdrawcontext.h"

using namespace VSTGUI;

namespace
{

// The grid: 60 columns (two meters side by side) and 19 rows (two halves of 9 around the
// separator row), squares of 6 pixels every 7 pixels.
constexpr CCoord kGridInset = 3.5;
constexpr CCoord kCellPitch = 7;
constexpr CCoord kSquare = 6;
constexpr int32 kSeparatorRow = CVeltraneVUMeters::kSegments;

} // namespace

CVeltraneVUMeters::CVeltraneVUMeters(const CRect& size)
    : CView(size), timer(new CVSTGUITimer(this, 100))
{
    for (auto& meter : history)
        for (auto& column : meter)
            for (int32& segment : column)
                segment = kUnlit;
    timer->setFireTime(kTickMs);
    timer->start();
}

CVeltraneVUMeters::~CVeltraneVUMeters()
{
    timer->stop();
    timer->forget();
}

void CVeltraneVUMeters::setLevels(float inL, float inR, float outL, float outR)
{
    levels[0] = inL;
    levels[1] = inR;
    levels[2] = outL;
    levels[3] = outR;
}

CMessageResult CVeltraneVUMeters::notify(CBaseObject* sender, IdStringPtr)
{
    if (sender == timer)
        tick();
    return kMessageNotified;
}

void CVeltraneVUMeters::tick()
{
    ++tickCount;
    currentColumn = tickCount % kColumns;
    for (int32 i = 0; i < kSegments; ++i)
        for (int32 m = 0; m < kMeters; ++m)
            // Row i lights when 9 * level >= 9 - i: row 8 first, all nine at a level of 1.
            history[m][currentColumn][i] =
                levels[m] * -9.f + 9.f > static_cast<float>(i) ? kUnlit : kLit;
    setDirty(true);
}

void CVeltraneVUMeters::draw(CDrawContext* context)
{
    context->setDrawMode(kAliasing);
    context->setLineWidth(1);
    const CCoord left = size.left + kGridInset;
    const CCoord top = size.top + kGridInset;
    auto square = [&](int32 c, int32 r, bool lit)
    {
        context->setFillColor(lit ? Veltrane::Gui::kColorOrangeAlpha50
                                  : Veltrane::Gui::kColorOrangeAlpha20);
        const CCoord x = left + kCellPitch * c;
        const CCoord y = top + kCellPitch * r;
        context->drawRect(CRect(x, y, x + kSquare, y + kSquare), kDrawFilled);
    };
    const int32 n = currentColumn;
    // Which history column a grid column shows: the left meter's oldest at the left edge,
    // the right meter mirrored so that both newest columns meet at grid columns 29 and 30.
    auto leftColumn = [n](int32 c) { return (n + 1 + c) % kColumns; };
    auto rightColumn = [n](int32 c) { return (n + 2 * kColumns - c) % kColumns; };
    // In L and In R fill the upper half, segment row r in grid row r, so that a bar grows up
    // from the separator; Out L and Out R the lower half, segment row r in grid row 18 - r,
    // so that a bar grows down from it.
    constexpr int32 lastRow = 2 * kSegments;
    for (int32 m = 0; m < kMeters; ++m)
    {
        const bool right = m % 2 == 1;
        const bool output = m >= 2;
        for (int32 c = right ? kColumns : 0, end = c + kColumns; c < end; ++c)
            for (int32 r = 0; r < kSegments; ++r)
                square(c, output ? lastRow - r : r,
                       isLit(m, right ? rightColumn(c) : leftColumn(c), r));
    }
    for (int32 c = 0; c < 2 * kColumns; ++c)
        square(c, kSeparatorRow, false);
    setDirty(false);
}
