/*
 * Turns the command line into a RenderOptions and holds the matching help text. parseOptions walks
 * the arguments once, checking each value as it is read, and stops at the first error with a
 * message for the user. Rules that involve several options wait until the loop is done, so the
 * order of options does not matter to them. Number and note texts go through small parsers that
 * accept a text only as a whole.
 */
#include "render_options.h"

#include "number_text.h"

#include <cmath>
#include <cstdlib>

namespace render
{

namespace
{

// Base 10 only, so 0x10 stops at the x and fails. An overflowing text is clamped by strtoll to the
// end of the long long range, which then falls outside the narrower limits passed here. The value
// is written even on failure, so callers use it only after true.
bool parseInt(const std::string& text, long long low, long long high, long long& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return end && *end == 0 && value >= low && value <= high;
}

// Splits at the first two colons: 4410:60:0.5 has them at 4 and 7, so the pitch is the 7 - 4 - 1 =
// 2 characters from 5 on. A third colon ends up in the velocity text and makes parseDouble refuse
// it.
bool parseNote(const std::string& text, NoteOn& note)
{
    const size_t first = text.find(':');
    if (first == std::string::npos)
        return false;
    const size_t second = text.find(':', first + 1);
    long long offset = 0, pitch = 0;
    if (!parseInt(text.substr(0, first), 0, 1LL << 40, offset) ||
        !parseInt(text.substr(first + 1,
                              second == std::string::npos ? std::string::npos : second - first - 1),
                  0, 127, pitch))
        return false;
    note.sampleOffset = offset;
    note.pitch = static_cast<int>(pitch);
    // Holds when there is no second colon. A second colon with nothing after it is an error, not a
    // default.
    note.velocity = 1.f;
    if (second != std::string::npos)
    {
        double velocity = 0;
        if (!parseDouble(text.substr(second + 1), velocity) || velocity < 0.0 || velocity > 1.0)
            return false;
        note.velocity = static_cast<float>(velocity);
    }
    return true;
}

} // namespace

// The ranges and option names quoted here are enforced separately in parseOptions, so a change to
// one needs the same change in the other.
std::string usageText()
{
    return R"(usage: veltrane-render --plugin BUNDLE.vst3 [options]

Renders audio through a VST 3 plug-in, offline, block by block.

Input and output:
  -p, --plugin PATH          the plug-in bundle (or its .so)
      --class NAME           the processor class to use (default: the first effect)
  -i, --input FILE           WAV file to process (mono or stereo)
  -g, --generate SIGNAL      make the input instead: WAVE:FREQUENCY:DURATION with WAVE
                             sine, saw, square or noise, e.g. saw:110:2s or sine:440:250ms
      --channels N           channels of the generated signal, 1 or 2 (default 2)
  -o, --output FILE          processed audio as 32-bit float WAV
      --output-channels N    output channels, 1 or 2 (default: as the input)
  -r, --sample-rate HZ       rate of a generated signal (default 44100); a file's own
                             rate is used as it is
  -b, --block-size N         samples per block, 1 to 65536 (default 512)

What the plug-in receives:
  -s, --set PARAM=VALUE      PARAM is a parameter id or title; VALUE a normalised number
                             from 0 to 1, or a display text (the entry name of a list
                             parameter, e.g. "Type 1=LP20"); repeatable
  -t, --tempo BPM            musical time at this tempo, starting at quarter note 0
  -n, --note OFFSET:PITCH[:VELOCITY]
                             a note-on at a sample offset of the render (pitch 0-127,
                             velocity 0-1, default 1); repeatable

State and presets (loaded before the settings above, saved after the render):
      --load-preset FILE     --save-preset FILE         VST 3 preset files
      --load-state FILE      --save-state FILE          the processor's state
      --load-controller-state FILE  --save-controller-state FILE

Information:
  -l, --list                 list the factory's classes and the plug-in's parameters
                             with ids, titles, units, step counts and display texts
  -h, --help                 this text

Exit status: 0 on success, 1 when loading, processing or a file fails, 2 for a
malformed command line.
)";
}

