// veltrane-render end to end on the test bundle: the WAV bytes it writes (read
// back with a RIFF reader of our own), parameters by title and entry name,
// note-ons, mono files, state and preset files, and its exit codes.
#include "render_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace rendertest;
using RenderRun = CommandRun;

// The macro is a string literal that joins the file name at compile time. The tests put single
// quotes round this path, so it must not contain one itself.
const std::string kBundle = TEST_BUNDLE_DIR "/TestGain.vst3";

// The arguments are appended as they stand, so each caller quotes its own paths and any setting
// with a space.
RenderRun render(const std::string& arguments)
{
    return runCommand("'" RENDER_EXE "' " + arguments);
}

// A 16-bit PCM mono WAV written byte by byte.
void writeMonoPcm16(const std::string& path, const std::vector<int16_t>& samples, uint32_t rate)
{
    std::vector<uint8_t> b;
    // Appends the low bytes of v, lowest first, as RIFF wants them: put(0x1234, 2) adds 34 and
    // then 12.
    auto put = [&](uint32_t v, int size)
    {
        for (int i = 0; i < size; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // Copies exactly four characters without the closing zero, so "fmt " needs its trailing space.
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    const auto dataSize = static_cast<uint32_t>(samples.size() * 2);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36. Five samples give a data size of 10, a RIFF size of 46 and a file
    // of 54 bytes.
    tag("RIFF"), put(36 + dataSize, 4), tag("WAVE");
    // The fields in order: chunk size, PCM format, one channel, rate, bytes per second, bytes per
    // frame, bits per sample.
    tag("fmt "), put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2),
        put(16, 2);
    tag("data"), put(dataSize, 4);
    for (int16_t s : samples)
        put(static_cast<uint16_t>(s), 2);
    // The unnamed stream closes at the end of this statement, so the file is complete before a
    // command reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST(Render, AGeneratedSineAtUnityGainComesOutAsTheFormulaGivesIt)
{
    TempFolder temp;
    const std::string out = temp.file("sine.wav");
    const RenderRun run = render("--plugin '" + kBundle +
                                 "' --generate sine:440:50ms --sample-rate 48000 "
                                 "--block-size 100 --output '" +
                                 out + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto bytes = readBytes(out);
    const FloatWav wav = parseWav(bytes);
    EXPECT_EQ(wav.format, 3); // IEEE float
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 48000u);
    EXPECT_EQ(wav.bits, 32);
    // A PEAK chunk holds a time stamp, which could make two equal jobs differ and break the byte
    // comparison below.
    EXPECT_EQ(std::find(wav.chunks.begin(), wav.chunks.end(), "PEAK"), wav.chunks.end());
    // 50 ms at 48000 Hz are 2400 frames of two channels. This must be an ASSERT, since the loop
    // indexes up to that size.
    ASSERT_EQ(wav.samples.size(), 2u * 2400u);
    for (size_t n = 0; n < 2400; n += 7)
    {
        // The phase comes from the frame number over the whole file, so a generator that restarted
        // at each 100-frame block would fail. The plug-in's default gain of 0.5 is a factor of 1
        // and leaves the 0.5 amplitude alone.
        const float expected = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * n / 48000.0));
        EXPECT_NEAR(wav.samples[2 * n], expected, 1e-6) << n;
        EXPECT_NEAR(wav.samples[2 * n + 1], expected, 1e-6) << n;
    }

    // The same job gives the same bytes.
    const std::string again = temp.file("again.wav");
    // The short options must mean the same as the long ones above, as the two files are compared
    // byte for byte.
    ASSERT_EQ(
        render("--plugin '" + kBundle + "' -g sine:440:50ms -r 48000 -b 100 -o '" + again + "'")
            .status,
        0);
    EXPECT_EQ(readBytes(again), bytes);
}

