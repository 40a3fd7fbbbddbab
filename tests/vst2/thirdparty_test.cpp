// Proves the test host against real VST 2.4 plug-ins from Debian packages: the LSP
// plug-ins (entry VSTPluginMain, state in chunks) and the DISTRHO ports (entry main only,
// no chunks). Measured behaviour is checked against what each plug-in itself displays.
#include "PluginLocator.h"
#include "Vst2Host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vst2host;
using vst2test::findPackageFile;

namespace {

// One plug-in to try and what it should report: entry is the symbol entryName() must give, and
// chunks is the answer expected from hasChunks().
struct ThirdPartyCase
{
    const char* package;
    const char* file;
    const char* entry;
    bool chunks;
};

constexpr ThirdPartyCase kPlugins[] = {
    {"lsp-plugins-vst", "comp-delay-mono.so", "VSTPluginMain", true},
    {"lsp-plugins-vst", "compressor-stereo.so", "VSTPluginMain", true},
    {"dpf-plugins-vst", "3BandEQ-vst.so", "main", false},
    {"dpf-plugins-vst", "PingPongPan-vst.so", "main", false},
};

// A null result has two causes: findPackageFile() found no such file, which records nothing here,
// or the load failed, which records a failure with the path and the error text.
std::unique_ptr<Vst2Plugin> open(const char* package, const char* file)
{
    const std::string path = findPackageFile(package, file);
    if (path.empty())
        return nullptr;
    std::string error;
    auto plugin = Vst2Plugin::load(path, &error);
    EXPECT_TRUE(plugin) << path << ": " << error;
    return plugin;
}

// Compares the names as the plug-in gives them and takes the first match; -1 means none, so
// callers assert the index is at least 0 before they use it.
int parameterIndex(Vst2Plugin& plugin, const std::string& name)
{
    for (int32_t i = 0; i < plugin.numParams(); ++i)
        if (plugin.paramName(i).text == name)
            return i;
    return -1;
}

// Leaves out the first samples, up to from, so that a filter settling at the start does not bend
// the level. The signal must be longer than from, since the divisor is the difference of the two.
double rms(const std::vector<float>& signal, size_t from)
{
    double sum = 0.0;
    for (size_t n = from; n < signal.size(); ++n)
        sum += static_cast<double>(signal[n]) * signal[n];
    return std::sqrt(sum / static_cast<double>(signal.size() - from));
}

} // namespace

TEST(ThirdPartyVst2, OpensListsParametersAndProcesses)
{
    for (const ThirdPartyCase& c : kPlugins)
    {
        SCOPED_TRACE(c.file);
        auto plugin = open(c.package, c.file);
        if (!plugin)
        {
            // A missing package fails this test, but the loop goes on to the remaining plug-ins;
            // the tests of a single plug-in below skip instead.
            ADD_FAILURE() << c.package << " is not installed (tools/install-deps.sh)";
            continue;
        }
        const vst2::AEffect* e = plugin->effect();
        EXPECT_EQ(plugin->entryName(), c.entry);
        EXPECT_EQ(e->magic, vst2::kEffectMagic);
        EXPECT_EQ(plugin->vstVersion(), vst2::kVstVersion);
        EXPECT_TRUE(e->flags & vst2::effFlagsCanReplacing);
        ASSERT_NE(e->processReplacing, nullptr);
        EXPECT_EQ(plugin->hasChunks(), c.chunks);
        EXPECT_FALSE(plugin->effectName().empty());
        EXPECT_GT(e->numParams, 0);
        for (int32_t i = 0; i < e->numParams; ++i)
        {
            EXPECT_FALSE(plugin->paramName(i).text.empty()) << "parameter " << i;
            EXPECT_FALSE(plugin->paramDisplay(i).text.empty()) << "parameter " << i;
            const float value = plugin->getParameter(i);
            EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << "parameter " << i;
        }

        plugin->setSampleRate(48000.0f);
        plugin->setBlockSize(256);
        plugin->resume();
        // 4800 samples are 0.1 s at 48 kHz and no multiple of 256: 18 full blocks leave 192
        // samples over.
        std::vector<std::vector<float>> input(e->numInputs, std::vector<float>(4800));
        for (auto& channel : input)
            for (size_t n = 0; n < channel.size(); ++n)
                channel[n] = 0.25f * std::sin(0.05f * static_cast<float>(n));
        const auto output = plugin->processAll(input, 256);
        ASSERT_EQ(output.size(), static_cast<size_t>(e->numOutputs));
        double energy = 0.0;
        for (const auto& channel : output)
            for (float v : channel)
            {
                // Needed besides the energy check, because an infinite sample would still give an
                // energy above zero.
                ASSERT_TRUE(std::isfinite(v));
                energy += static_cast<double>(v) * v;
            }
        EXPECT_GT(energy, 0.0) << "a sine through the plug-in at its defaults came out silent";
    }
}

