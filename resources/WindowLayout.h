// Where the editor places the controls that the pictures are drawn around, in window
// pixels (left, top, right, bottom). The background's captions, wells and frames sit
// beside these rectangles, never under a control that draws itself.
#pragma once

namespace Veltrane
{
namespace Resources
{

struct Box
{
    int left;
    int top;
    int right;
    int bottom;

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
};

inline constexpr int kWindowWidth = 500;
inline constexpr int kWindowHeight = 500;

inline constexpr Box kSyncButton{120, 399, 144, 410};
inline constexpr Box kRoutingSwitch{190, 7, 314, 35};
inline constexpr int kRoutingPositions = 3;
inline constexpr Box kSaturationSlider{334, 466, 452, 477};
inline constexpr Box kXYPad{36, 66, 463, 202};
inline constexpr int kXYHandleSize = 13; // the pad's handles travel its size less this
inline constexpr Box kPresetName{162, 40, 338, 60};
inline constexpr Box kPresetPrevious{149, 46, 160, 58};
inline constexpr Box kPresetNext{341, 46, 352, 58};
inline constexpr Box kSplashArea{366, 0, 500, 63};
inline constexpr Box kSplashDisplay{0, 75, 500, 321};

// The numeric displays draw their text from their left edge, bottom-aligned in a
// 32-pixel row; their rectangles are wider than what they show and overlap.
inline constexpr int kNumericHeight = 32;
inline constexpr int kNumericColumns[] = {44, 155, 259, 370};
inline constexpr int kNumericRows[] = {256, 344, 414};

// The three popup menus and the four text labels, each one 20-pixel row.
inline constexpr int kTextRowHeight = 20;
inline constexpr Box kType1Popup{120, 291, 240, 311};
inline constexpr Box kType2Popup{336, 291, 456, 311};
inline constexpr Box kShapePopup{120, 460, 240, 480};
inline constexpr Box kType1Label{45, 291, 115, 311};
inline constexpr Box kType2Label{261, 291, 331, 311};
inline constexpr Box kShapeLabel{45, 460, 115, 480};
inline constexpr Box kSaturationLabel{261, 460, 331, 480};

} // namespace Resources
} // namespace Veltrane
