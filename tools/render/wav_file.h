// WAV files through libsndfile, as planar float channels.
// Written files are 32-bit float WAV without a PEAK chunk, so that the same
// samples always give the same bytes.
#pragma once

#include <string>
#include <vector>

namespace render
{

struct Audio
{
    double sampleRate = 44100.0;
    std::vector<std::vector<float>> channels; // channel, sample

    size_t length() const { return channels.empty() ? 0 : channels[0].size(); }
};

bool readWav(const std::string& path, Audio& audio, std::string& error);
bool writeWav(const std::string& path, const Audio& audio, std::string& error);

} // namespace render
