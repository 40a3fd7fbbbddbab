// Parameter-change and event lists for a VST 3 process call that never allocate:
// every queue, point and event slot is reserved when the list is made, on the
// user-interface thread, and the audio thread only fills and clears them.
//
// They are plain members of their owner, not reference-counted objects: addRef and
// release do nothing, and the processor may only use them during the process call.
#pragma once

#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <vector>

namespace vst2 {

/** One parameter's points within a block. When full, a new point replaces the last one:
    the newest value is what a processor that reads the last point must see. */
class FixedParamValueQueue : public Steinberg::Vst::IParamValueQueue
{
public:
    static constexpr Steinberg::int32 kMaxPoints = 16;

    void reset(Steinberg::Vst::ParamID id);

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id_; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return count_; }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset,
                                           Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    struct Point
    {
        Steinberg::int32 offset;
        Steinberg::Vst::ParamValue value;
    };
    Steinberg::Vst::ParamID id_ = 0;
    Steinberg::int32 count_ = 0;
    Point points_[kMaxPoints] = {};
};

/** The changes of one block, at most one queue per parameter. */
class FixedParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
    /** Reserves a queue for each of maxParameters parameters (allocates). */
    explicit FixedParameterChanges(Steinberg::int32 maxParameters);

    void clear() { used_ = 0; }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return used_; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(
        const Steinberg::Vst::ParamID& id, Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<FixedParamValueQueue> queues_;
    Steinberg::int32 used_ = 0;
};

/** The events of one host block, kept in sample-offset order. A window selects the
    events of one sub-block and shifts their offsets to it, for hosts that hand over
    more samples than the processor was set up for. */
class FixedEventList : public Steinberg::Vst::IEventList
{
public:
    /** Reserves room for capacity events (allocates). */
    explicit FixedEventList(Steinberg::int32 capacity);

    void clear();
    /** From now on the list shows the events with offsets in [start, start + length),
        with start subtracted. */
    void selectWindow(Steinberg::int32 start, Steinberg::int32 length);
    Steinberg::int32 totalCount() const { return count_; }

    Steinberg::int32 PLUGIN_API getEventCount() override { return windowEnd_ - windowBegin_; }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index,
                                           Steinberg::Vst::Event& e) override;
    /** Inserts in offset order; kResultFalse when the list is full. */
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<Steinberg::Vst::Event> events_;
    Steinberg::int32 count_ = 0;
    Steinberg::int32 windowBegin_ = 0;
    Steinberg::int32 windowEnd_ = 0;
    Steinberg::int32 windowStart_ = 0;
};

} // namespace vst2
