/*
 * Stores parameter changes in a pool of queues, of which only the first usedQueues are live.
 * addParameterData returns the live queue of an id or resets the next pooled one, and addPoint
 * then places values in it by offset. clear just sets the count to zero, so later queues still
 * hold old ids and points, and every lookup must stop at usedQueues rather than at the pool's
 * size.
 */
#include "parameter_changes.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace offlinehost
{

namespace
{
// Starting sizes, not limits: a 65th queue or point is still accepted, but has to allocate.
constexpr size_t kReservedQueues = 64;
constexpr size_t kReservedPoints = 64;
} // namespace

ParamValueQueue::ParamValueQueue(ParamID id) : paramId(id)
{
    points.reserve(kReservedPoints);
}

void ParamValueQueue::reset(ParamID id)
{
    paramId = id;
    points.clear();
}

int32 PLUGIN_API ParamValueQueue::getPointCount()
{
    return static_cast<int32>(points.size());
}

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    if (index < 0 || index >= getPointCount())
        return kResultFalse;
    sampleOffset = points[static_cast<size_t>(index)].sampleOffset;
    value = points[static_cast<size_t>(index)].value;
    return kResultTrue;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
    // The points are sorted, so the scan can stop at the first larger offset. With points at 0, 32
    // and 64, adding 48 stops at 64 and inserts at index 2; adding 100 finds nothing larger and
    // appends at 3; adding 32 overwrites the value at index 1.
    size_t position = points.size();
    for (size_t i = 0; i < points.size(); ++i)
    {
        if (points[i].sampleOffset == sampleOffset)
        {
            points[i].value = value;
            index = static_cast<int32>(i);
            return kResultTrue;
        }
        if (points[i].sampleOffset > sampleOffset)
        {
            position = i;
            break;
        }
    }
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(position), {sampleOffset, value});
    index = static_cast<int32>(position);
    return kResultTrue;
}

tresult PLUGIN_API ParamValueQueue::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IParamValueQueue)
    QUERY_INTERFACE(iid, obj, IParamValueQueue::iid, IParamValueQueue)
    *obj = nullptr;
    return kNoInterface;
}

ParameterChanges::ParameterChanges()
{
    queues.reserve(kReservedQueues);
    for (size_t i = 0; i < kReservedQueues; ++i)
        queues.push_back(std::make_unique<ParamValueQueue>());
}

void ParameterChanges::clear()
{
    usedQueues = 0;
}

void ParameterChanges::addChange(ParamID id, ParamValue value, int32 sampleOffset)
{
    int32 index = 0;
    // index receives the queue's position first and is then reused for the point's position;
    // neither is needed here.
    if (IParamValueQueue* queue = addParameterData(id, index))
        queue->addPoint(sampleOffset, value, index);
}

ParamValueQueue* ParameterChanges::findQueue(ParamID id)
{
    for (int32 i = 0; i < usedQueues; ++i)
        if (queues[static_cast<size_t>(i)]->getParameterId() == id)
            return queues[static_cast<size_t>(i)].get();
    return nullptr;
}

bool ParameterChanges::lastValue(ParamID id, ParamValue& value)
{
    ParamValueQueue* queue = findQueue(id);
    int32 offset = 0;
    // An empty queue asks for index -1, which getPoint rejects, so the result is false and value
    // stays untouched.
    return queue && queue->getPoint(queue->getPointCount() - 1, offset, value) == kResultTrue;
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= usedQueues)
        return nullptr;
    return queues[static_cast<size_t>(index)].get();
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    for (int32 i = 0; i < usedQueues; ++i)
    {
        if (queues[static_cast<size_t>(i)]->getParameterId() == id)
        {
            index = i;
            return queues[static_cast<size_t>(i)].get();
        }
    }
    // Growing the vector moves only the unique_ptrs, not the queues, so queue pointers handed out
    // earlier stay valid.
    if (usedQueues == static_cast<int32>(queues.size()))
        queues.push_back(std::make_unique<ParamValueQueue>());
    // Drops the points left from before the last clear; without it they would show up under the
    // new id.
    queues[static_cast<size_t>(usedQueues)]->reset(id);
    // The old count is the new queue's index: with 3 in use, index becomes 3 and usedQueues 4.
    index = usedQueues++;
    return queues[static_cast<size_t>(index)].get();
}

tresult PLUGIN_API ParameterChanges::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IParameterChanges)
    QUERY_INTERFACE(iid, obj, IParameterChanges::iid, IParameterChanges)
    *obj = nullptr;
    return kNoInterface;
}

} // namespace offlinehost
