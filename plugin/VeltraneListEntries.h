// The entries of the list parameters, in the order of their values: the texts hosts show
// for Type 1 and 2, LFO Shape and Routing, the entries of the editor's popups, and the
// names the benchmarks and the soak tool report. Plain data, so that tools which never
// load the controller can name the same entries.
#pragma once

namespace Steinberg
{
namespace Vst
{

inline constexpr const char* kFilterTypeNames[] = {
    "2 pole LP", "3 pole LP", "4 pole LP", "2 pole HP", "4 pole HP", "4 pole BP",  "2 pole notch",
    "LP20",      "HP20",      "914 BP",    "'pod LP",   "VCA",       "-bypassed-",
};
inline constexpr const char* kLfoShapeNames[] = {
    "sine",      "triangle", "ramp up",   "ramp down", "square",    "33% pulse",
    "25% pulse", "spike",    "pattern 1", "pattern 2", "pattern 3", "pattern 4",
};
inline constexpr const char* kRoutingNames[] = {"Series", "Parallel", "Stereo"};

inline constexpr int kNumFilterTypes = sizeof(kFilterTypeNames) / sizeof(kFilterTypeNames[0]);
inline constexpr int kNumLfoShapes = sizeof(kLfoShapeNames) / sizeof(kLfoShapeNames[0]);
inline constexpr int kNumRoutings = sizeof(kRoutingNames) / sizeof(kRoutingNames[0]);

} // namespace Vst
} // namespace Steinberg