TEST(Render, ParametersBySettingNameOrIdAndNotesBySampleOffset)
{
    TempFolder temp;
    struct Case
    {
        const char* settings;
        float factor; // of the saw, which starts at -0.5
    };
    // The factor is 2 * gain, halved when Mode is Half. Full with gain 0.25 gives 2 * 0.25 = 0.5;
    // gain 1 with mode 0.5, which is Half, gives 2 * 1 * 0.5 = 1. The lower-case names in the
    // third case must match the titles "Mode" and "Gain".
    const Case cases[] = {
        {"", 1.f},
        {"--set Mode=Half", 0.5f},
        {"--set 'mode=Full' --set gain=0.25", 0.5f},
        {"--set 0=1 --set 1=0.5", 1.f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings);
        const std::string out = temp.file("saw.wav");
        // With blocks of 64, frame 300 lies in the fifth block at offset 300 - 256 = 44, so the
        // note lands correctly only if its file position is turned into a block offset.
        const RenderRun run = render("-p '" + kBundle + "' -g saw:100:10ms -b 64 -n 300:127 " +
                                     c.settings + " -o '" + out + "'");
        ASSERT_EQ(run.status, 0) << run.output;
        const FloatWav wav = parseWav(readBytes(out));
        // No rate is given, so this also expects the default of 44100 Hz, where 10 ms are 441
        // frames.
        ASSERT_EQ(wav.samples.size(), 2u * 441u);
        EXPECT_FLOAT_EQ(wav.samples[0], -0.5f * c.factor);
        EXPECT_FLOAT_EQ(wav.samples[2 * 300], 1.f); // the note, written by the test plug-in
        // The frame after the note must carry the saw again, here in the right channel. One period
        // at 100 Hz is 441 frames, so the phase does not wrap within the file: 301 / 441 is about
        // 0.6825, which gives about 0.1825 before the factor.
        EXPECT_FLOAT_EQ(wav.samples[2 * 301 + 1],
                        c.factor * static_cast<float>(0.5 * (2.0 * (301 * 100.0 / 44100.0) - 1.0)));
    }
}

TEST(Render, AMonoFileGivesAMonoFileAtItsOwnRate)
{
    TempFolder temp;
    const std::string in = temp.file("mono.wav");
    const std::string out = temp.file("out.wav");
    // Five frames in blocks of 2 leave a single frame for the last block.
    writeMonoPcm16(in, {0, 16384, -16384, 32767, -32768}, 22050);
    const RenderRun run = render("-p '" + kBundle + "' -i '" + in + "' -o '" + out + "' -b 2");
    ASSERT_EQ(run.status, 0) << run.output;
    const FloatWav wav = parseWav(readBytes(out));
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.rate, 22050u);
    // Exact equality holds because each sample is divided by 32768, a power of two, and the
    // default gain multiplies by 1.
    const std::vector<float> expected = {0.f, 0.5f, -0.5f, 32767.f / 32768.f, -1.f};
    EXPECT_EQ(wav.samples, expected);

    // The test plug-in accepts a main input and output of the same arrangement only, so mono to
    // stereo is turned down. That ends with status 1, not the 2 of a bad command line.
    const RenderRun refused =
        render("-p '" + kBundle + "' -i '" + in + "' -o '" + out + "' --output-channels 2");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("does not process 1 to 2 channels"), std::string::npos);
}

