// Helpers for driving CVeltraneEngine in tests: an event list, a neutral parameter
// set and a block runner for the three channel layouts.
#pragma once

#include "CVeltraneEngine.h"

#include "pluginterfaces/vst/ivstevents.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// An IEventList over a vector; events listed in `failing` cannot be fetched.
class TestEventList : public Steinberg::Vst::IEventList
{
  public:
    // Null goes out before the refusal, so a caller that looks only at the pointer does not carry
    // on with a stale one.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // The counts stay at 1 and release deletes nothing, because the test that declares the list
    // owns it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::int32 PLUGIN_API getEventCount() override { return (Steinberg::int32)events.size(); }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index,
                                           Steinberg::Vst::Event& e) override
    {
        if (index < 0 || index >= getEventCount())
            return Steinberg::kInvalidArgument;
        // `failing` holds positions in the list, not sample offsets. Such an event still counts in
        // getEventCount, so a reader has to step past it to reach the next one.
        for (int32_t bad : failing)
            if (bad == index)
                return Steinberg::kResultFalse;
        e = events[index];
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override
    {
        events.push_back(e);
        return Steinberg::kResultOk;
    }

    void add_note_on(int32_t offset, int16_t pitch)
    {
        // Value initialisation zeroes the fields not set here. Events keep the order in which they
        // are added and are not sorted, so a test can hand over equal or falling offsets.
        Steinberg::Vst::Event e{};
        e.type = Steinberg::Vst::Event::kNoteOnEvent;
        e.sampleOffset = offset;
        e.noteOn.pitch = pitch;
        e.noteOn.velocity = 1.0f;
        events.push_back(e);
    }
    void add_note_off(int32_t offset, int16_t pitch)
    {
        Steinberg::Vst::Event e{};
        e.type = Steinberg::Vst::Event::kNoteOffEvent;
        e.sampleOffset = offset;
        e.noteOff.pitch = pitch;
        events.push_back(e);
    }

    std::vector<Steinberg::Vst::Event> events;
    std::vector<int32_t> failing;
};

using E = CVeltraneEngine;

// Normalised values that leave the signal alone: both filters "-bypassed-" at
// 2 kHz, no modulation, saturation 0, "Series".
inline void set_neutral(CVeltraneEngine& engine)
{
    // The array index is the parameter id, so a value's place matters. A frequency at 0.5 gives
    // 2000 Hz and a type at 1.0 selects the bypass.
    const float values[18] = {0.5f, 0.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.0f, 1.0f, 0.5f,
                              0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int32_t id = 0; id < 18; ++id)
        engine.set_parameter_normalized(id, values[id]);
}

inline void set_normalized(CVeltraneEngine& engine,
                           std::initializer_list<std::pair<int32_t, float>> values)
{
    for (const auto& [id, v] : values)
        engine.set_parameter_normalized(id, v);
}

enum class Layout
{
    kMonoToMono,
    kMonoToStereo,
    kStereoToStereo,
};

inline int32_t input_channels(Layout layout)
{
    return layout == Layout::kStereoToStereo ? 2 : 1;
}
inline int32_t output_channels(Layout layout)
{
    return layout == Layout::kMonoToMono ? 1 : 2;
}

// Runs the engine over whole signals in blocks of `block` samples; right is used
// only by the stereo layout, key only when not empty (the side-chain entry).
struct Signals
{
    Signals(std::vector<float> l = {}, std::vector<float> r = {}, std::vector<float> k = {})
        : left(std::move(l)), right(std::move(r)), key(std::move(k))
    {
    }
    std::vector<float> left, right, key;
};
struct Outputs
{
    std::vector<float> left, right;
};

// Every block gets the same event list with the same offsets, so a run with events should use one
// block that covers the signal. `block` must be positive, or the loop does not advance. A signal
// of 4096 samples in blocks of 13 ends with a block of one sample.
inline Outputs run_blocks(CVeltraneEngine& engine, Layout layout, const Signals& in,
                          int32_t block, Steinberg::Vst::IEventList* events = nullptr)
{
    const int32_t n = (int32_t)in.left.size();
    // Both outputs start at zero, so a channel the layout does not have reads as silence.
    Outputs out{std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f)};
    // The engine takes non-const pointers, so it gets copies and `in` stays as the test built it.
    // A non-empty right or key must be at least as long as left, whose length sets the number of
    // samples.
    std::vector<float> inL = in.left, inR = in.right.empty() ? in.left : in.right, key = in.key;
    for (int32_t start = 0; start < n; start += block)
    {
        const int32_t count = start + block <= n ? block : n - start;
        float* inputs[2] = {inL.data() + start, inR.data() + start};
        float* outputs[2] = {out.left.data() + start, out.right.data() + start};
        if (key.empty())
        {
            engine.process_buffers(inputs, outputs, input_channels(layout), output_channels(layout),
                                   count, events);
        }
        else
        {
            float* keys[1] = {key.data() + start};
            engine.process_buffers_side_chain(inputs, outputs, keys, input_channels(layout),
                                              output_channels(layout), count, events);
        }
    }
    return out;
}

inline std::vector<float> constant(int32_t n, float value)
{
    return std::vector<float>(n, value);
}