// The delay compensator delays by the number of samples its "samp" parameter shows.
TEST(ThirdPartyVst2, LspDelayMatchesItsDisplayedSamples)
{
    auto plugin = open("lsp-plugins-vst", "comp-delay-mono.so");
    if (!plugin)
        GTEST_SKIP() << "lsp-plugins-vst is not installed";
    const int samples = parameterIndex(*plugin, "samp");
    const int dry = parameterIndex(*plugin, "dry");
    ASSERT_GE(samples, 0);
    ASSERT_GE(dry, 0);
    // The delay is read back from the display rather than worked out from 0.0123, so the test
    // needs no knowledge of how the plug-in maps its range.
    plugin->setParameter(samples, 0.0123f);
    plugin->setParameter(dry, 0.0f); // -inf dB: only the delayed signal
    // atoi stops at the first character that is no digit and gives 0 for text without a leading
    // number, which the next assertion catches.
    const int delay = std::atoi(plugin->paramDisplay(samples).text.c_str());
    ASSERT_GT(delay, 0);

    plugin->resume();
    // Let the plug-in settle on its parameters, then send one impulse.
    plugin->processAll({std::vector<float>(4096, 0.0f)}, 512);
    std::vector<float> impulse(2048, 0.0f);
    impulse[0] = 1.0f;
    const auto output = plugin->processAll({impulse}, 512);
    // The impulse sits at sample 0, so the index of the loudest output sample is the delay itself.
    // A silent output leaves peak at 0 and fails, since delay is above 0; a delay of 2048 or more
    // would fall outside the output.
    size_t peak = 0;
    for (size_t n = 1; n < output[0].size(); ++n)
        if (std::fabs(output[0][n]) > std::fabs(output[0][peak]))
            peak = n;
    EXPECT_EQ(peak, static_cast<size_t>(delay));
    EXPECT_NEAR(output[0][peak], 1.0f, 1e-3f); // wet at its default 0 dB
}

// The equaliser's master gain changes the level by the decibels it displays.
TEST(ThirdPartyVst2, DpfEqualiserGainMatchesItsDisplayedDecibels)
{
    auto plugin = open("dpf-plugins-vst", "3BandEQ-vst.so");
    if (!plugin)
        GTEST_SKIP() << "dpf-plugins-vst is not installed";
    const int master = parameterIndex(*plugin, "Master");
    ASSERT_GE(master, 0);
    plugin->setSampleRate(44100.0f);
    plugin->resume();
    std::vector<float> sine(44100);
    for (size_t n = 0; n < sine.size(); ++n)
        sine[n] = 0.5f * std::sin(2.0f * float(M_PI) * 1000.0f * n / 44100.0f);
    // Skipping 4410 samples drops the first 0.1 s; the 39690 left hold 900 whole periods of the 1
    // kHz sine, so no partial period colours the level.
    const double before = rms(plugin->processAll({sine, sine}, 512)[0], 4410);

    plugin->setParameter(master, 0.3f);
    const double decibels = std::atof(plugin->paramDisplay(master).text.c_str());
    // Without this a gain control that did nothing and displayed 0 dB would pass the comparison
    // below. It also catches text that atof cannot read, which gives 0.
    EXPECT_LT(decibels, -1.0);
    const double after = rms(plugin->processAll({sine, sine}, 512)[0], 4410);
    // An amplitude ratio in decibels: half the level would be 20 * log10(0.5), about -6.02 dB.
    EXPECT_NEAR(20.0 * std::log10(after / before), decibels, 0.1);
}

// A chunk taken from the plug-in brings its parameters back after they were changed.
TEST(ThirdPartyVst2, LspChunkRestoresParameters)
{
    auto plugin = open("lsp-plugins-vst", "comp-delay-mono.so");
    if (!plugin)
        GTEST_SKIP() << "lsp-plugins-vst is not installed";
    ASSERT_TRUE(plugin->hasChunks());
    const int samples = parameterIndex(*plugin, "samp");
    const int wet = parameterIndex(*plugin, "wet");
    ASSERT_GE(samples, 0);
    ASSERT_GE(wet, 0);
    plugin->setParameter(samples, 0.25f);
    plugin->setParameter(wet, 0.5f);
    const std::string savedText = plugin->paramDisplay(samples).text;
    const float savedWet = plugin->getParameter(wet);
    const std::vector<uint8_t> chunk = plugin->getChunk();
    ASSERT_FALSE(chunk.empty());

    plugin->setParameter(samples, 0.75f);
    plugin->setParameter(wet, 0.9f);
    // Shows that the change took effect; otherwise a setChunk() that did nothing would pass the
    // checks that follow.
    ASSERT_NE(plugin->paramDisplay(samples).text, savedText);

    EXPECT_TRUE(plugin->setChunk(chunk));
    EXPECT_EQ(plugin->paramDisplay(samples).text, savedText);
    EXPECT_FLOAT_EQ(plugin->getParameter(wet), savedWet);
    // Saving again must give the same bytes, which also covers parameters the test does not read
    // one by one.
    EXPECT_EQ(plugin->getChunk(), chunk);
}
