// A processor driven block by block as a host drives it, without a bundle: stereo
// buses at 44.1 kHz, the host's own input and output buffers, parameter changes in,
// meters out, and the silence flags of the main input (and of the key, for the
// side-chain variant).
#pragma once

#include "plugin/Veltrane.h"

#include "no_presets.h"

#include "parameter_changes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace processortest
{

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr double kRate = 44100.0;

// The processor's engine opened to the test.
template <class Processor> class Probed : public Processor
{
  public:
    using Processor::engine;
};

// A 110 Hz sawtooth from -1 to 1, sample n of it.
inline float saw110(int64 n)
{
    const double cycles = 110.0 * double(n) / kRate;
    return static_cast<float>(2.0 * (cycles - std::floor(cycles)) - 1.0);
}

template <class Processor = Veltrane> class ProcessorDriver
{
  public:
    explicit ProcessorDriver(int32 blockSize, bool keyActive = false)
        : blockSize(blockSize), inL(blockSize), inR(blockSize), outL(blockSize), outR(blockSize),
          key(blockSize)
    {
        useNoPresets();
        processor = new Probed<Processor>;
        EXPECT_EQ(processor->initialize(nullptr), kResultOk);
        if (keyActive)
        {
            EXPECT_EQ(processor->activateBus(kAudio, kInput, 1, true), kResultOk);
        }
        ProcessSetup setup{kRealtime, kSample32, blockSize, kRate};
        EXPECT_EQ(processor->setupProcessing(setup), kResultOk);
        EXPECT_EQ(processor->setActive(true), kResultOk);
        processor->setProcessing(true);
    }
    ~ProcessorDriver()
    {
        processor->setProcessing(false);
        processor->setActive(false);
        processor->terminate();
        processor->release();
    }
    ProcessorDriver(const ProcessorDriver&) = delete;
    ProcessorDriver& operator=(const ProcessorDriver&) = delete;

    // Reaches the processor with the next block.
    void set(ParamID id, ParamValue value) { changes.addChange(id, value); }

    // One block of the input now in inL and inR (and key). The output buffers are
    // filled with a value no processor writes first, so that a block that leaves
    // them alone shows.
    void process(uint64 inputSilenceFlags = 0, uint64 keySilenceFlags = 0)
    {
        for (int32 i = 0; i < blockSize; ++i)
            outL[i] = outR[i] = 0.75f;
        float* inputs[2] = {inL.data(), inR.data()};
        float* outputs[2] = {outL.data(), outR.data()};
        float* keys[1] = {key.data()};
        AudioBusBuffers buses[2] = {};
        buses[0].numChannels = 2;
        buses[0].silenceFlags = inputSilenceFlags;
        buses[0].channelBuffers32 = inputs;
        buses[1].numChannels = 1;
        buses[1].silenceFlags = keySilenceFlags;
        buses[1].channelBuffers32 = keys;
        AudioBusBuffers output{};
        output.numChannels = 2;
        output.channelBuffers32 = outputs;
        meters.clear();
        ProcessData data;
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = blockSize;
        data.numInputs = processor->getBusCount(kAudio, kInput);
        data.numOutputs = 1;
        data.inputs = buses;
        data.outputs = &output;
        data.inputParameterChanges = &changes;
        data.outputParameterChanges = &meters;
        ASSERT_EQ(processor->process(data), kResultOk);
        changes.clear();
        outputSilenceFlags = output.silenceFlags;
    }

    // Fills the main input from a function of the stream's sample index.
    template <class Signal> void fill(Signal signal)
    {
        for (int32 i = 0; i < blockSize; ++i)
            inL[i] = inR[i] = signal(position + i);
        position += blockSize;
    }
    void fillZeros()
    {
        fill([](int64) { return 0.0f; });
    }

    float outputPeak() const
    {
        float peak = 0.0f;
        for (int32 i = 0; i < blockSize; ++i)
            peak = std::max(peak, std::max(std::fabs(outL[i]), std::fabs(outR[i])));
        return peak;
    }
    bool outputIsZeros() const
    {
        for (int32 i = 0; i < blockSize; ++i)
            if (outL[i] != 0.0f || outR[i] != 0.0f)
                return false;
        return true;
    }

    const int32 blockSize;
    Probed<Processor>* processor = nullptr;
    std::vector<float> inL, inR, outL, outR, key;
    offlinehost::ParameterChanges changes, meters;
    uint64 outputSilenceFlags = 0;
    int64 position = 0;
};

} // namespace processortest
