/*
 * Keeps three parallel structures per bus: samples owns the memory, pointers lists each channel's
 * data, and buses refers to those lists. configure allocates samples and then calls restore, which
 * derives the other two, so restore has to follow any reallocation of samples.
 */
#include "audio_buffers.h"

#include <algorithm>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace offlinehost
{

void AudioBuffers::configure(const std::vector<int32>& channelsPerBus, int32 maxSamples)
{
    capacity = std::max<int32>(maxSamples, 0);
    samples.assign(channelsPerBus.size(), {});
    for (size_t b = 0; b < channelsPerBus.size(); ++b)
        samples[b].assign(static_cast<size_t>(std::max<int32>(channelsPerBus[b], 0)),
                          std::vector<float>(static_cast<size_t>(capacity), 0.f));
    restore();
}

void AudioBuffers::restore()
{
    pointers.assign(samples.size(), {});
    buses.assign(samples.size(), AudioBusBuffers());
    for (size_t b = 0; b < samples.size(); ++b)
    {
        for (auto& ch : samples[b])
            pointers[b].push_back(ch.data());
        buses[b].numChannels = static_cast<int32>(samples[b].size());
        buses[b].silenceFlags = 0;
        // Taken only after this bus's push_backs, because a growing pointer list would move. The
        // outer vector already has its full size.
        buses[b].channelBuffers32 = pointers[b].empty() ? nullptr : pointers[b].data();
    }
}

void AudioBuffers::clear()
{
    for (auto& bus : samples)
        for (auto& ch : bus)
            std::fill(ch.begin(), ch.end(), 0.f);
}

int32 AudioBuffers::channelCount(int32 bus) const
{
    if (bus < 0 || bus >= busCount())
        return 0;
    return static_cast<int32>(samples[static_cast<size_t>(bus)].size());
}

float* AudioBuffers::channel(int32 bus, int32 ch)
{
    // channelCount returns 0 for a bus out of range, so this test rejects a bad bus as well.
    if (ch < 0 || ch >= channelCount(bus))
        return nullptr;
    return samples[static_cast<size_t>(bus)][static_cast<size_t>(ch)].data();
}

} // namespace offlinehost
