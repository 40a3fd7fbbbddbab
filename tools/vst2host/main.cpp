// vst2host: opens a VST 2.4 plug-in, prints what it offers, plays a test signal
// through it and, where it keeps chunks, saves and restores its state.
//
//   vst2host PLUGIN.so [--rate HZ] [--block N] [--seconds S] [--layout IN:OUT]
//                      [--set INDEX=VALUE]... [--chunk]
#include "Vst2Host.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace vst2host;

namespace {

// Returns the exit status so that main can write "return usage()" for any bad command line; 2
// keeps that case apart from the 1 given when the plug-in cannot be loaded.
int usage()
{
    std::fprintf(stderr, "usage: vst2host PLUGIN.so [--rate HZ] [--block N] [--seconds S]\n"
                         "                [--layout IN:OUT] [--set INDEX=VALUE]... [--chunk]\n");
    return 2;
}

// Mixes two sources: fields read straight from the effect record, and texts and numbers asked for
// through the plugin object. The record belongs to the plugin, so the pointer is used only within
// this call.
void printIdentity(Vst2Plugin& plugin)
{
    const vst2::AEffect* e = plugin.effect();
    std::printf("entry:      %s\n", plugin.entryName().c_str());
    std::printf("effect:     %s\n", plugin.effectName().c_str());
    std::printf("vendor:     %s\n", plugin.vendorString().c_str());
    std::printf("product:    %s\n", plugin.productString().c_str());
    std::printf("unique id:  '%s' (0x%08x), version %d, vendor version %d\n",
                fourCharText(e->uniqueID).c_str(), static_cast<unsigned>(e->uniqueID), e->version,
                plugin.vendorVersion());
    std::printf("interface:  %d, category %d\n", plugin.vstVersion(), plugin.category());
    std::printf("channels:   %d in, %d out; programs %d; parameters %d\n", e->numInputs,
                e->numOutputs, e->numPrograms, e->numParams);
    std::printf("flags:      0x%x%s%s%s\n", static_cast<unsigned>(e->flags),
                (e->flags & vst2::effFlagsCanReplacing) ? " replacing" : "",
                (e->flags & vst2::effFlagsProgramChunks) ? " chunks" : "",
                (e->flags & vst2::effFlagsHasEditor) ? " editor" : "");
    // The number is printed as returned instead of as yes or no, because VST 2.4 tells apart 1
    // (can), 0 (don't know) and -1 (cannot).
    std::printf("canDo:     ");
    for (const char* what :
         {vst2::PlugCanDos::kReceiveVstEvents, vst2::PlugCanDos::kReceiveVstMidiEvent,
          vst2::PlugCanDos::kReceiveVstTimeInfo, vst2::PlugCanDos::kSendVstEvents,
          vst2::PlugCanDos::kBypass, vst2::PlugCanDos::k1in1out, vst2::PlugCanDos::k1in2out,
          vst2::PlugCanDos::k2in2out})
        std::printf(" %s=%d", what, plugin.canDo(what));
    std::printf("\n");
}

void printParameters(Vst2Plugin& plugin)
{
    for (int32_t i = 0; i < plugin.numParams(); ++i)
    {
        // The three texts are kept in locals because printf below takes pointers into them and the
        // last column needs their limit flags together.
        const BoundedText name = plugin.paramName(i);
        const BoundedText display = plugin.paramDisplay(i);
        const BoundedText label = plugin.paramLabel(i);
        const bool fits = name.withinLimit && display.withinLimit && label.withinLimit;
        std::printf("  %3d %-24s %8.5f  %-16s %-8s%s%s\n", i, name.text.c_str(),
                    plugin.getParameter(i), display.text.c_str(), label.text.c_str(),
                    plugin.canBeAutomated(i) ? "" : " (not automatable)",
                    fits ? "" : " (text beyond the interface's limit)");
    }
}

/** A sine sweep with a little noise, the same on every channel. */
std::vector<std::vector<float>> testSignal(int channels, size_t length, float rate)
{
    std::vector<std::vector<float>> signal(channels, std::vector<float>(length));
    // A fixed seed makes the noise, and so the whole signal, identical on each run with the same
    // length and rate.
    uint32_t noise = 22222;
    double phase = 0.0;
    for (size_t n = 0; n < length; ++n)
    {
        // Rises exponentially from 100 Hz towards 10 kHz; halfway through, 100 * 100^0.5 gives
        // 1000 Hz. With length 0 the loop never runs, so there is no division by zero.
        const double frequency = 100.0 * std::pow(100.0, n / static_cast<double>(length));
        // The phase is accumulated instead of computed from n, so the changing frequency causes no
        // jumps in the sine.
        phase += 2.0 * M_PI * frequency / rate;
        // Relies on unsigned 32-bit wrap-around. The scaling below maps the result to -0.025 up to
        // just under 0.025, so a sample stays within about 0.525.
        noise = noise * 1664525u + 1013904223u;
        const float value = static_cast<float>(0.5 * std::sin(phase) +
                                               0.05 * (noise / 4294967296.0 - 0.5));
        for (auto& channel : signal)
            channel[n] = value;
    }
    return signal;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    std::string path = argv[1];
    float rate = 44100.0f;
    int block = 512;
    double seconds = 1.0;
    int layoutIn = 0, layoutOut = 0;
    bool chunk = false;
    std::vector<std::pair<int, float>> settings;
    for (int i = 2; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Null for the last argument, so an option that lacks its value fails its own test and
        // falls through to usage().
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--rate" && next)
            rate = std::strtof(argv[++i], nullptr);
        else if (arg == "--block" && next)
            block = std::atoi(argv[++i]);
        else if (arg == "--seconds" && next)
            seconds = std::strtod(argv[++i], nullptr);
        else if (arg == "--layout" && next && std::sscanf(next, "%d:%d", &layoutIn, &layoutOut) == 2)
            ++i;
        else if (arg == "--set" && next && std::strchr(next, '='))
        {
            // For "3=0.5", atoi stops at the '=' and yields index 3, and strtof reads 0.5 after
            // it. Pairs keep their order, so a repeated index ends with the last value given.
            settings.emplace_back(std::atoi(next), std::strtof(std::strchr(next, '=') + 1, nullptr));
            ++i;
        }
        else if (arg == "--chunk")
            chunk = true;
        else
            return usage();
    }
    // Text that is no number parses as 0, which is refused here for rate and block. Zero seconds
    // is allowed and gives an empty signal.
    if (block <= 0 || rate <= 0.0f || seconds < 0.0)
        return usage();

    std::string error;
    auto plugin = Vst2Plugin::load(path, &error);
    if (!plugin)
    {
        std::fprintf(stderr, "vst2host: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    // Rate, block size and layout are set before resume(), and the --set values before printing,
    // so the parameter list shows their effect.
    plugin->setSampleRate(rate);
    plugin->setBlockSize(block);
    // An input count of 0, the default, leaves the plug-in's own layout alone. A refusal is only
    // reported and the run goes on.
    if (layoutIn > 0 && !plugin->setSpeakerArrangement(layoutIn, layoutOut))
        std::printf("layout %d:%d refused\n", layoutIn, layoutOut);
    for (const auto& [index, value] : settings)
        plugin->setParameter(index, value);

    printIdentity(*plugin);
    std::printf("parameters:\n");
    printParameters(*plugin);

    // Taken after the --set values but before any audio runs, so the later restore goes back to
    // this point. Stays empty when the plug-in keeps no chunks.
    std::vector<uint8_t> saved;
    if (chunk && plugin->hasChunks())
        saved = plugin->getChunk();

    plugin->resume();
    // The channel count is read from the effect record only now, after the layout request. The
    // length is cut to whole samples: 0.5 s at 44100 Hz gives 22050.
    const auto input =
        testSignal(plugin->effect()->numInputs, static_cast<size_t>(seconds * rate), rate);
    const auto output = plugin->processAll(input, block);
    plugin->suspend();
    for (size_t c = 0; c < output.size(); ++c)
    {
        double sum = 0.0, peak = 0.0;
        for (float v : output[c])
        {
            sum += static_cast<double>(v) * v;
            // fmax returns the other operand when one is NaN, so a NaN sample shows in the rms but
            // not in the peak.
            peak = std::fmax(peak, std::fabs(v));
        }
        // An empty channel reports 0 instead of dividing by zero.
        const double rms = output[c].empty() ? 0.0 : std::sqrt(sum / output[c].size());
        std::printf("output %zu: rms %.6f, peak %.6f over %zu samples\n", c, rms, peak,
                    output[c].size());
    }

    if (chunk)
    {
        if (!plugin->hasChunks())
            std::printf("chunk: the plug-in keeps no chunks\n");
        else
        {
            const bool restored = plugin->setChunk(saved);
            // Reading the state back and comparing it byte for byte shows whether the round trip
            // kept it, separately from whether the plug-in accepted the data.
            const auto again = plugin->getChunk();
            std::printf("chunk: %zu bytes saved, restore %s, %s after restoring\n", saved.size(),
                        restored ? "accepted" : "refused",
                        again == saved ? "identical" : "different");
        }
    }
    // A refused layout or a differing chunk appears only in the printed text; the exit status is
    // still 0.
    return 0;
}
