// The ParameterRecord's stream form against its byte layout: an int32 header and
// 21 little-endian doubles (ids 0-4, spare, ids 5-9, spare, ids 10-18).
#include "plugin/ParameterRecord.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// Writes records into memory streams and compares the bytes with offsets worked out in the test,
// then reads them back whole, cut short and with extra bytes behind. recordOfDistinctValues
// supplies a record in which a swapped slot or a lost spare would show. The remaining tests cover
// access by id and clamping, which work on the record alone.
std::vector<uint8_t> bytesOf(MemoryStream& stream)
{
    const auto* data = reinterpret_cast<const uint8_t*>(stream.getData());
    return std::vector<uint8_t>(data, data + stream.getSize());
}

// The byte offset of an id's value in the stream form, from the layout table.
int32 offsetOf(ParamID id)
{
    // Each spare passed moves the later ids on by one slot: id 4 is at 36, id 5 at 52, id 10 at
    // 100 and id 18 at 164.
    const int32 slot = id <= 4 ? id : id <= 9 ? id + 1 : id + 2;
    return 4 + 8 * slot;
}

ParameterRecord recordOfDistinctValues()
{
    ParameterRecord record{};
    // Four different bytes, so the byte order of the header shows in the stream.
    record.header = 0x01020304;
    for (ParamID id = 0; id < kNumRecordParams; ++id)
        setRecordValue(record, id, 0.01 * (id + 1));
    // The spares get values far outside 0..1, so any clamping of them on the way through a stream
    // would be seen.
    record.filter1[5] = -7.0;
    record.filter2[5] = 1e300;
    return record;
}

// A read-only stream over its own copy of the bytes.
struct ReadStream
{
    explicit ReadStream(std::vector<uint8_t> source)
        : bytes(std::move(source)), stream(bytes.data(), static_cast<TSize>(bytes.size()))
    {
    }
    // Must stay declared before stream: members are built in this order, and the stream is given a
    // pointer into this vector, whose bytes it does not copy.
    std::vector<uint8_t> bytes;
    MemoryStream stream;
};

} // namespace

TEST(ParameterRecord, HalfValuesStreamAs172BytesOfTheLayout)
{
    ParameterRecord record{};
    for (ParamID id = 0; id < kNumRecordParams; ++id)
        setRecordValue(record, id, 0.5);
    record.filter1[5] = 0.5;
    record.filter2[5] = 0.5;
    MemoryStream stream;
    ASSERT_EQ(writeRecord(record, &stream), kResultOk);

    // The double 0.5 is 0x3FE0000000000000, which in little-endian order is six zero bytes, then
    // E0 and 3F. The four zeros in front are the header.
    std::vector<uint8_t> expected = {0, 0, 0, 0};
    for (int i = 0; i < 21; ++i)
        expected.insert(expected.end(), {0, 0, 0, 0, 0, 0, 0xE0, 0x3F});
    EXPECT_EQ(bytesOf(stream), expected);
}

TEST(ParameterRecord, EveryIdLandsAtItsOffset)
{
    const ParameterRecord record = recordOfDistinctValues();
    MemoryStream stream;
    ASSERT_EQ(writeRecord(record, &stream), kResultOk);
    const std::vector<uint8_t> bytes = bytesOf(stream);
    ASSERT_EQ(bytes.size(), 172u);

    // The lowest byte of 0x01020304 comes first and the highest last.
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[3], 0x01);
    for (ParamID id = 0; id < kNumRecordParams; ++id)
    {
        SCOPED_TRACE(id);
        double value = 0.0;
        std::memcpy(&value, bytes.data() + offsetOf(id), 8);
        EXPECT_EQ(value, 0.01 * (id + 1));
    }
    double spare = 0.0;
    // 44 is 4 + 8 * 5 and 92 is 4 + 8 * 11, the two spare slots.
    std::memcpy(&spare, bytes.data() + 44, 8);
    EXPECT_EQ(spare, -7.0);
    std::memcpy(&spare, bytes.data() + 92, 8);
    EXPECT_EQ(spare, 1e300);
    // The last value starts at 164 and takes 8 bytes, which ends the record at 172.
    EXPECT_EQ(offsetOf(kReservedId), 164);
}

TEST(ParameterRecord, RoundTripKeepsHeaderValuesAndSpares)
{
    const ParameterRecord written = recordOfDistinctValues();
    MemoryStream stream;
    ASSERT_EQ(writeRecord(written, &stream), kResultOk);
    // Writing left the position behind the record, so reading has to start from the beginning
    // again.
    stream.seek(0, IBStream::kIBSeekSet, nullptr);

    ParameterRecord read{};
    ASSERT_EQ(readRecord(read, &stream), kResultOk);
    // Compares the memory of both records, which takes in the header and the spares that no id
    // reaches.
    EXPECT_EQ(std::memcmp(&read, &written, sizeof(ParameterRecord)), 0);
}

