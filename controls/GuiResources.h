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

// The bitmap fonts' base names: the Info.plist value of each font's key. The glyph
// table is the resource <name>.tab, the glyph picture <name>.png (at most 35 characters).
inline constexpr const char* kValueFontName = "glyphrack_values";
inline constexpr const char* kLabelFontName = "glyphrack_labels";
inline constexpr const char* kPresetFontName = "glyphrack_preset";

// What the pictures say about the product.
inline constexpr const char* kProductName = "Veltrane";
inline constexpr const char* kMakerName = "Quellmark";

// The pictures' own palette (resources/ paints with it; no control draws these).
inline constexpr VSTGUI::CColor kColorPanel(30, 28, 27, 255);         // the window's ground
inline constexpr VSTGUI::CColor kColorSection(40, 37, 35, 255);       // the four control panels
inline constexpr VSTGUI::CColor kColorWell(17, 16, 15, 255);          // behind values, name and pad
inline constexpr VSTGUI::CColor kColorEdge(72, 66, 61, 255);          // outlines and grooves
inline constexpr VSTGUI::CColor kColorCaption(196, 190, 182, 255);    // captions on the panel
inline constexpr VSTGUI::CColor kColorDimCaption(128, 122, 116, 255); // frequency marks, maker

} // namespace Gui
} // namespace Veltrane
