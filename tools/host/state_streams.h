// Byte blocks, memory streams and files for plug-in states and presets.
//
// States travel as plain byte vectors: a plug-in writes into a growing memory
// stream and reads from one filled with a copy of the bytes. Files are read and
// written whole; a failed write removes nothing but the temporary file it made.
#pragma once

#include "pluginterfaces/base/smartpointer.h"
#include "public.sdk/source/common/memorystream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace offlinehost
{

using Bytes = std::vector<uint8_t>;

/** An empty stream that grows as it is written. */
Steinberg::IPtr<Steinberg::MemoryStream> makeWriteStream();
/** A stream holding a copy of bytes, positioned at its start. */
Steinberg::IPtr<Steinberg::MemoryStream> makeReadStream(const Bytes& bytes);
/** Everything written to stream so far. */
Bytes streamBytes(Steinberg::MemoryStream& stream);

bool readFile(const std::string& path, Bytes& bytes, std::string& error);
/** Writes a temporary file next to path and renames it over path when complete. */
bool writeFile(const std::string& path, const Bytes& bytes, std::string& error);

} // namespace offlinehost