TEST(ParameterRecord, IdsOutsideTheRecordAreIgnored)
{
    ParameterRecord record = recordOfDistinctValues();
    const ParameterRecord before = record;
    // 19 is the first id behind the record and 0xFFFFFFFF the largest there is. Setting them must
    // write nowhere, which the memcmp below confirms, and reading them gives 0.0.
    for (ParamID id : {19u, 22u, 1000u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(id);
        setRecordValue(record, id, 0.75);
        EXPECT_EQ(getRecordValue(record, id), 0.0);
    }
    EXPECT_EQ(std::memcmp(&record, &before, sizeof(ParameterRecord)), 0);
}

TEST(ParameterRecord, ShortStreamsFailAndClearOnlyTheFieldThatCameUpEmpty)
{
    std::vector<uint8_t> full;
    {
        ParameterRecord source{};
        source.header = 7;
        for (ParamID id = 0; id < kNumRecordParams; ++id)
            setRecordValue(source, id, 0.25);
        MemoryStream stream;
        writeRecord(source, &stream);
        full = bytesOf(stream);
    }

    // 100 bytes: header and twelve doubles, then the read of id 10 comes up short.
    {
        // The record starts at 0.9 and the stream holds 0.25, so each field shows afterwards
        // whether it was read, cleared to 0 or left alone.
        ParameterRecord record{};
        for (ParamID id = 0; id < kNumRecordParams; ++id)
            setRecordValue(record, id, 0.9);
        // 4 + 12 * 8 = 100. The twelve doubles are ids 0 to 9 and both spares, so id 10 is the
        // first with no bytes left.
        ReadStream in(std::vector<uint8_t>(full.begin(), full.begin() + 100));
        // A failed read leaves a mixture of new, cleared and old fields. A caller that must refuse
        // a stream without changing anything therefore has to read into a separate record and take
        // it over on success.
        EXPECT_EQ(readRecord(record, &in.stream), kResultFalse);
        EXPECT_EQ(record.header, 7);
        for (ParamID id = 0; id <= kEnvAmount2Id; ++id)
            EXPECT_EQ(getRecordValue(record, id), 0.25) << id;
        EXPECT_EQ(getRecordValue(record, kLfoRateId), 0.0);
        for (ParamID id = kLfoPhaseId; id <= kReservedId; ++id)
            EXPECT_EQ(getRecordValue(record, id), 0.9) << id;
    }
    // 3 bytes: the header read fails and becomes 0; no value is touched.
    {
        ParameterRecord record{};
        record.header = 99;
        for (ParamID id = 0; id < kNumRecordParams; ++id)
            setRecordValue(record, id, 0.9);
        ReadStream in(std::vector<uint8_t>(full.begin(), full.begin() + 3));
        EXPECT_EQ(readRecord(record, &in.stream), kResultFalse);
        EXPECT_EQ(record.header, 0);
        for (ParamID id = 0; id < kNumRecordParams; ++id)
            EXPECT_EQ(getRecordValue(record, id), 0.9) << id;
    }
}

TEST(ParameterRecord, LongerStreamIsReadUpToByte172)
{
    MemoryStream stream;
    writeRecord(recordOfDistinctValues(), &stream);
    const std::vector<uint8_t> tail(28, 0xAB);
    stream.write(const_cast<uint8_t*>(tail.data()), 28, nullptr);
    stream.seek(0, IBStream::kIBSeekSet, nullptr);

    ParameterRecord record{};
    EXPECT_EQ(readRecord(record, &stream), kResultOk);
    int64 position = 0;
    stream.tell(&position);
    // The stream has 200 bytes, but the position must stop right behind the record, because in a
    // controller state the name begins there.
    EXPECT_EQ(position, 172);
}

TEST(ParameterRecord, ClampingMakesEveryValueNormalised)
{
    ParameterRecord record{};
    record.header = -5;
    setRecordValue(record, 0, -1.0);
    setRecordValue(record, 1, 2.0);
    // NaN is neither below 0 nor above 1, so two plain comparisons would let it through; it has to
    // become 0.
    setRecordValue(record, 2, std::numeric_limits<double>::quiet_NaN());
    setRecordValue(record, 3, std::numeric_limits<double>::infinity());
    setRecordValue(record, 4, 0.3);
    record.filter1[5] = 42.0;
    clampRecordValues(record);
    EXPECT_EQ(getRecordValue(record, 0), 0.0);
    EXPECT_EQ(getRecordValue(record, 1), 1.0);
    EXPECT_EQ(getRecordValue(record, 2), 0.0);
    EXPECT_EQ(getRecordValue(record, 3), 1.0);
    EXPECT_EQ(getRecordValue(record, 4), 0.3);
    EXPECT_EQ(record.filter1[5], 42.0); // spares are carried, not interpreted
    EXPECT_EQ(record.header, -5);
}
