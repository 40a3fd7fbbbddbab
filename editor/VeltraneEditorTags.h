// The window's control tags beside the parameter ids 0 to 17, which the controls that
// show a parameter carry as their tags.
#pragma once

#include "plugin/VeltraneIds.h"

#include "vstgui/vstguibase.h"

namespace Veltrane
{

enum EditorTag : VSTGUI::int32
{
    kTagXYHandle1X = 26, // Frequency 1
    kTagXYHandle1Y = 27, // Resonance 1
    kTagXYHandle1Z = 28, // grab state
    kTagXYHandle2X = 29, // Frequency 2
    kTagXYHandle2Y = 30, // Resonance 2
    kTagXYHandle2Z = 31, // grab state
    kTagXYLinkX = 32,    // the link handle: no parameters
    kTagXYLinkY = 33,
    kTagXYLinkZ = 34,
    kTagPresetMenu = 35,
    kTagPresetPrevious = 36,
    kTagPresetNext = 37,
    kTagSplash = 38,
    // The multi-handle control's own tag: its first handle's x tag plus 500.
    kTagXYPad = kTagXYLinkX + 500,
};

// The highest tag that stands for a parameter of the controller.
constexpr VSTGUI::int32 kLastParameterTag = 17;

// Views that carry no tag of their own (the meters, the captions).
constexpr VSTGUI::int32 kNoTag = -1;

// The XY handles' value tags and the parameters they stand for: the controller turns the
// pad's values into edits of these parameters, and the editor brackets the handles'
// gestures and moves the handles by them.
struct XYPadAxis
{
    VSTGUI::int32 tag;
    Steinberg::Vst::ParamID id;
};
inline constexpr XYPadAxis kXYPadAxes[] = {{kTagXYHandle1X, Steinberg::Vst::kFrequency1Id},
                                           {kTagXYHandle1Y, Steinberg::Vst::kResonance1Id},
                                           {kTagXYHandle2X, Steinberg::Vst::kFrequency2Id},
                                           {kTagXYHandle2Y, Steinberg::Vst::kResonance2Id}};

} // namespace Veltrane
