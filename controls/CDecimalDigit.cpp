#include "controls/CDecimalDigit.h"

#include "vstgui/cbitmap.h"

#include <algorithm>
#include <cmath>

using namespace VSTGUI;

namespace
{

int32 boundDigits(int32 digits)
{
    return std::clamp(digits, int32(0), CDecimalDigit::kMaxDigits);
}

int64 tenToThe(int32 count)
{
    int64 power = 1;
    for (int32 i = 0; i < count; ++i)
        power *= 10;
    return power;
}

// The integer part of x as an integer: no number counts as 0, and magnitudes beyond 10^18
// (a range widened by the owner) saturate there, which still shows every digit cell as 9.
int64 wholePart(float x)
{
    constexpr float kLargest = 1e18f;
    if (!std::isfinite(x))
        return 0;
    return static_cast<int64>(std::clamp(x, -kLargest, kLargest));
}

} // namespace

CDecimalDigit::CDecimalDigit(const CRect& size, CControlListener* listener, int32 tag,
                             long initialValue, int32 intDigits, int32 fracDigits, long digitWidth,
                             long digitHeight, CBitmap* strip)
    : CControl(size, listener, tag, strip), digitWidth(digitWidth), digitHeight(digitHeight),
      intDigits(boundDigits(intDigits)), fracDigits(boundDigits(fracDigits))
{
    // In single precision, as the limits are compared with the float value.
    const float largest = std::pow(10.f, static_cast<float>(this->intDigits)) - 1.f;
    setMax(largest);
    setMin(-largest);
    setValue(static_cast<float>(initialValue));
}

CDecimalDigit::~CDecimalDigit() = default;

void CDecimalDigit::setFracDigits(int32 digits)
{
    digits = boundDigits(digits);
    if (digits != fracDigits)
    {
        fracDigits = digits;
        setDirty();
    }
}

void CDecimalDigit::setShowSign(uint8 show)
{
    if (show != showSign)
    {
        showSign = show;
        setDirty();
    }
}

void CDecimalDigit::drawCell(CDrawContext* context, int32 cell, int64 picture)
{
    const CCoord left = size.left + static_cast<CCoord>(cell * digitWidth);
    const CRect rect(left, size.top, left + static_cast<CCoord>(digitWidth),
                     size.top + static_cast<CCoord>(digitHeight));
    background->draw(context, rect, CPoint(0, static_cast<CCoord>(picture * digitHeight)), 1.f);
}

int32 CDecimalDigit::drawDigits(CDrawContext* context, int32 cell, int64 number, int64 tenToCount,
                                int32 count)
{
    int64 place = tenToCount;
    for (int32 i = 0; i < count; ++i)
    {
        place /= 10;
        const int64 digit = number / place;
        number -= digit * place;
        drawCell(context, cell++, std::min<int64>(digit, 9));
    }
    return cell;
}

void CDecimalDigit::draw(CDrawContext* context)
{
    if (background)
    {
        // The sign and the integer cells show the value limited on its integer part; the
        // fraction cells show the stored value's fraction.
        const float whole = std::trunc(value);
        const float shown = whole >= vmax ? vmax : (whole < vmin ? vmin : value);
        int32 cell = 0;
        if (showSign)
            drawCell(context, cell++, shown < 0.f ? kMinusPicture : kPlusPicture);
        // From the float limit, which may lie above 10^intDigits - 1: the extra leading
        // digits then show as 9. A limit set lower leaves the cells their decimal places
        // (no place may fall to 0 on the way down).
        const int64 integerPlaces = std::max(wholePart(vmax) + 1, tenToThe(intDigits));
        cell = drawDigits(context, cell, std::abs(wholePart(shown)), integerPlaces, intDigits);
        drawCell(context, cell++, kPointPicture);
        if (fracDigits > 0)
        {
            float fraction = value - whole;
            for (int32 i = 0; i < fracDigits; ++i)
                fraction *= 10.f;
            drawDigits(context, cell, std::abs(wholePart(fraction)), tenToThe(fracDigits),
                       fracDigits);
        }
    }
    setDirty(false);
}
