// The renderer's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render
{

struct ParameterSetting
{
    std::string parameter; // decimal id or title
    std::string value;     // normalised number, or a display text such as a list entry
};

struct NoteOn
{
    int64_t sampleOffset = 0; // from the start of the render
    int pitch = 60;
    float velocity = 1.f;
};

struct RenderOptions
{
    std::string plugin;
    std::string className;
    std::string input;
    std::string generate;
    std::string output;
    double sampleRate = 0.0; // 0: the input file's, or 44100 for a generated signal
    int blockSize = 512;
    int channels = 0;       // generated signal; 0: stereo
    int outputChannels = 0; // 0: as many as the input
    double tempo = 0.0;     // 0: no musical time
    std::vector<ParameterSetting> settings;
    std::vector<NoteOn> notes;
    bool list = false;
    bool help = false;
    std::string loadPreset, savePreset;
    std::string loadState, saveState;
    std::string loadControllerState, saveControllerState;
};

/** Parses argv; false with a reason for a malformed command line. */
bool parseOptions(int argc, const char* const* argv, RenderOptions& options, std::string& error);

std::string usageText();

} // namespace render
