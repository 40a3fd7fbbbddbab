// Where the editor places the controls that the pictures are drawn around, read from the
// editor's own layout table, in window pixels (left, top, right, bottom). The
// background's captions, wells and frames sit beside these rectangles, never under a
// control that draws itself.
#pragma once

#include "editor/CVeltraneXYControl.h"
#include "editor/VeltraneEditorLayout.h"
#include "plugin/VeltraneIds.h"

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

constexpr Box boxOf(const VSTGUI::CRect& r)
{
    return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
            static_cast<int>(r.bottom)};
}

// The first view of the layout with this tag, or of this kind.
constexpr Box viewWithTag(VSTGUI::int32 tag)
{
    for (const EditorLayoutRow& row : kEditorLayout)
        if (row.tag == tag)
            return boxOf(row.rect);
    return {};
}
constexpr Box viewOfKind(EditorViewKind kind)
{
    for (const EditorLayoutRow& row : kEditorLayout)
        if (row.kind == kind)
            return boxOf(row.rect);
    return {};
}

inline constexpr int kWindowWidth = 500;
inline constexpr int kWindowHeight = 500;

inline constexpr Box kSyncButton = viewWithTag(Steinberg::Vst::kLfoSyncId);
inline constexpr Box kRoutingSwitch = viewWithTag(Steinberg::Vst::kRoutingId);
inline constexpr int kRoutingPositions = 3; // Series, Parallel, Stereo
inline constexpr Box kSaturationSlider = viewWithTag(Steinberg::Vst::kSaturationId);
inline constexpr Box kXYPad = viewOfKind(EditorViewKind::kXYPad);
// The pad's handles travel its size less their own.
inline constexpr double kXYHandleSize = CVeltraneXYControl::kHandleSize;
inline constexpr Box kPresetName = viewWithTag(kTagPresetMenu);
inline constexpr Box kPresetPrevious = viewWithTag(kTagPresetPrevious);
inline constexpr Box kPresetNext = viewWithTag(kTagPresetNext);
inline constexpr Box kSplashArea = viewWithTag(kTagSplash);
inline constexpr Box kSplashDisplay = boxOf(kSplashDisplayRect);

} // namespace Resources
} // namespace Veltrane
