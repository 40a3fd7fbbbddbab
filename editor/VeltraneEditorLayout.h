// The window's 29 views as data: what each is, where it sits (left, top, right, bottom in
// frame pixels), its tag and what it is made with. The editor's open walks the rows in
// order and adds each view to the frame as it is made, so later rows lie above earlier
// ones: the XY pad above the meters, the popups above the displays, the splash on top.
//
// The numeric displays are 240 pixels wide although their texts are short, so neighbours
// of one row overlap; the later one is on top and gets the mouse. The two LFO Rate
// displays share one rectangle and only one of them is visible at a time.
#pragma once

#include "editor/VeltraneEditorTags.h"

#include "controls/GuiResources.h"

#include "vstgui/crect.h"

namespace Veltrane
{

enum class EditorViewKind
{
    kSyncButton,         // CQMMovieButton
    kRoutingSwitch,      // CHorizontalSwitch
    kSaturationSlider,   // CHorizontalSlider
    kMeters,             // CVeltraneVUMeters
    kXYPad,              // CVeltraneXYControl
    kFrequencyDisplay,   // CQMNumericalFrequencyControl
    kDigitDisplay,       // CQMNeuNumerical
    kLfoRateSyncDisplay, // CQMNumerical: the note value while LFO Sync is on
    kLfoRateHzDisplay,   // CQMNumericalFrequencyControl: hertz while LFO Sync is off
    kCaption,            // CQMTextDisplay
    kPresetWidget,       // VSTGUI::CQMPresetMenuWidget
    kPresetButton,       // CMomentaryButton
    kPopupMenu,          // CQMVPopupMenu
    kSplashScreen,       // CSplashScreen
};

// Which names a popup lists.
enum class EditorList
{
    kNone,
    kFilterTypes,
    kLfoShapes,
};

struct EditorLayoutRow
{
    EditorViewKind kind;
    VSTGUI::CRect rect;
    VSTGUI::int32 tag;
    const char* text{nullptr}; // a caption's text or a picture's file name
    VSTGUI::int32 digits{0};   // numeric displays
    float minimum{0.f};
    float maximum{1.f};
    float defaultValue{0.f};
    EditorList list{EditorList::kNone};
};

using K = EditorViewKind;

// clang-format off: one row per view, as the window lays them out
inline constexpr EditorLayoutRow kEditorLayout[] = {
    {K::kSyncButton, {120, 399, 144, 410}, 13, Gui::kSyncSwitchPicture},
    {K::kRoutingSwitch, {190, 7, 314, 35}, 17, Gui::kModeSwitchPicture},
    {K::kSaturationSlider, {334, 466, 452, 477}, 16, Gui::kSliderHandlePicture},
    {K::kMeters, {36, 66, 463, 202}, kNoTag},
    {K::kXYPad, {36, 66, 463, 202}, kTagXYPad},
    {K::kFrequencyDisplay, {44, 256, 284, 288}, 0, nullptr, 3, 20.f, 20000.f},
    {K::kDigitDisplay, {155, 256, 395, 288}, 1, nullptr, 3, 0.f, 100.f},
    {K::kFrequencyDisplay, {259, 256, 499, 288}, 5, nullptr, 3, 20.f, 20000.f},
    {K::kDigitDisplay, {370, 256, 610, 288}, 6, nullptr, 3, 0.f, 100.f},
    {K::kDigitDisplay, {44, 344, 284, 376}, 3, nullptr, 4, -100.f, 100.f},
    {K::kDigitDisplay, {155, 344, 395, 376}, 4, nullptr, 4, -100.f, 100.f},
    {K::kDigitDisplay, {259, 344, 499, 376}, 8, nullptr, 4, -100.f, 100.f},
    {K::kDigitDisplay, {370, 344, 610, 376}, 9, nullptr, 4, -100.f, 100.f},
    {K::kLfoRateSyncDisplay, {44, 414, 284, 446}, 10, nullptr, 5},
    {K::kLfoRateHzDisplay, {44, 414, 284, 446}, 10, nullptr, 3, 0.01f, 100.f},
    {K::kDigitDisplay, {155, 414, 395, 446}, 11, nullptr, 3, 0.f, 360.f},
    {K::kDigitDisplay, {259, 414, 499, 446}, 14, nullptr, 3, 0.f, 100.f, 50.f},
    {K::kDigitDisplay, {370, 414, 610, 446}, 15, nullptr, 3, 0.f, 100.f, 50.f},
    {K::kCaption, {45, 291, 115, 311}, kNoTag, "type"},
    {K::kCaption, {261, 291, 331, 311}, kNoTag, "type"},
    {K::kCaption, {45, 460, 115, 480}, kNoTag, "LFO shape"},
    {K::kCaption, {261, 460, 331, 480}, kNoTag, "saturation"},
    {K::kPresetWidget, {162, 40, 338, 60}, kTagPresetMenu},
    {K::kPresetButton, {149, 46, 160, 58}, kTagPresetPrevious, Gui::kPresetPreviousPicture},
    {K::kPresetButton, {341, 46, 352, 58}, kTagPresetNext, Gui::kPresetNextPicture},
    {K::kPopupMenu, {120, 291, 240, 311}, 2, nullptr, 0, 0.f, 1.f, 0.f, EditorList::kFilterTypes},
    {K::kPopupMenu, {336, 291, 456, 311}, 7, nullptr, 0, 0.f, 1.f, 0.f, EditorList::kFilterTypes},
    {K::kPopupMenu, {120, 460, 240, 480}, 12, nullptr, 0, 0.f, 1.f, 0.f, EditorList::kLfoShapes},
    {K::kSplashScreen, {366, 0, 500, 63}, kTagSplash, Gui::kSplashPicture},
};
// clang-format on

inline constexpr int kEditorLayoutRows = sizeof(kEditorLayout) / sizeof(kEditorLayout[0]);

// Where the splash screen shows its picture when its area is clicked.
inline constexpr VSTGUI::CRect kSplashDisplayRect(0, 75, 500, 321);

} // namespace Veltrane
