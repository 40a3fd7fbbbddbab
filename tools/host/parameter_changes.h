// ParameterChanges and ParamValueQueue: the host's parameter lists of a block.
//
// The same classes carry the changes a host sends into a block and the output
// changes (meters) a processor writes back. Points of a queue stay sorted by
// sample offset; a second point at the same offset replaces the first, as the
// SDK's implementation does. Queues are pooled and keep their memory when the
// list is cleared, so a processor's addParameterData and addPoint do not
// allocate once the lists have reached their working size.
#pragma once

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <atomic>
#include <memory>
#include <vector>

namespace offlinehost
{

class ParamValueQueue : public Steinberg::Vst::IParamValueQueue
{
  public:
    explicit ParamValueQueue(Steinberg::Vst::ParamID id = 0);
    virtual ~ParamValueQueue() = default;

    void reset(Steinberg::Vst::ParamID id);

    //--- IParamValueQueue
    Steinberg::Vst::ParamID PLUGIN_API getParameterId() SMTG_OVERRIDE { return paramId; }
    Steinberg::int32 PLUGIN_API getPointCount() SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset,
                                           Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) SMTG_OVERRIDE;

    //--- FUnknown: owned by its list, so the count never deletes the object
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid,
                                                 void** obj) SMTG_OVERRIDE;
    Steinberg::uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return ++refCount; }
    Steinberg::uint32 PLUGIN_API release() SMTG_OVERRIDE { return --refCount; }

  private:
    struct Point
    {
        Steinberg::int32 sampleOffset;
        Steinberg::Vst::ParamValue value;
    };
    Steinberg::Vst::ParamID paramId;
    std::vector<Point> points;
    std::atomic<Steinberg::uint32> refCount{1};
};

class ParameterChanges : public Steinberg::Vst::IParameterChanges
{
  public:
    ParameterChanges();
    virtual ~ParameterChanges() = default;

    /** Empties the list; the queues' memory is kept for the next block. */
    void clear();
    /** Host-side shorthand: one point for id at sampleOffset. */
    void addChange(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value,
                   Steinberg::int32 sampleOffset = 0);
    /** The queue of id, or null. */
    ParamValueQueue* findQueue(Steinberg::Vst::ParamID id);
    /** The value of the last point of id's queue; false when there is none. */
    bool lastValue(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue& value);

    //--- IParameterChanges
    Steinberg::int32 PLUGIN_API getParameterCount() SMTG_OVERRIDE { return usedQueues; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index)
        SMTG_OVERRIDE;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API
    addParameterData(const Steinberg::Vst::ParamID& id, Steinberg::int32& index) SMTG_OVERRIDE;

    //--- FUnknown: owned by the host, so the count never deletes the object
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid,
                                                 void** obj) SMTG_OVERRIDE;
    Steinberg::uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return ++refCount; }
    Steinberg::uint32 PLUGIN_API release() SMTG_OVERRIDE { return --refCount; }

  private:
    std::vector<std::unique_ptr<ParamValueQueue>> queues;
    Steinberg::int32 usedQueues = 0;
    std::atomic<Steinberg::uint32> refCount{1};
};

} // namespace offlinehost
