// Byte layouts written out by hand from their published descriptions, for tests
// that compare what the plug-in writes against them: little-endian integers and
// doubles, and the VST 3 preset container with one 'Cont' (controller state) chunk.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace layout
{

using Bytes = std::vector<uint8_t>;

inline void appendInt32(Bytes& bytes, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

inline void appendInt64(Bytes& bytes, int64_t value)
{
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
}

inline void appendDouble(Bytes& bytes, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    appendInt64(bytes, static_cast<int64_t>(bits));
}

inline void appendText(Bytes& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// Header "VST3", version 1, the class id as 32 hexadecimal digits, the offset of
// the chunk list; the chunk's data at 48; then the list with its one entry.
inline Bytes presetFile(const Bytes& controllerState, const std::string& classIdHex)
{
    const auto size = static_cast<int64_t>(controllerState.size());
    Bytes file;
    appendText(file, "VST3");
    appendInt32(file, 1);
    appendText(file, classIdHex);
    appendInt64(file, 48 + size);
    file.insert(file.end(), controllerState.begin(), controllerState.end());
    appendText(file, "List");
    appendInt32(file, 1);
    appendText(file, "Cont");
    appendInt64(file, 48);
    appendInt64(file, size);
    return file;
}

} // namespace layout
