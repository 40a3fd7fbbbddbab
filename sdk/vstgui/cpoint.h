// A point in view coordinates (pixels, y growing downward).
#pragma once

#include "vstgui/vstguibase.h"

namespace VSTGUI
{

struct CRect;

struct CPoint
{
    constexpr CPoint(CCoord x = 0, CCoord y = 0) : x(x), y(y) {}

    CPoint& offset(CCoord dx, CCoord dy)
    {
        x += dx;
        y += dy;
        return *this;
    }
    // Inside means left <= x < right and top <= y < bottom.
    inline bool isInside(const CRect& rect) const;

    bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const CPoint& other) const { return !(*this == other); }
    CPoint operator+(const CPoint& other) const { return CPoint(x + other.x, y + other.y); }
    CPoint operator-(const CPoint& other) const { return CPoint(x - other.x, y - other.y); }
    CPoint& operator+=(const CPoint& other) { return offset(other.x, other.y); }
    CPoint& operator-=(const CPoint& other) { return offset(-other.x, -other.y); }

    CCoord x;
    CCoord y;
};

} // namespace VSTGUI
