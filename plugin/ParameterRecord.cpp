/*
 * Maps parameter ids onto the record's three arrays and moves whole records to and from a host
 * stream. Every lookup by id goes through slotOf, so the get, set and clamp functions agree on
 * which ids exist, while the stream functions walk the arrays directly and so carry the spares
 * too.
 */
#include "plugin/ParameterRecord.h"

#include "base/source/fstreamer.h"

namespace Steinberg
{
namespace Vst
{

namespace
{

// The slot of id 0 to 18, or null; for records and const records alike.
template <typename Record> auto slotOf(Record& record, ParamID id) -> decltype(&record.filter1[0])
{
    // The tests run in ascending order, so each one relies on the ones before it having failed: id
    // 7 fails the first, passes the second and lands in filter2[2]. Index 5 of either filter array
    // is the spare, which no id reaches.
    if (id <= kEnvAmount1Id)
        return &record.filter1[id];
    if (id <= kEnvAmount2Id)
        return &record.filter2[id - kFrequency2Id];
    if (id <= kReservedId)
        return &record.global[id - kLfoRateId];
    return nullptr;
}

} // namespace

void setRecordValue(ParameterRecord& record, ParamID id, ParamValue value)
{
    if (double* slot = slotOf(record, id))
        *slot = value;
}

ParamValue getRecordValue(const ParameterRecord& record, ParamID id)
{
    const double* slot = slotOf(record, id);
    return slot ? *slot : 0.0;
}

int32 writeRecord(const ParameterRecord& record, IBStream* stream)
{
    if (!stream)
        return kResultFalse;
    IBStreamer streamer(stream, kLittleEndian);
    if (!streamer.writeInt32(record.header))
        return kResultFalse;
    for (double value : record.filter1)
        if (!streamer.writeDouble(value))
            return kResultFalse;
    for (double value : record.filter2)
        if (!streamer.writeDouble(value))
            return kResultFalse;
    for (double value : record.global)
        if (!streamer.writeDouble(value))
            return kResultFalse;
    return kResultOk;
}

int32 readRecord(ParameterRecord& record, IBStream* stream)
{
    if (!stream)
        return kResultFalse;
    IBStreamer streamer(stream, kLittleEndian);
    if (!streamer.readInt32(record.header))
        return kResultFalse;
    for (double& value : record.filter1)
        if (!streamer.readDouble(value))
            return kResultFalse;
    for (double& value : record.filter2)
        if (!streamer.readDouble(value))
            return kResultFalse;
    for (double& value : record.global)
        if (!streamer.readDouble(value))
            return kResultFalse;
    return kResultOk;
}

void clampRecordValues(ParameterRecord& record)
{
    // Going through the id functions leaves the header and spares alone; a stored 1.3 becomes 1
    // and a NaN becomes 0.
    for (ParamID id = 0; id < kNumRecordParams; ++id)
        setRecordValue(record, id, clampNormalized(getRecordValue(record, id)));
}

} // namespace Vst
} // namespace Steinberg