// A repeated option overwrites its earlier value, except --set and --note, which add to their
// lists in command-line order. On failure, options keeps what was stored up to that point, so it
// is not to be used then.
bool parseOptions(int argc, const char* const* argv, RenderOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like and moves i onto it, so the loop does not
        // read the value as an option. Capturing i by reference is what makes this work.
        auto value = [&](std::string& target)
        {
            if (i + 1 >= argc)
            {
                error = arg + " needs a value";
                return false;
            }
            target = argv[++i];
            return true;
        };
        std::string text;
        long long number = 0;

        if (arg == "-h" || arg == "--help")
            options.help = true;
        else if (arg == "-l" || arg == "--list")
            options.list = true;
        else if (arg == "-p" || arg == "--plugin")
        {
            if (!value(options.plugin))
                return false;
        }
        else if (arg == "--class")
        {
            if (!value(options.className))
                return false;
        }
        else if (arg == "-i" || arg == "--input")
        {
            if (!value(options.input))
                return false;
        }
        else if (arg == "-g" || arg == "--generate")
        {
            if (!value(options.generate))
                return false;
        }
        else if (arg == "-o" || arg == "--output")
        {
            if (!value(options.output))
                return false;
        }
        else if (arg == "--channels" || arg == "--output-channels")
        {
            if (!value(text))
                return false;
            // The range also ensures that a stored channel count is never 0, which the check on
            // --channels after the loop relies on.
            if (!parseInt(text, 1, 2, number))
            {
                error = arg + " takes 1 or 2, not '" + text + "'";
                return false;
            }
            (arg == "--channels" ? options.channels : options.outputChannels) =
                static_cast<int>(number);
        }
        else if (arg == "-r" || arg == "--sample-rate")
        {
            if (!value(text))
                return false;
            // The floor comparison admits whole numbers in any notation strtod reads: 44.1e3
            // passes as 44100, while 44100.5 is refused.
            if (!parseDouble(text, options.sampleRate) || options.sampleRate < 1000.0 ||
                options.sampleRate > 768000.0 ||
                options.sampleRate != std::floor(options.sampleRate))
            {
                error = "the sample rate must be a whole number of hertz from 1000 to 768000";
                return false;
            }
        }
        else if (arg == "-b" || arg == "--block-size")
        {
            if (!value(text))
                return false;
            if (!parseInt(text, 1, 65536, number))
            {
                error = "the block size must be 1 to 65536 samples, not '" + text + "'";
                return false;
            }
            options.blockSize = static_cast<int>(number);
        }
        else if (arg == "-s" || arg == "--set")
        {
            if (!value(text))
                return false;
            // Splitting at the first equals sign lets the value contain others. Type 1=LP20 splits
            // at 6 into Type 1 and LP20. An empty name is refused, but an empty value passes.
            const size_t equals = text.find('=');
            if (equals == std::string::npos || equals == 0)
            {
                error = "--set takes PARAM=VALUE, not '" + text + "'";
                return false;
            }
            options.settings.push_back({text.substr(0, equals), text.substr(equals + 1)});
        }
        else if (arg == "-t" || arg == "--tempo")
        {
            if (!value(text))
                return false;
            // Zero is excluded and 999 is included; parseDouble has already refused infinities and
            // NaN.
            if (!parseDouble(text, options.tempo) || options.tempo <= 0.0 || options.tempo > 999.0)
            {
                error = "the tempo must be above 0 and at most 999 beats per minute";
                return false;
            }
        }
        else if (arg == "-n" || arg == "--note")
        {
            if (!value(text))
                return false;
            NoteOn note;
            if (!parseNote(text, note))
            {
                error = "--note takes OFFSET:PITCH[:VELOCITY], not '" + text + "'";
                return false;
            }
            options.notes.push_back(note);
        }
        else if (arg == "--load-preset" || arg == "--save-preset" || arg == "--load-state" ||
                 arg == "--save-state" || arg == "--load-controller-state" ||
                 arg == "--save-controller-state")
        {
            // The last branch catches whatever the condition above lets through, so a new file
            // option must be added in both places or its path lands in saveControllerState.
            std::string* target = arg == "--load-preset"             ? &options.loadPreset
                                  : arg == "--save-preset"           ? &options.savePreset
                                  : arg == "--load-state"            ? &options.loadState
                                  : arg == "--save-state"            ? &options.saveState
                                  : arg == "--load-controller-state" ? &options.loadControllerState
                                                                     : &options.saveControllerState;
            if (!value(*target))
                return false;
        }
        else
        {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    // Help needs no plug-in and skips the checks below, but a malformed option anywhere on the
    // line has already failed in the loop.
    if (options.help)
        return true;
    if (options.plugin.empty())
    {
        error = "no plug-in given (--plugin)";
        return false;
    }
    if (!options.input.empty() && !options.generate.empty())
    {
        error = "--input and --generate exclude each other";
        return false;
    }
    const bool hasAudio = !options.input.empty() || !options.generate.empty();
    // True when exactly one of input and output is present. Having neither is accepted, so a run
    // that only lists or handles presets and states needs no audio files.
    if (hasAudio != !options.output.empty())
    {
        error =
            hasAudio ? "no output file given (--output)" : "no input given (--input or --generate)";
        return false;
    }
    // Here 0 stands for a count that was not given, so a nonzero one next to an input file means
    // --channels was used.
    if (!options.input.empty() && options.channels != 0)
    {
        error = "--channels is for a generated signal; a file brings its own";
        return false;
    }
    return true;
}

} // namespace render
