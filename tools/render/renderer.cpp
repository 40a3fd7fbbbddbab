/*
 * Runs one render job: it gets the input audio, loads and sets up the plug-in, pushes the audio
 * through block by block and saves what was asked for. runRender calls the helpers in a fixed
 * order, because states, settings and bus layout have to be in place before processing starts. The
 * helpers pass failures up through one error string, which runRender turns into a message and an
 * exit status. Without an output path no audio is handled, but the plug-in still gets one empty
 * block, so that listing and saving follow the given settings.
 */
#include "renderer.h"

#include "test_signal.h"
#include "wav_file.h"

#include "offline_host.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace offlinehost;

namespace render
{

namespace
{

// Longest list whose entries --list prints one by one.
constexpr int32 kMaxListedEntries = 128;

std::string formatValue(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.4f", value);
    return text;
}

// Called by runRender after states and settings have gone in, so the current column can differ
// from the default column.
void listPlugin(const PluginModule& module, PluginInstance& instance, std::ostream& out)
{
    out << "Factory: " << module.factoryInfo().vendor << "\n";
    out << "Classes:\n";
    for (const auto& c : module.classes())
        out << "  " << classIdToString(c.cid) << "  " << c.category << "  \"" << c.name << "\"  "
            << c.subCategories << "  " << c.version << "  " << c.sdkVersion << "\n";

    out << "Parameters (id, title, units, step count, default, current value and text):\n";
    for (const auto& p : instance.parameters())
    {
        const double value = instance.parameterValue(p.id);
        out << "  " << p.id << "\t\"" << p.title << "\"\t\"" << p.units << "\"\t" << p.stepCount
            << "\t" << formatValue(p.defaultValue) << "\t" << formatValue(value) << "\t\""
            << instance.valueText(p.id, value) << "\"";
        if (p.flags & ParameterInfo::kIsReadOnly)
            out << "\tread-only";
        if (p.flags & ParameterInfo::kIsList)
            out << "\tlist";
        out << "\n";
        // A step count of n means n + 1 entries. Zero, a continuous parameter, is skipped, and the
        // strict comparison lets 127 steps (128 entries) through but not 128.
        if (p.stepCount > 0 && p.stepCount < kMaxListedEntries)
            for (int32 i = 0; i <= p.stepCount; ++i)
            {
                // With 3 steps the entries lie at 0, 0.3333, 0.6667 and 1. Without the cast,
                // integer division would give 0 for all but the last.
                const double entry = static_cast<double>(i) / p.stepCount;
                out << "\t\t" << formatValue(entry) << "\t\"" << instance.valueText(p.id, entry)
                    << "\"\n";
            }
    }
}

// Resolves the parameter, refuses a read-only one, then takes the value as a normalised number or
// else as display text. The parameter is set only once all checks have passed.
bool applySetting(PluginInstance& instance, const ParameterSetting& setting, std::string& error)
{
    ParamID id = 0;
    if (!instance.findParameter(setting.parameter, id))
    {
        error = "the plug-in has no parameter '" + setting.parameter + "' (see --list)";
        return false;
    }
    for (const auto& p : instance.parameters())
        if (p.id == id && (p.flags & ParameterInfo::kIsReadOnly))
        {
            error = "the parameter '" + p.title + "' is read-only";
            return false;
        }

    double value = 0.0;
    char* end = nullptr;
    value = std::strtod(setting.value.c_str(), &end);
    // strtod must have consumed the whole text: "0.5" is a number, while "0.5 dB" stops at the
    // space and goes to the text lookup. An empty value needs its own test, since there too the
    // end is the terminator.
    const bool isNumber = !setting.value.empty() && end && *end == 0;
    if (isNumber)
    {
        // Negated so that NaN, which strtod accepts as "nan", fails as well. A purely numeric text
        // is not tried as display text, so "12" ends here.
        if (!(value >= 0.0 && value <= 1.0))
        {
            error = "'" + setting.value + "' for '" + setting.parameter +
                    "' is no normalised value (0 to 1)";
            return false;
        }
    }
    else if (!instance.valueFromText(id, setting.value, value))
    {
        error = "'" + setting.value + "' is no value of '" + setting.parameter + "' (see --list)";
        return false;
    }
    instance.setParameter(id, value);
    return true;
}

// Any count but 1 maps to stereo; chooseBuses catches a request such as 3 by comparing channel
// counts afterwards.
SpeakerArrangement arrangementFor(int channels)
{
    return channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
}

// Changes only the first input and output bus and hands the other arrangements back as the plug-in
// reported them.
bool chooseBuses(PluginInstance& instance, int inChannels, int outChannels, std::string& error)
{
    auto ins = instance.busArrangements(kInput);
    auto outs = instance.busArrangements(kOutput);
    if (ins.empty() || outs.empty())
    {
        error = "the plug-in has no main audio input and output";
        return false;
    }
    ins[0] = arrangementFor(inChannels);
    outs[0] = arrangementFor(outChannels);
    // The result code alone is not enough: the counts are read again in case the plug-in settled
    // on another layout, and renderAudio indexes the input channels by the count of bus 0.
    const tresult result = instance.setBusArrangements(ins, outs);
    const auto inCounts = instance.channelCounts(kInput);
    const auto outCounts = instance.channelCounts(kOutput);
    if (result != kResultTrue || inCounts.empty() || outCounts.empty() ||
        inCounts[0] != inChannels || outCounts[0] != outChannels)
    {
        error = "the plug-in does not process " + std::to_string(inChannels) + " to " +
                std::to_string(outChannels) + " channels";
        return false;
    }
    return true;
}

// The input file or the generated signal; 0, or the exit status of the failure
// (a malformed signal description is a usage error, a bad file a failure).
int loadInput(const RenderOptions& options, Audio& audio, std::string& error)
{
    if (!options.input.empty())
    {
        if (!readWav(options.input, audio, error))
            return kExitFailure;
        if (options.sampleRate > 0.0 && options.sampleRate != audio.sampleRate)
        {
            error = options.input + " is at " + std::to_string(int(audio.sampleRate)) +
                    " Hz; the renderer does not resample";
            return kExitFailure;
        }
        if (audio.channels.size() > 2)
        {
            error = options.input + " has " + std::to_string(audio.channels.size()) +
                    " channels; mono and stereo files only";
            return kExitFailure;
        }
        return kExitOk;
    }
    TestSignal signal;
    if (!parseTestSignal(options.generate, signal, error))
        return kExitUsage;
    audio.sampleRate = options.sampleRate > 0.0 ? options.sampleRate : 44100.0;
    // Noise is exempt because it does not use its frequency. The limit is exclusive: at 44100 Hz a
    // sine of 22050 Hz is refused.
    if (signal.wave != TestSignal::kNoise && signal.frequency >= audio.sampleRate / 2)
    {
        error = "the frequency must lie below half the sample rate";
        return kExitUsage;
    }
    audio.channels =
        makeTestSignal(signal, audio.sampleRate, options.channels ? options.channels : 2);
    return kExitOk;
}

// Feeds the input through in blocks of at most blockSize frames and collects output bus 0. It
// relies on runRender having chosen the buses and started processing. The output is exactly as
// long as the input, so a tail ringing on after the last input sample is not rendered.
bool renderAudio(PluginInstance& instance, const RenderOptions& options, const Audio& input,
                 Audio& output, std::string& error)
{
    AudioBuffers ins, outs;
    instance.prepareBuffers(ins, outs);
    const auto length = static_cast<int64_t>(input.length());
    // Checked before the first block, so a note past the end fails before any audio is processed.
    // With 1000 samples, 999 is the last offset accepted.
    for (const NoteOn& note : options.notes)
        if (note.sampleOffset >= length)
        {
            error = "a note at sample " + std::to_string(note.sampleOffset) +
                    " lies beyond the input (" + std::to_string(length) + " samples)";
            return false;
        }

    output.sampleRate = input.sampleRate;
    output.channels.assign(static_cast<size_t>(outs.channelCount(0)),
                           std::vector<float>(static_cast<size_t>(length)));
    for (int64_t start = 0; start < length; start += options.blockSize)
    {
        // The last block takes what is left: 1000 samples at a block size of 512 run as 512 and
        // 488.
        const auto n = static_cast<int32>(std::min<int64_t>(options.blockSize, length - start));
        ins.restore();
        outs.restore();
        // Has to come before the copy, which fills bus 0 only; further input buses get nothing
        // from the input audio.
        ins.clear();
        for (int32 c = 0; c < ins.channelCount(0); ++c)
            std::copy_n(input.channels[static_cast<size_t>(c)].begin() + start, n,
                        ins.channel(0, c));
        // The range is half open, so no note is sent twice, and offsets count from the start of
        // the block. At a block size of 512, a note at sample 512 goes out with the second block
        // at offset 0.
        for (const NoteOn& note : options.notes)
            if (note.sampleOffset >= start && note.sampleOffset < start + n)
                instance.inputEvents().addNoteOn(static_cast<int32>(note.sampleOffset - start),
                                                 static_cast<int16>(note.pitch), note.velocity);
        if (instance.process(ins, outs, n) != kResultOk)
        {
            error = "the plug-in failed to process the block at sample " + std::to_string(start);
            return false;
        }
        for (int32 c = 0; c < outs.channelCount(0); ++c)
            std::copy_n(outs.channel(0, c), n,
                        output.channels[static_cast<size_t>(c)].begin() + start);
    }
    return true;
}

// Applies preset, processor state and controller state in that order, so a later one can override
// an earlier one. Empty paths are skipped and the first failure ends the sequence.
bool loadStates(PluginInstance& instance, const RenderOptions& options, std::string& error)
{
    if (!options.loadPreset.empty() && !instance.loadPreset(options.loadPreset, error))
        return false;
    Bytes bytes;
    if (!options.loadState.empty())
    {
        if (!readFile(options.loadState, bytes, error))
            return false;
        if (instance.setProcessorState(bytes) != kResultOk)
        {
            error = "the plug-in refused the state in " + options.loadState;
            return false;
        }
    }
    if (!options.loadControllerState.empty())
    {
        if (!readFile(options.loadControllerState, bytes, error))
            return false;
        if (instance.setControllerState(bytes) != kResultOk)
        {
            error = "the controller refused the state in " + options.loadControllerState;
            return false;
        }
    }
    return true;
}

// Stops at the first failure, which leaves the files already written in place.
bool saveStates(PluginInstance& instance, const RenderOptions& options, std::string& error)
{
    if (!options.savePreset.empty() && !instance.savePreset(options.savePreset, error))
        return false;
    Bytes bytes;
    if (!options.saveState.empty())
    {
        if (!instance.getProcessorState(bytes))
        {
            error = "the plug-in could not write its state";
            return false;
        }
        if (!writeFile(options.saveState, bytes, error))
            return false;
    }
    if (!options.saveControllerState.empty())
    {
        if (!instance.getControllerState(bytes))
        {
            error = "the controller could not write its state";
            return false;
        }
        if (!writeFile(options.saveControllerState, bytes, error))
            return false;
    }
    return true;
}

} // namespace

int runRender(const RenderOptions& options, std::ostream& out, std::ostream& err)
{
    std::string error;
    auto fail = [&](int status)
    {
        err << "veltrane-render: " << error << "\n";
        return status;
    };

    Audio input;
    const bool rendering = !options.output.empty();
    // Comes first so that a bad file or signal description is reported before any plug-in code is
    // loaded.
    if (rendering)
        if (const int status = loadInput(options, input, error); status != kExitOk)
            return fail(status);

    auto module = PluginModule::load(options.plugin, error);
    if (!module)
        return fail(kExitFailure);
    const ClassDescription* processorClass = options.className.empty()
                                                 ? module->findClass(kVstAudioEffectClass)
                                                 : module->findClassByName(options.className);
    // A class found by name may be of another category, such as a controller, so the category is
    // tested for both ways of choosing.
    if (!processorClass || processorClass->category != kVstAudioEffectClass)
    {
        error = options.className.empty()
                    ? "the plug-in offers no audio-effect class"
                    : "the plug-in has no audio-effect class \"" + options.className + "\"";
        return fail(kExitFailure);
    }
    auto instance = PluginInstance::create(module, processorClass->cid, error);
    if (!instance)
        return fail(kExitFailure);

    // States go in before the single settings, so a value given on the command line wins over one
    // from a preset or state file.
    if (!loadStates(*instance, options, error))
        return fail(kExitFailure);
    for (const ParameterSetting& setting : options.settings)
        if (!applySetting(*instance, setting, error))
            return fail(kExitUsage);

    const int inChannels = rendering ? static_cast<int>(input.channels.size()) : 2;
    const int outChannels = options.outputChannels ? options.outputChannels : inChannels;
    // VST 3 wants the layout agreed while the plug-in is inactive, so this precedes
    // setupProcessing and startProcessing.
    if (rendering && !chooseBuses(*instance, inChannels, outChannels, error))
        return fail(kExitFailure);

    const double sampleRate = rendering ? input.sampleRate : 44100.0;
    if (instance->setupProcessing(sampleRate, options.blockSize) != kResultOk)
    {
        error = "the plug-in refused the processing set-up";
        return fail(kExitFailure);
    }
    if (options.tempo > 0.0)
    {
        instance->setTempo(options.tempo);
        instance->setMusicalPosition(0.0);
    }
    if (instance->startProcessing() != kResultOk)
    {
        error = "the plug-in could not be activated";
        return fail(kExitFailure);
    }

    Audio output;
    if (rendering)
    {
        if (!renderAudio(*instance, options, input, output, error))
            return fail(kExitFailure);
    }
    else if (instance->process(nullptr, 0, nullptr, 0, 0) != kResultOk)
    {
        // Without audio, one empty block hands the settings to the processor.
        error = "the plug-in failed to take the parameter values";
        return fail(kExitFailure);
    }

    // Listing and saving wait until a process call has handed the settings to the processor.
    if (options.list)
        listPlugin(*module, *instance, out);
    if (!saveStates(*instance, options, error))
        return fail(kExitFailure);
    instance->stopProcessing();
    // Written last, so a failure in an earlier step leaves no new audio file.
    if (rendering && !writeWav(options.output, output, error))
        return fail(kExitFailure);
    return kExitOk;
}

} // namespace render