TEST(Render, StatesAndPresetsAreWrittenAndReadBack)
{
    TempFolder temp;
    const std::string state = temp.file("gain.state");
    const std::string preset = temp.file("gain.vstpreset");
    ASSERT_EQ(render("-p '" + kBundle + "' -s Gain=0.75 -s Mode=Full --save-state '" + state +
                     "' --save-preset '" + preset + "'")
                  .status,
              0);
    // The processor's state is two doubles, gain and then mode.
    EXPECT_EQ(readBytes(state).size(), 16u);
    // The preset adds to those 16 bytes a 48-byte header, the controller's 4 bytes "test" and a
    // chunk list of 8 + 2 * 20 = 48 bytes: 48 + 16 + 4 + 48 = 116.
    EXPECT_EQ(readBytes(preset).size(), 116u);

    for (const std::string& load :
         {"--load-state '" + state + "'", "--load-preset '" + preset + "'"})
    {
        SCOPED_TRACE(load);
        // This is a new process, so 0.75 and Full can come only from the file; the defaults are
        // 0.5 and Off.
        const RenderRun run = render("-p '" + kBundle + "' " + load + " --list");
        ASSERT_EQ(run.status, 0) << run.output;
        // The columns are id, title, unit, step count, default and current value.
        EXPECT_NE(run.output.find("0\t\"Gain\"\t\"x2\"\t0\t0.5000\t0.7500"), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("1\t\"Mode\"\t\"\"\t2\t0.0000\t1.0000\t\"Full\"\tlist"),
                  std::string::npos)
            << run.output;
    }
}

TEST(Render, ListsParametersWithTheirEntries)
{
    const RenderRun run = render("--plugin '" + kBundle + "' --list");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Factory: Test Maker"), std::string::npos);
    EXPECT_NE(run.output.find("\"Test Gain\"  Fx  1.2.3.4  VST 3.5.0"), std::string::npos);
    // Half is the second of three entries, so its normalised value is 1 / 2.
    EXPECT_NE(run.output.find("\t\t0.5000\t\"Half\"\n"), std::string::npos);
    EXPECT_NE(run.output.find("2\t\"Level\"\t\"\"\t0\t0.0000\t0.0000\t\"0.0000\"\tread-only"),
              std::string::npos);
}

TEST(Render, ErrorsAreReportedWithTheirExitStatus)
{
    TempFolder temp;
    const std::string out = temp.file("x.wav");
    const std::string plugin = "-p '" + kBundle + "' ";
    struct Case
    {
        std::string arguments;
        int status;
        const char* message;
    };
    // Status 2 stands for a command line that is refused, including settings that the loaded
    // plug-in's parameters do not allow; status 1 for a job that fails later. The saw at 30000 Hz
    // exceeds 22050, half the default rate, and note frame 1000 lies past the 441 frames of 10 ms.
    const Case cases[] = {
        {"--help", 0, "usage: veltrane-render"},
        {"", 2, "no plug-in given"},
        {"--frobnicate", 2, "unknown option"},
        {plugin + "-g saw:110:1s", 2, "no output file"},
        {plugin + "-o '" + out + "'", 2, "no input given"},
        {plugin + "-g buzz:110:1s -o '" + out + "'", 2, "unknown wave"},
        {plugin + "-g saw:30000:1s -o '" + out + "'", 2, "below half the sample rate"},
        {plugin + "-b 0 -l", 2, "block size"},
        {plugin + "-s Volume=1 -l", 2, "no parameter 'Volume'"},
        {plugin + "-s Gain=2 -l", 2, "no normalised value"},
        {plugin + "-s Level=0.5 -l", 2, "read-only"},
        {plugin + "-n 1000:60 -g saw:110:10ms -o '" + out + "'", 1, "beyond the input"},
        {plugin + "-i '" + temp.file("missing.wav") + "' -o '" + out + "'", 1, "cannot read"},
        {"-p '" + temp.file("None.vst3") + "' -l", 1, "no such plug-in bundle"},
        {"-p '" TEST_BUNDLE_DIR "/NoFactory.vst3' -l", 1, "GetPluginFactory"},
        {plugin + "--class Nope -l", 1, "no audio-effect class \"Nope\""},
        {plugin + "--load-state '" + temp.file("missing.state") + "' -l", 1, "cannot open"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const RenderRun run = render(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    // The cases that name an output share this one path, so a single check after the loop covers
    // them.
    EXPECT_NE(access(out.c_str(), F_OK), 0); // no failed run left an output behind
}

} // namespace
