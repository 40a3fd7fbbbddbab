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

// The normalised values of ids 0 to 18 that a new instance starts with when no
// "Default" preset reads: the processor's built-in record and, the same numbers,
// the defaults the parameters declare to the host, which sets its controls,
// automation lanes and "reset to default" from them. The single-precision values
// are kept as the float widened, as the record has always stored them.
constexpr ParamValue kBuiltInDefaultValues[kNumRecordParams] = {
    double(0.415f), // Frequency 1: 1.08 kHz
    double(0.2f),   // Resonance 1: 020
    0.0,            // Type 1: "2 pole LP"
    0.5,            // LFO Amount 1: +000
    0.5,            // Env Amount 1: +000
    0.5,            // Frequency 2: 2.00 kHz
    double(0.1f),   // Resonance 2: 010
    0.0,            // Type 2: "2 pole LP"
    0.5,            // LFO Amount 2: +000
    0.5,            // Env Amount 2: +000
    0.0,            // LFO Rate: "1/32 " while synced
    0.0,            // LFO Phase: 000
    0.0,            // LFO Shape: "sine"
    1.0,            // LFO Sync: on
    0.0,            // Envelope Attack
    0.0,            // Envelope Decay
    0.0,            // Saturation
    0.0,            // Routing: "Series"
    0.0,            // reserved slot
};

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
