// AudioBuffers: the host's sample memory for a set of audio buses.
//
// One object per direction holds, for each bus, its channels of 32-bit samples
// and the AudioBusBuffers records that ProcessData points to. The records are
// plain data: tests may change channel counts, pointers or silence flags of a
// block before handing it over, to play a host that passes odd buffers.
#pragma once

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <vector>

namespace offlinehost
{

class AudioBuffers
{
  public:
    /** One bus per entry with that many channels, each maxSamples long, zeroed. */
    void configure(const std::vector<Steinberg::int32>& channelsPerBus,
                   Steinberg::int32 maxSamples);
    /** Rebuilds the records from the owned memory (undoing test changes), flags cleared. */
    void restore();
    /** Sets every sample to 0. */
    void clear();

    Steinberg::int32 busCount() const { return static_cast<Steinberg::int32>(buses.size()); }
    Steinberg::int32 maxSamples() const { return capacity; }
    Steinberg::int32 channelCount(Steinberg::int32 bus) const;
    float* channel(Steinberg::int32 bus, Steinberg::int32 ch);
    Steinberg::Vst::AudioBusBuffers* data() { return buses.empty() ? nullptr : buses.data(); }
    Steinberg::Vst::AudioBusBuffers& bus(Steinberg::int32 index)
    {
        return buses[static_cast<size_t>(index)];
    }

  private:
    std::vector<std::vector<std::vector<float>>> samples; // bus, channel, sample
    std::vector<std::vector<float*>> pointers;
    std::vector<Steinberg::Vst::AudioBusBuffers> buses;
    Steinberg::int32 capacity = 0;
};

} // namespace offlinehost
