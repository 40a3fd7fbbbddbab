// veltrane-soak: a long seeded stretch of random automation, type and tempo changes,
// notes, loud clipped input and silence through a VST 3 bundle's processor; prints
// the peak, the count of non-finite samples and the slowest block.
#include "soak.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace
{
const char* const kUsage =
    "usage: veltrane-soak --plugin BUNDLE.vst3 [options]\n"
    "\n"
    "Renders a seeded stretch of hostile use through the plug-in's processor: segments of\n"
    "2 to 6 s with new filter types, input (saw, square, noise, sweep, loud clipped input,\n"
    "quiet input, silence, flagged silent or not), tempo, block size and automation of\n"
    "the other parameters a few times per block; note-ons now and then. Prints the peak\n"
    "against four times the largest peak at fixed cutoffs, the non-finite samples and\n"
    "the slowest block.\n"
    "\n"
    "  -p, --plugin PATH      the plug-in bundle (or its .so)\n"
    "  -s, --seed N           the stretch to render (default 1)\n"
    "  -t, --seconds S        seconds of audio (default 3600)\n"
    "  -r, --sample-rate HZ   (default 48000)\n"
    "  -b, --block-size N     every block this long, up to 1024 (default: random per segment)\n"
    "      --check            exit status 1 on a non-finite sample or a peak beyond the bound\n"
    "  -h, --help             this text\n";

// The whole text must be a number. strtod leaves end at the first character it could not use, so
// "48k" fails on the k, and an empty text or "abc" fails because end has not moved from text.
bool number(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end && end != text && *end == 0;
}
} // namespace

// Options are taken in turn, so a repeated one keeps its last value. Status 2 means the command
// line cannot be run, whether that is found here or inside value(); help gives 0, and otherwise
// the status is what runSoak returns.
int main(int argc, char** argv)
{
    soak::SoakOptions options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Takes the word after the option as its number and steps i past it, so the loop's own ++i
        // lands on the next option. On a missing or malformed number it prints the usage and ends
        // the process instead of returning, so callers use v unchecked.
        auto value = [&](double& v)
        {
            if (i + 1 >= argc || !number(argv[i + 1], v))
            {
                std::cerr << "veltrane-soak: " << arg << " needs a number\n" << kUsage;
                std::exit(2);
            }
            ++i;
        };
        double v = 0.0;
        if (arg == "-h" || arg == "--help")
        {
            std::cout << kUsage;
            return 0;
        }
        else if ((arg == "-p" || arg == "--plugin") && i + 1 < argc)
            options.plugin = argv[++i];
        else if (arg == "-s" || arg == "--seed")
        {
            value(v);
            options.seed = (unsigned long long)v;
        }
        else if (arg == "-t" || arg == "--seconds")
        {
            value(v);
            options.seconds = v;
        }
        else if (arg == "-r" || arg == "--sample-rate")
        {
            value(v);
            options.sampleRate = v;
        }
        else if (arg == "-b" || arg == "--block-size")
        {
            value(v);
            options.blockSize = int(v);
        }
        else if (arg == "--check")
            options.check = true;
        else
        {
            std::cerr << "veltrane-soak: unknown argument " << arg << "\n" << kUsage;
            return 2;
        }
    }
    // Tested after the loop, so options may come in any order. The negated comparisons also refuse
    // NaN, which strtod accepts as "nan" and for which every ordering comparison is false.
    if (options.plugin.empty() || !(options.seconds > 0.0) || !(options.sampleRate >= 8000.0))
    {
        std::cerr << "veltrane-soak: a plug-in, a positive length and a rate of 8 kHz or more "
                     "are needed\n"
                  << kUsage;
        return 2;
    }
    return soak::runSoak(options, std::cout, std::cerr);
}
