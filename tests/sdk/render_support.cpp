/*
 * Runs shell commands and reads WAV files for tests that check rendered audio. A file's bytes go
 * from readBytes to parseWav, which walks the chunks and decodes their numbers through
 * littleEndian. Malformed input is reported as a test failure, and the parser still returns what
 * it had gathered by then.
 */
#include "render_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace rendertest
{

CommandRun runCommand(const std::string& command)
{
    CommandRun run{-1, {}};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    // A command ended by a signal gives -1, the same as a pipe that could not be opened.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<uint8_t> readBytes(const std::string& path)
{
    // A file that cannot be opened yields an empty vector, which parseWav then reports as too
    // short.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Lowest byte first: 0x44, 0xAC gives 0xAC44, or 44100. Reading past the end throws through at().
uint32_t littleEndian(const std::vector<uint8_t>& bytes, size_t at, int size)
{
    uint32_t v = 0;
    for (int i = 0; i < size; ++i)
        v |= static_cast<uint32_t>(bytes.at(at + static_cast<size_t>(i))) << (8 * i);
    return v;
}

FloatWav parseWav(const std::vector<uint8_t>& b)
{
    FloatWav wav;
    if (b.size() < 12)
    {
        ADD_FAILURE() << "a WAV file of " << b.size() << " bytes";
        return wav;
    }
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own eight-byte header.
    EXPECT_EQ(littleEndian(b, 4, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE");
    for (size_t at = 12; at + 8 <= b.size();)
    {
        const std::string id(b.begin() + static_cast<long>(at),
                             b.begin() + static_cast<long>(at) + 4);
        const uint32_t size = littleEndian(b, at + 4, 4);
        if (at + 8 + size > b.size())
        {
            ADD_FAILURE() << "chunk " << id << " runs past the end of the file";
            break;
        }
        wav.chunks.push_back(id);
        if (id == "fmt ")
        {
            wav.format = static_cast<uint16_t>(littleEndian(b, at + 8, 2));
            wav.channels = static_cast<uint16_t>(littleEndian(b, at + 10, 2));
            wav.rate = littleEndian(b, at + 12, 4);
            wav.bits = static_cast<uint16_t>(littleEndian(b, at + 22, 2));
        }
        else if (id == "data")
        {
            wav.samples.resize(size / 4);
            std::memcpy(wav.samples.data(), b.data() + at + 8, wav.samples.size() * 4);
        }
        // Chunks are padded to even length: one of 5 bytes advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return wav;
}

} // namespace rendertest
