// The controller's own parameter classes. They decide the texts hosts and the
// editor's numeric displays show, and the normalised <-> plain conversions:
//
//   LogScaleParameter<double>     plain value on a power curve (a frequency scale)
//   VeltraneFrequencyParameter    20 Hz .. 20 kHz: "20.0", "2.00k", "20.0k"
//   VeltraneLFORateParameter      0.01 .. 100 Hz linear, or a tempo-sync note value
//   VeltraneRangeParameter        a RangeParameter shown as "%03.0f": "000" .. "360"
//   VeltraneDepthParameter        -100 .. +100 %: "-050", "+000", "+100"
//
// Typed values are refused (fromString is false). A host may ask for the text of
// any double: every toString clamps the value to 0..1 first and formats into a
// bounded 8-bit buffer before widening to String128.
#pragma once

#include "public.sdk/source/vst/vstparameters.h"

#include "CVeltraneFrequencyScale.h"

namespace Steinberg
{
namespace Vst
{

// Labels of the tempo-sync note values, indexed by (int)(18 x the LFO Rate value).
constexpr int kNumSyncDivisions = 19;
extern const char* const kSyncDivisionNames[kNumSyncDivisions];

// The index into kSyncDivisions / kSyncDivisionNames for a normalised LFO Rate;
// values outside 0..1 (and NaN) are clamped.
int32 syncDivisionIndex(ParamValue lfoRate);

// The frequency text: 2 decimals below 9.5 Hz, 1 below 99.5, none below 999.5,
// then kHz with 2 decimals below 9999.5 and 1 above. The format follows the
// rounded value, the digits the unrounded one (9.5 -> "9.5", 999.6 -> "1.00k").
// Writes at most size bytes, terminator included.
void formatFrequency(double hz, char* text, int32 size);
// "%03.0f" of a plain value ("000", "050", "360").
void formatRange(double plain, char* text, int32 size);
// Sign and "%03.0f" of the magnitude in single precision ("+000", "-050").
void formatDepth(double plain, char* text, int32 size);

template <typename T> class LogScaleParameter : public Parameter
{
  public:
    ~LogScaleParameter() override = default;

    void toString(ParamValue valueNormalized, String128 string) const SMTG_OVERRIDE;
    bool fromString(const TChar* string, ParamValue& valueNormalized) const SMTG_OVERRIDE;
    ParamValue toPlain(ParamValue valueNormalized) const SMTG_OVERRIDE;
    ParamValue toNormalized(ParamValue plainValue) const SMTG_OVERRIDE;

    OBJ_METHODS(LogScaleParameter<T>, Parameter)

  protected:
    LogScaleParameter() = default;

    const CVeltraneFrequencyScale* scale = nullptr; // not owned
};

class VeltraneFrequencyParameter : public LogScaleParameter<double>
{
  public:
    VeltraneFrequencyParameter(const TChar* title, ParamID tag);
    ~VeltraneFrequencyParameter() override = default;

    void toString(ParamValue valueNormalized, String128 string) const SMTG_OVERRIDE;
    bool fromString(const TChar* string, ParamValue& valueNormalized) const SMTG_OVERRIDE;
};

class VeltraneLFORateParameter : public VeltraneFrequencyParameter
{
  public:
    VeltraneLFORateParameter(const TChar* title, ParamID tag);
    ~VeltraneLFORateParameter() override = default;

    // While sync is on the value stands for a note value and the text is its label.
    void setSync(bool state) { sync = state; }
    bool getSync() const { return sync; }

    void toString(ParamValue valueNormalized, String128 string) const SMTG_OVERRIDE;
    bool fromString(const TChar* string, ParamValue& valueNormalized) const SMTG_OVERRIDE;
    ParamValue toPlain(ParamValue valueNormalized) const SMTG_OVERRIDE;
    ParamValue toNormalized(ParamValue plainValue) const SMTG_OVERRIDE;

  private:
    bool sync = false;
};

class VeltraneRangeParameter : public RangeParameter
{
  public:
    VeltraneRangeParameter(const TChar* title, ParamID tag, const TChar* units, ParamValue minPlain,
                           ParamValue maxPlain, ParamValue defaultValuePlain, int32 stepCount,
                           int32 flags, UnitID unitID);
    ~VeltraneRangeParameter() override = default;

    void toString(ParamValue valueNormalized, String128 string) const SMTG_OVERRIDE;
    bool fromString(const TChar* string, ParamValue& valueNormalized) const SMTG_OVERRIDE;
};

class VeltraneDepthParameter : public RangeParameter
{
  public:
    VeltraneDepthParameter(const TChar* title, ParamID tag);
    ~VeltraneDepthParameter() override = default;

    void toString(ParamValue valueNormalized, String128 string) const SMTG_OVERRIDE;
    bool fromString(const TChar* string, ParamValue& valueNormalized) const SMTG_OVERRIDE;
};

} // namespace Vst
} // namespace Steinberg
