// The music-like input the benchmarks feed: two partials and a slow level envelope,
// left and right apart, about 8 s at 44.1 kHz in whole blocks of 256.
#pragma once

#include <cmath>
#include <vector>

constexpr int kMusicSignalLength = 8 * 44100 / 256 * 256;

// Channel 0 or 1, kMusicSignalLength samples, computed once.
inline const std::vector<float>& music_signal(int channel)
{
    static const std::vector<std::vector<float>> signals = []
    {
        std::vector<std::vector<float>> s(2, std::vector<float>(kMusicSignalLength));
        for (int i = 0; i < kMusicSignalLength; ++i)
        {
            const float level = 0.3f + 0.25f * std::sin(2.0f * 3.14159265f * 0.7f * i / 44100.0f);
            s[0][i] = level * (std::sin(0.031f * i) + 0.3f * std::sin(0.47f * i));
            s[1][i] = level * (std::sin(0.027f * i) + 0.3f * std::sin(0.53f * i));
        }
        return s;
    }();
    return signals[channel];
}
