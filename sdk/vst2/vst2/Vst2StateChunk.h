// The chunk the VST 2 wrapper hands to a host for effGetChunk and takes back with
// effSetChunk: the VST 3 processor's state and the controller's state side by side.
//
// Layout (integers little-endian, no padding):
//
//   offset   size  content
//   0        4     magic, the ASCII characters "VWch"
//   4        4     uint32 container version, 1
//   8        16    the processor's class id (its 16 bytes as the TUID holds them)
//   24       4     uint32 P, size of the processor state
//   28       P     the processor state, as IComponent::getState wrote it
//   28 + P   4     uint32 C, size of the controller state
//   32 + P   C     the controller state, as IEditController::getState wrote it
//
// The chunk is exactly 32 + P + C bytes. Bank and program chunks are the same (the
// wrapper offers one program). A chunk of another version, of another class or whose
// sizes do not add up is refused whole before either side sees any of it.
#pragma once

#include "pluginterfaces/base/funknown.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vst2 {

constexpr char kStateChunkMagic[4] = {'V', 'W', 'c', 'h'};
constexpr uint32_t kStateChunkVersion = 1;
constexpr size_t kStateChunkHeaderSize = 28; // up to the processor state
constexpr size_t kStateChunkOverhead = 32;   // everything but the two states

/** The two states inside a chunk, pointing into the chunk's bytes. */
struct StateChunkParts
{
    const uint8_t* processorState = nullptr;
    uint32_t processorSize = 0;
    const uint8_t* controllerState = nullptr;
    uint32_t controllerSize = 0;
};

/** Builds a chunk from the two states. */
std::vector<uint8_t> buildStateChunk(const Steinberg::TUID classId, const void* processorState,
                                     uint32_t processorSize, const void* controllerState,
                                     uint32_t controllerSize);

/** Finds the two states in a chunk; false when it is not a valid chunk for classId. */
bool parseStateChunk(const void* data, size_t size, const Steinberg::TUID classId,
                     StateChunkParts& parts);

} // namespace vst2
