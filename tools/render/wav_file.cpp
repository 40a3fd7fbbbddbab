/*
 * Moves audio between files and planar float channels. libsndfile works with interleaved frames,
 * so readWav splits them and writeWav weaves them together, each through a buffer that holds the
 * whole file.
 */
#include "wav_file.h"

#include <sndfile.h>

namespace render
{

bool readWav(const std::string& path, Audio& audio, std::string& error)
{
    // libsndfile wants the format field zero when a file is opened for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
    {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.samplerate < 1)
    {
        sf_close(file);
        error = "no audio in " + path;
        return false;
    }
    std::vector<float> interleaved(static_cast<size_t>(info.frames) *
                                   static_cast<size_t>(info.channels));
    // Fewer frames may arrive than the header announces; the channels are sized by the count
    // actually read.
    const sf_count_t frames = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);

    audio.sampleRate = info.samplerate;
    audio.channels.assign(static_cast<size_t>(info.channels),
                          std::vector<float>(static_cast<size_t>(frames)));
    for (sf_count_t n = 0; n < frames; ++n)
        for (int c = 0; c < info.channels; ++c)
            audio.channels[static_cast<size_t>(c)][static_cast<size_t>(n)] =
                interleaved[static_cast<size_t>(n) * static_cast<size_t>(info.channels) +
                            static_cast<size_t>(c)];
    return true;
}

// Relies on all channels being as long as the first, whose length sets the frame count.
bool writeWav(const std::string& path, const Audio& audio, std::string& error)
{
    SF_INFO info{};
    info.samplerate = static_cast<int>(audio.sampleRate);
    info.channels = static_cast<int>(audio.channels.size());
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
    {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    // Has to precede the first write. A PEAK chunk carries a time stamp, which would differ
    // between runs.
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);

    const size_t frames = audio.length();
    std::vector<float> interleaved(frames * audio.channels.size());
    // In a stereo file, frame 3 of channel 1 lands at 3 * 2 + 1 = 7.
    for (size_t n = 0; n < frames; ++n)
        for (size_t c = 0; c < audio.channels.size(); ++c)
            interleaved[n * audio.channels.size() + c] = audio.channels[c][n];
    const sf_count_t written =
        sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
    const bool ok = written == static_cast<sf_count_t>(frames);
    if (!ok)
        error = "cannot write " + path + ": " + sf_strerror(file);
    // The close stands first in the condition so that it also runs after a failed write, whose
    // error text is then kept.
    if (sf_close(file) != 0 && ok)
    {
        error = "cannot finish " + path;
        return false;
    }
    return ok;
}

} // namespace render
