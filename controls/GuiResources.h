// What the window is drawn from, named once: the product's colours, the ids of its three
// bitmap fonts and the file names of its pictures. The controls, the editor and the
// resource generator (resources/) all include this header; a literal colour or picture
// name anywhere else is a second copy.
#pragma once

#include "vstgui/ccolor.h"

namespace Veltrane
{
namespace Gui
{

// Colours (RGBA). Beside them the window uses the view layer's kGreyCColor (frame
// background) and kWhiteCColor (popup texts, XY handle labels).
inline constexpr VSTGUI::CColor kColorOrange(242, 110, 23, 255);          // popup frame and backgrounds
inline constexpr VSTGUI::CColor kColorRedOrange(242, 75, 23, 255);        // popup highlighted entry
inline constexpr VSTGUI::CColor kColorOrangeAlpha100(242, 110, 23, 100);  // XY handle frames, filter line
inline constexpr VSTGUI::CColor kColorOrangeAlpha50(242, 110, 23, 50);    // XY shading, lit meter squares
inline constexpr VSTGUI::CColor kColorOrangeAlpha20(242, 110, 23, 20);    // unlit meter squares, separator
inline constexpr VSTGUI::CColor kColorBrown(105, 53, 18, 255);            // XY handle fill

// Bitmap fonts, by the id whose "GlyphrackInfo_<id>" Info.plist entry names them.
inline constexpr long kValueFontId = 20000;   // numeric displays' values
inline constexpr long kLabelFontId = 20001;   // labels and popup menus
inline constexpr long kPresetFontId = 20002;  // the preset name

// Pictures, by their file names under Contents/Resources.
inline constexpr const char* kBackgroundPicture = "background.png";
inline constexpr const char* kSplashPicture = "splash.png";
inline constexpr const char* kSyncSwitchPicture = "switch_sync.png";
inline constexpr const char* kModeSwitchPicture = "switch_mode.png";
inline constexpr const char* kPresetPreviousPicture = "switch_left_preset.png";
inline constexpr const char* kPresetNextPicture = "switch_right_preset.png";
inline constexpr const char* kSliderBackgroundPicture = "slider_bg.png";
inline constexpr const char* kSliderHandlePicture = "slider_handle.png";

} // namespace Gui
} // namespace Veltrane
