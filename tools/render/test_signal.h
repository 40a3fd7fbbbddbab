// Test signals the renderer can make itself, so a demo needs no audio file.
//
// A signal description reads WAVE:FREQUENCY:DURATION, e.g. "saw:110:2s":
//   WAVE       sine, saw, square or noise (noise ignores the frequency)
//   FREQUENCY  in hertz, above 0 and below half the sample rate
//   DURATION   seconds ("2s", "0.5") or milliseconds ("250ms")
// The waves are the plain textbook forms at half full scale (-6 dBFS), the same
// on every channel: sine 0.5 sin(2 pi f t), saw rising from -0.5 to 0.5 once per
// period (not band-limited), square +0.5 for the first half of each period, and
// white noise from a fixed-seed generator, so every render is repeatable.
#pragma once

#include <string>
#include <vector>

namespace render
{

struct TestSignal
{
    enum Wave
    {
        kSine,
        kSaw,
        kSquare,
        kNoise
    };
    Wave wave = kSine;
    double frequency = 0.0;
    double seconds = 0.0;
};

/** Parses a signal description; false with a reason when it is malformed. */
bool parseTestSignal(const std::string& text, TestSignal& signal, std::string& error);

/** The signal as planar channels at sampleRate. */
std::vector<std::vector<float>> makeTestSignal(const TestSignal& signal, double sampleRate,
                                               int channels);

} // namespace render
