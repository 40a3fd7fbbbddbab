// A seeded mutation loop over valid inputs, for the readers a host or a file feeds:
// each case starts from one of the seeds and applies one to three mutations
// (truncation, bit flips, a length, count, offset or value field set to an extreme,
// a random tail, a span overwritten or cut out). A fixed seed makes every run
// feed the same cases, so a failure names a case that can be replayed. The checks both
// fuzz tests make of what a reader kept, and the file a case is written to, are here too.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace fuzz
{

using Bytes = std::vector<uint8_t>;

// A field of a seed that deserves extreme values: where a reader takes a size, a
// count, an offset or a number from the bytes.
struct Field
{
    enum Kind
    {
        kInt32,
        kInt64,
        kDouble
    };
    size_t offset;
    Kind kind;
};

// The fields of a parameter record at offset: its header word and its 21 doubles.
inline void addRecordFields(std::vector<Field>& fields, size_t offset)
{
    fields.push_back({offset, Field::kInt32});
    for (size_t slot = 0; slot < 21; ++slot)
        fields.push_back({offset + 4 + 8 * slot, Field::kDouble});
}

class Mutator
{
  public:
    explicit Mutator(uint32_t seed) : random(seed) {}

    // One case: a copy of seed with one to three mutations.
    Bytes mutate(const Bytes& seed, const std::vector<Field>& fields)
    {
        Bytes bytes = seed;
        const int count = 1 + below(3);
        for (int i = 0; i < count; ++i)
            mutateOnce(bytes, fields);
        return bytes;
    }

    // An integer in 0..limit-1 (0 when limit is 0).
    size_t below(size_t limit)
    {
        if (limit == 0)
            return 0;
        return std::uniform_int_distribution<size_t>(0, limit - 1)(random);
    }

  private:
    void mutateOnce(Bytes& bytes, const std::vector<Field>& fields)
    {
        switch (below(7))
        {
        case 0: // truncation
            bytes.resize(below(bytes.size() + 1));
            break;
        case 1: // bit flips
            for (size_t n = 1 + below(8); n > 0 && !bytes.empty(); --n)
                bytes[below(bytes.size())] ^= static_cast<uint8_t>(1u << below(8));
            break;
        case 2: // a known field at an extreme
        case 3:
            if (!fields.empty())
            {
                const Field& field = fields[below(fields.size())];
                setExtreme(bytes, field.offset, field.kind);
            }
            else
                setExtreme(bytes, below(bytes.size() + 1), Field::Kind(below(3)));
            break;
        case 4: // a random tail
            for (size_t n = 1 + below(64); n > 0; --n)
                bytes.push_back(static_cast<uint8_t>(below(256)));
            break;
        case 5: // a span overwritten with random bytes
            if (!bytes.empty())
            {
                const size_t start = below(bytes.size());
                for (size_t i = start; i < bytes.size() && i < start + 1 + below(16); ++i)
                    bytes[i] = static_cast<uint8_t>(below(256));
            }
            break;
        default: // a span cut out of the middle
            if (!bytes.empty())
            {
                const size_t start = below(bytes.size());
                const size_t length = 1 + below(std::min<size_t>(32, bytes.size() - start));
                bytes.erase(bytes.begin() + long(start), bytes.begin() + long(start + length));
            }
            break;
        }
    }

    void setExtreme(Bytes& bytes, size_t offset, Field::Kind kind)
    {
        if (kind == Field::kInt32)
        {
            const uint32_t values[] = {0u,          1u,          0x7FFFFFFFu,
                                       0x80000000u, 0xFFFFFFFFu, static_cast<uint32_t>(bytes.size()),
                                       0xFFFFFFF0u, 0x10000u};
            store(bytes, offset, values[below(std::size(values))]);
        }
        else if (kind == Field::kInt64)
        {
            const uint64_t values[] = {0u,
                                       1u,
                                       uint64_t(std::numeric_limits<int64_t>::max()),
                                       uint64_t(1) << 63,
                                       ~uint64_t(0),
                                       static_cast<uint64_t>(bytes.size()),
                                       uint64_t(1) << 32,
                                       ~uint64_t(0) - 47};
            store(bytes, offset, values[below(std::size(values))]);
        }
        else
        {
            const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                                     -std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::max(),
                                     std::numeric_limits<double>::lowest(),
                                     std::numeric_limits<double>::denorm_min(),
                                     -0.0,
                                     -1.0,
                                     2.0,
                                     1.0,
                                     1e300};
            store(bytes, offset, values[below(std::size(values))]);
        }
    }

    // Writes value little-endian at offset, as far as the bytes reach.
    template <typename T> static void store(Bytes& bytes, size_t offset, T value)
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T) && offset + i < bytes.size(); ++i)
            bytes[offset + i] = raw[i];
    }

    std::mt19937 random;
};

// Little-endian readers for the checks.
inline uint32_t uint32At(const Bytes& bytes, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

inline double doubleAt(const Bytes& bytes, size_t offset)
{
    double value = 0;
    std::memcpy(&value, bytes.data() + offset, 8);
    return value;
}

// How a record's value reads after a reader clamped it: 0..1, a NaN as 0.
inline double clamped(double value)
{
    if (!(value > 0.0))
        return 0.0;
    return value < 1.0 ? value : 1.0;
}

// The case's bytes in hexadecimal, for a failure message.
inline std::string hexOf(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : bytes)
    {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// Every value of ids 0 to 18 in a record stream (its header word and 21 doubles, two of
// them spares) lies in 0..1.
inline ::testing::AssertionResult valuesInRange(const Bytes& record)
{
    if (record.size() < 4 + 8 * 21)
        return ::testing::AssertionFailure() << "a record of " << record.size() << " bytes";
    for (int slot = 0; slot < 21; ++slot)
    {
        const double value = doubleAt(record, 4 + 8 * size_t(slot));
        if (slot != 5 && slot != 11 && !(value >= 0.0 && value <= 1.0))
            return ::testing::AssertionFailure() << "slot " << slot << " holds " << value;
    }
    return ::testing::AssertionSuccess();
}

// Puts a case where a reader of files takes it from.
inline void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

} // namespace fuzz
