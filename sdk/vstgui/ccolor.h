// An 8-bit RGBA colour and the standard colours.
#pragma once

#include "vstgui/vstguibase.h"

namespace VSTGUI
{

// Equality compares all four channels, so two colours with alpha 0 still differ if their red does.
// Without arguments the constructor gives opaque white.
struct CColor
{
    constexpr CColor(uint8 red = 255, uint8 green = 255, uint8 blue = 255, uint8 alpha = 255)
        : red(red), green(green), blue(blue), alpha(alpha)
    {
    }
    bool operator==(const CColor& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const CColor& o) const { return !(*this == o); }

    uint8 red;
    uint8 green;
    uint8 blue;
    uint8 alpha;
};

// The defaults here give opaque black, so MakeCColor() and CColor() are different colours.
constexpr CColor MakeCColor(uint8 red = 0, uint8 green = 0, uint8 blue = 0, uint8 alpha = 255)
{
    return CColor(red, green, blue, alpha);
}

// White with alpha 0, hence not equal to CColor(0, 0, 0, 0); compare alpha to find out whether a
// colour is invisible.
inline constexpr CColor kTransparentCColor(255, 255, 255, 0);
inline constexpr CColor kBlackCColor(0, 0, 0, 255);
inline constexpr CColor kWhiteCColor(255, 255, 255, 255);
inline constexpr CColor kGreyCColor(127, 127, 127, 255);
inline constexpr CColor kRedCColor(255, 0, 0, 255);
inline constexpr CColor kGreenCColor(0, 255, 0, 255);
inline constexpr CColor kBlueCColor(0, 0, 255, 255);
inline constexpr CColor kYellowCColor(255, 255, 0, 255);
inline constexpr CColor kCyanCColor(0, 255, 255, 255);
inline constexpr CColor kMagentaCColor(255, 0, 255, 255);

} // namespace VSTGUI
