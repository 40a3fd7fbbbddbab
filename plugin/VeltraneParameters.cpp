/*
 * Converts parameter values between the normalised range, plain units and display text. Each
 * toString clamps its input and, apart from the tempo-sync labels, runs it through the class's
 * toPlain, prints into a 128-byte stack buffer and hands that to widen. The toPlain and
 * toNormalized methods do not clamp, so callers that pass raw host values must do so first. The
 * LFO rate keeps the frequency text format but replaces the power curve with a linear scale, or
 * with note labels while sync is on.
 */
#include "plugin/VeltraneParameters.h"

#include "plugin/ParameterRecord.h"

#include "pluginterfaces/base/ustring.h"

#include <cmath>
#include <cstdio>

namespace Steinberg
{
namespace Vst
{

// Each label is padded to five characters. The last two are equal because index 18 is reached only
// at exactly 1.0, so the top of the range repeats the label of the step below.
const char* const kSyncDivisionNames[kNumSyncDivisions] = {
    "1/32 ", "1/16T", "1/16 ", "1/8 T", "1/16.", "1/8  ", "1/4 T", "1/8. ", "1/4  ", "1/2 T",
    "1/4. ", "1/2  ", "1/1 T", "1/2. ", "1/1  ", "2/1 T", "1/1. ", "2/1  ", "2/1  ",
};

namespace
{

// The LFO Rate's linear scale, with its single-precision constants.
constexpr double kLfoRateSpan = 99.99f;
// Value 0 gives 0.01 Hz and value 1 about 100 Hz. The float literals are widened to double, so
// toPlain and toNormalized must go on sharing these two constants to stay inverse.
constexpr double kLfoRateMin = 0.01f;

// 8-bit text into the host's UTF-16 buffer, never more than it holds.
void widen(const char* text, String128 string)
{
    UString(string, str16BufferSize(String128)).fromAscii(text);
}

constexpr int32 kTextSize = 128;

} // namespace

int32 syncDivisionIndex(ParamValue lfoRate)
{
    // The cast truncates: 0.5 gives 9 ("1/2 T") and 0.99 gives 17.82, so 17.
    const auto index = static_cast<int32>(clampNormalized(lfoRate) * 18.0);
    return index < kNumSyncDivisions ? index : kNumSyncDivisions - 1;
}

void formatFrequency(double hz, char* text, int32 size)
{
    // The thresholds compare the rounded value (int)(hz + 0.5) without converting
    // to int, so any double is safe here.
    const double rounded = hz + 0.5;
    // Picking the format by the rounded value keeps the text short at the borders: 99.7 becomes
    // 100.2 here, so it prints as "100" and not "99.7".
    if (rounded < 10.0)
        std::snprintf(text, size, "%03.2f", hz);
    else if (rounded < 100.0)
        std::snprintf(text, size, "%03.1f", hz);
    else if (rounded < 1000.0)
        std::snprintf(text, size, "%3.0f", hz);
    else if (rounded < 10000.0)
        std::snprintf(text, size, "%3.2fk", hz * static_cast<double>(0.001f));
    else
        std::snprintf(text, size, "%3.1fk", hz * static_cast<double>(0.001f));
}

void formatRange(double plain, char* text, int32 size)
{
    std::snprintf(text, size, "%03.0f", plain);
}

void formatDepth(double plain, char* text, int32 size)
{
    // The sign comes from the unrounded value, so -0.3 reads "-000" while 0 reads "+000".
    const char sign = plain >= 0.0 ? '+' : '-';
    std::snprintf(text, size, "%c%03.0f", sign,
                  static_cast<double>(std::fabs(static_cast<float>(plain))));
}

//------------------------------------------------------------------------------
template <typename T>
void LogScaleParameter<T>::toString(ParamValue valueNormalized, String128 string) const
{
    char text[kTextSize];
    std::snprintf(text, sizeof(text), "%.*f", static_cast<int>(precision),
                  toPlain(clampNormalized(valueNormalized)));
    widen(text, string);
}

template <typename T>
bool LogScaleParameter<T>::fromString(const TChar* string, ParamValue& valueNormalized) const
{
    double plain = 0.0;
    // The cast is needed because UString takes a writable buffer; the text is only read. When no
    // number can be scanned, valueNormalized stays untouched.
    if (!UString(const_cast<TChar*>(string), tstrlen(string)).scanFloat(plain))
        return false;
    valueNormalized = toNormalized(plain);
    return true;
}

template <typename T> ParamValue LogScaleParameter<T>::toPlain(ParamValue v) const
{
    // t is the position within the x range, 0 at xMin, and is raised to the exponent and stretched
    // over the y range. It must not be negative, since powf gives NaN for a negative base with a
    // fractional exponent. The power is computed in single precision.
    const auto t = static_cast<float>((v - scale->xMin) * scale->invXRange);
    return scale->yRange * powf(t, static_cast<float>(scale->exponent)) + scale->yMin;
}

template <typename T> ParamValue LogScaleParameter<T>::toNormalized(ParamValue p) const
{
    // The same curve with the axes swapped: the y position is raised to invExponent, so a change
    // to one direction has to be mirrored in the other.
    const auto t = static_cast<float>((p - scale->yMin) * scale->invYRange);
    return scale->xRange * powf(t, static_cast<float>(scale->invExponent)) + scale->xMin;
}

// The member bodies live in this source file, so other files can link only against the
// instantiation made here; another T needs its own line.
template class LogScaleParameter<double>;

//------------------------------------------------------------------------------
VeltraneFrequencyParameter::VeltraneFrequencyParameter(const TChar* title, ParamID tag)
{
    UString(info.title, str16BufferSize(String128)).assign(title);
    info.id = tag;
    info.stepCount = 0;
    info.defaultNormalizedValue = 0.0;
    info.flags = ParameterInfo::kCanAutomate;
    info.unitId = kRootUnitId;
    // toPlain and toNormalized dereference this pointer without a check, so a class derived from
    // LogScaleParameter has to set it in its constructor.
    scale = &frequencyScale;
    setNormalized(0.5);
}

void VeltraneFrequencyParameter::toString(ParamValue valueNormalized, String128 string) const
{
    char text[kTextSize];
    formatFrequency(toPlain(clampNormalized(valueNormalized)), text, sizeof(text));
    widen(text, string);
}

bool VeltraneFrequencyParameter::fromString(const TChar*, ParamValue&) const
{
    // Overrides the number scanning inherited from LogScaleParameter; valueNormalized is left as
    // it was.
    return false;
}

//------------------------------------------------------------------------------
VeltraneLFORateParameter::VeltraneLFORateParameter(const TChar* title, ParamID tag)
    : VeltraneFrequencyParameter(title, tag)
{
}

void VeltraneLFORateParameter::toString(ParamValue valueNormalized, String128 string) const
{
    const ParamValue v = clampNormalized(valueNormalized);
    // With sync on, the clamped value picks a label directly and no frequency is computed.
    if (sync)
    {
        widen(kSyncDivisionNames[syncDivisionIndex(v)], string);
        return;
    }
    char text[kTextSize];
    formatFrequency(toPlain(v), text, sizeof(text));
    widen(text, string);
}

bool VeltraneLFORateParameter::fromString(const TChar*, ParamValue&) const
{
    return false;
}

ParamValue VeltraneLFORateParameter::toPlain(ParamValue v) const
{
    // In sync mode the value passes through unchanged, as it stands for a table position and not
    // for a frequency. Otherwise 0.5 gives about 50.005 Hz, shown as "50.0".
    return sync ? v : v * kLfoRateSpan + kLfoRateMin;
}

ParamValue VeltraneLFORateParameter::toNormalized(ParamValue p) const
{
    // Has to branch on sync exactly as toPlain does, or a round trip would mix the two meanings.
    return sync ? p : (p - kLfoRateMin) / kLfoRateSpan;
}

//------------------------------------------------------------------------------
VeltraneRangeParameter::VeltraneRangeParameter(const TChar* title, ParamID tag, const TChar* units,
                                               ParamValue minPlain, ParamValue maxPlain,
                                               ParamValue defaultValuePlain, int32 stepCount,
                                               int32 flags, UnitID unitID)
    : RangeParameter(title, tag, units, minPlain, maxPlain, defaultValuePlain, stepCount, flags,
                     unitID)
{
}

void VeltraneRangeParameter::toString(ParamValue valueNormalized, String128 string) const
{
    char text[kTextSize];
    formatRange(toPlain(clampNormalized(valueNormalized)), text, sizeof(text));
    widen(text, string);
}

bool VeltraneRangeParameter::fromString(const TChar*, ParamValue&) const
{
    return false;
}

//------------------------------------------------------------------------------
VeltraneDepthParameter::VeltraneDepthParameter(const TChar* title, ParamID tag)
    : RangeParameter(title, tag, STR16("%"), -100.0, 100.0, 0.0, 0, ParameterInfo::kCanAutomate,
                     kRootUnitId)
{
    // The middle of -100..+100 is a depth of 0, shown as "+000".
    setNormalized(0.5);
}

void VeltraneDepthParameter::toString(ParamValue valueNormalized, String128 string) const
{
    char text[kTextSize];
    formatDepth(toPlain(clampNormalized(valueNormalized)), text, sizeof(text));
    widen(text, string);
}

bool VeltraneDepthParameter::fromString(const TChar*, ParamValue&) const
{
    return false;
}

} // namespace Vst
} // namespace Steinberg
