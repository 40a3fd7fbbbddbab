// Helpers of the renderer tests: running a command, a temporary folder for each test,
// and a RIFF reader of our own for the float WAV files the renderer writes.
#pragma once

#include "../temp_folder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rendertest
{

struct CommandRun
{
    int status;         // the exit status, -1 when the command did not exit normally
    std::string output; // stdout and stderr together
};

CommandRun runCommand(const std::string& command);

std::vector<uint8_t> readBytes(const std::string& path);
uint32_t littleEndian(const std::vector<uint8_t>& bytes, size_t at, int size);

// A WAV file as the RIFF layout describes it: the fmt fields, the chunk ids in
// file order and the data chunk's 32-bit float samples (interleaved).
struct FloatWav
{
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<std::string> chunks;
    std::vector<float> samples;
};

// Parses the bytes, failing the current test where they break the layout.
FloatWav parseWav(const std::vector<uint8_t>& bytes);

} // namespace rendertest
