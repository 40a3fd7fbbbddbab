// Style bits of the stock controls.
#pragma once

namespace VSTGUI
{

enum CViewAttributes
{
    kHorizontal = 1 << 0,
    kVertical = 1 << 1,
    kShadowText = 1 << 2,
    kLeft = 1 << 3,
    kRight = 1 << 4,
    kTop = 1 << 5,
    kBottom = 1 << 6,
    k3DIn = 1 << 7,
    k3DOut = 1 << 8,
    kPopupStyle = 1 << 9,
    kCheckStyle = 1 << 10,
    kNoTextStyle = 1 << 11, // a parameter display that draws no text
    kNoDrawStyle = 1 << 12, // ... no background either
    kDoubleClickStyle = 1 << 13,
    kNoFrame = 1 << 14
};

} // namespace VSTGUI
