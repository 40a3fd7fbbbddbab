// Shared set-up of the end-to-end tests: the built bundle, instances of its
// classes, and byte helpers for the state and preset layouts.
#pragma once

#include "offline_host.h"
#include "preset_layout.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace e2e
{

using offlinehost::Bytes;

// The bundle, loaded once per process. Before the first load the preset root is
// pointed at presetRoot, or at an empty temporary folder when none is given, so
// no test ever sees the machine's preset folder.
std::shared_ptr<offlinehost::PluginModule> bundle(const std::string& presetRoot = {});
std::string bundlePath();

// A processor of the named class ("Veltrane", "Veltrane Side-chain") with its
// controller, connected as a host connects them; fails the test on error.
std::unique_ptr<offlinehost::PluginInstance> makeInstance(const char* className = "Veltrane");

// setupProcessing and startProcessing (failing the test when they fail), and
// buffers sized for the current buses and the block size.
void startProcessing(offlinehost::PluginInstance& instance, double sampleRate, int32_t blockSize,
                     offlinehost::AudioBuffers& in, offlinehost::AudioBuffers& out);

// A fresh temporary folder (removed by the test's process when it ends is not
// guaranteed; the folders are small and under the system's temporary folder).
std::string makeTemporaryFolder();

using layout::appendDouble;
using layout::appendInt32;
using layout::appendInt64;
using layout::appendText;
double doubleAt(const Bytes& bytes, size_t offset);

// Values of ids 0 to 18 a processor starts from when no "Default" preset reads.
std::vector<double> builtInStart();

// The processor state of a record given as the 19 values of ids 0 to 18 (header
// and spares 0), built from the layout: int32 header, ids 0-4, spare, ids 5-9,
// spare, ids 10-18, all little-endian.
Bytes recordBytes(const std::vector<double>& values, int32_t header = 0);
// The byte offset of id's value in that layout.
size_t recordOffset(uint32_t id);

// A VST 3 preset container with one 'Cont' chunk, built from its layout.
Bytes presetFileBytes(const Bytes& controllerState, const offlinehost::ClassId& classId);

} // namespace e2e
