/*
 * Turns a short text description into samples the renderer can use as input. parseTestSignal
 * splits and checks the text and fills a TestSignal; makeTestSignal computes one waveform from it
 * and copies that to the channels. The frequency's upper limit is left to the caller, since the
 * parser does not know the sample rate.
 */
#include "test_signal.h"

#include "number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace render
{

namespace
{

constexpr double kAmplitude = 0.5;
constexpr double kMaxSeconds = 3600.0;

} // namespace

bool parseTestSignal(const std::string& text, TestSignal& signal, std::string& error)
{
    const size_t first = text.find(':');
    // For "saw:110:2s" the colons are at 3 and 7. If the first is missing, npos is carried over,
    // so one test covers both.
    const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos)
    {
        error = "a test signal reads WAVE:FREQUENCY:DURATION, e.g. saw:110:2s";
        return false;
    }
    const std::string wave = text.substr(0, first);
    const std::string frequency = text.substr(first + 1, second - first - 1);
    std::string duration = text.substr(second + 1);

    if (wave == "sine")
        signal.wave = TestSignal::kSine;
    else if (wave == "saw")
        signal.wave = TestSignal::kSaw;
    else if (wave == "square")
        signal.wave = TestSignal::kSquare;
    else if (wave == "noise")
        signal.wave = TestSignal::kNoise;
    else
    {
        error = "unknown wave '" + wave + "' (sine, saw, square or noise)";
        return false;
    }

    signal.frequency = 0.0;
    // Noise may leave the frequency empty, as in "noise::1s", but one that is given must still be
    // valid.
    if (signal.wave != TestSignal::kNoise || !frequency.empty())
        if (!parseDouble(frequency, signal.frequency) || signal.frequency <= 0.0)
        {
            error = "the frequency must be a number of hertz above 0: '" + frequency + "'";
            return false;
        }

    double scale = 1.0;
    // "ms" is tested first, or "250ms" would lose only its s and leave "250m".
    if (duration.size() > 2 && duration.compare(duration.size() - 2, 2, "ms") == 0)
        duration.resize(duration.size() - 2), scale = 0.001;
    else if (duration.size() > 1 && duration.back() == 's')
        duration.pop_back();
    if (!parseDouble(duration, signal.seconds) || signal.seconds <= 0.0 ||
        signal.seconds * scale > kMaxSeconds)
    {
        error = "the duration must be a positive time of at most an hour, e.g. 2s or 250ms";
        return false;
    }
    signal.seconds *= scale;
    return true;
}

std::vector<std::vector<float>> makeTestSignal(const TestSignal& signal, double sampleRate,
                                               int channels)
{
    const auto length = static_cast<size_t>(std::llround(signal.seconds * sampleRate));
    std::vector<float> wave(length);
    uint32_t noiseState = 0x12345678u; // fixed seed: every render is the same
    for (size_t n = 0; n < length; ++n)
    {
        // Computed from n instead of summed up, so rounding errors do not accumulate. At 441 Hz
        // and a rate of 44100, sample 75 lies at 0.75 cycles: the saw gives 0.5 and the square -1,
        // before kAmplitude halves them.
        const double cycles = signal.frequency * static_cast<double>(n) / sampleRate;
        const double phase = cycles - std::floor(cycles);
        double x = 0.0;
        switch (signal.wave)
        {
        case TestSignal::kSine:
            x = std::sin(2.0 * M_PI * cycles);
            break;
        case TestSignal::kSaw:
            x = 2.0 * phase - 1.0;
            break;
        case TestSignal::kSquare:
            x = phase < 0.5 ? 1.0 : -1.0;
            break;
        case TestSignal::kNoise:
            noiseState = noiseState * 1664525u + 1013904223u; // Numerical Recipes LCG
            // Maps the 32-bit state to the range from -1 to just below 1.
            x = static_cast<double>(noiseState) / 2147483648.0 - 1.0;
            break;
        }
        wave[n] = static_cast<float>(kAmplitude * x);
    }
    return std::vector<std::vector<float>>(static_cast<size_t>(channels), wave);
}

} // namespace render
