/*
 * Packs two opaque state blobs and a class id into one flat byte vector, and splits such a vector
 * back into pointers to the blobs. The builder copies everything into a vector of its own, while
 * the parser copies nothing, so its results last only as long as the bytes it was given.
 */
#include "Vst2StateChunk.h"

#include <cstring>

namespace vst2 {

namespace {

void appendUint32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t readUint32(const uint8_t* bytes)
{
    // Each byte is widened before the shift: an uncast byte would be promoted to signed int, and
    // 0x80 or more shifted by 24 would reach its sign bit.
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

} // namespace

std::vector<uint8_t> buildStateChunk(const Steinberg::TUID classId, const void* processorState,
                                     uint32_t processorSize, const void* controllerState,
                                     uint32_t controllerSize)
{
    std::vector<uint8_t> out;
    out.reserve(kStateChunkOverhead + processorSize + controllerSize);
    out.insert(out.end(), kStateChunkMagic, kStateChunkMagic + 4);
    appendUint32(out, kStateChunkVersion);
    const auto* id = reinterpret_cast<const uint8_t*>(classId);
    out.insert(out.end(), id, id + sizeof(Steinberg::TUID));
    appendUint32(out, processorSize);
    const auto* processor = static_cast<const uint8_t*>(processorState);
    out.insert(out.end(), processor, processor + processorSize);
    appendUint32(out, controllerSize);
    const auto* controller = static_cast<const uint8_t*>(controllerState);
    out.insert(out.end(), controller, controller + controllerSize);
    return out;
}

// Leaves parts untouched unless all checks pass. With P = 10 and C = 5 the size is 47, so 15 bytes
// are left for the states; C is read at offset 38 and must be 15 - 10 = 5, and the controller
// state starts at 42.
bool parseStateChunk(const void* data, size_t size, const Steinberg::TUID classId,
                     StateChunkParts& parts)
{
    if (!data || size < kStateChunkOverhead)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (std::memcmp(bytes, kStateChunkMagic, 4) != 0 || readUint32(bytes + 4) != kStateChunkVersion)
        return false;
    if (std::memcmp(bytes + 8, classId, sizeof(Steinberg::TUID)) != 0)
        return false;
    const uint32_t processorSize = readUint32(bytes + 24);
    // The first size check keeps this subtraction from wrapping below zero, and this test in turn
    // keeps the read of the second size inside the chunk.
    if (processorSize > size - kStateChunkOverhead)
        return false;
    const uint32_t controllerSize = readUint32(bytes + kStateChunkHeaderSize + processorSize);
    if (controllerSize != size - kStateChunkOverhead - processorSize)
        return false;
    parts.processorState = bytes + kStateChunkHeaderSize;
    parts.processorSize = processorSize;
    parts.controllerState = bytes + kStateChunkOverhead + processorSize;
    parts.controllerSize = controllerSize;
    return true;
}

} // namespace vst2
