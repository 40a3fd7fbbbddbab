// ParameterRecord: the normalised values of ids 0 to 18, the processor's whole
// state, the head of the controller state and of every preset's data chunk.
//
// Stream form, little-endian, no padding, 172 bytes: int32 header, then 21 doubles
// in the order ids 0-4, spare, ids 5-9, spare, ids 10-18. The header word and the
// two spares mean nothing to the program; they are carried along as read.
#pragma once

#include "plugin/VeltraneIds.h"

#include "pluginterfaces/base/ibstream.h"

namespace Steinberg
{
namespace Vst
{

struct ParameterRecord
{
    int32 header;
    double filter1[6]; // ids 0-4, spare
    double filter2[6]; // ids 5-9, spare
    double global[9];  // ids 10-18
};

constexpr int32 kParameterRecordStreamSize = 4 + 21 * 8;

// Stores value in the slot of id 0 to 18; other ids leave the record unchanged.
void setRecordValue(ParameterRecord& record, ParamID id, ParamValue value);
// The value in the slot of id 0 to 18; 0.0 for other ids.
ParamValue getRecordValue(const ParameterRecord& record, ParamID id);

// Appends the stream form; 0 when all 22 fields were written, 1 at the first
// failed write (the values of kResultOk and kResultFalse).
int32 writeRecord(const ParameterRecord& record, IBStream* stream);
// Reads the stream form from the current position; 0 when all 22 fields were read.
// On a short stream the fields before the failing one hold what was read, the
// failing one is 0 and the later ones keep their values.
int32 readRecord(ParameterRecord& record, IBStream* stream);

// Values from outside reach the engine only through this: 0..1, and a NaN is 0.
inline ParamValue clampNormalized(ParamValue value)
{
    if (!(value > 0.0)) // NaN too
        return 0.0;
    return value < 1.0 ? value : 1.0;
}

// clampNormalized on ids 0 to 18; header and spares stay as they are.
void clampRecordValues(ParameterRecord& record);

} // namespace Vst
} // namespace Steinberg
