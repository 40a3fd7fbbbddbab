/*
 * Holds parameter changes and events in storage sized once, so that filling, reading and clearing
 * it moves counters instead of allocating. A block's owner clears the lists, adds points through
 * the queue that addParameterData returns, and adds events, which are sorted on insertion. Reads
 * are bounded by the counters, so entries left from an earlier block stay in memory but out of
 * reach. For events, a window over the sorted array further narrows what getEvent shows, and it
 * has to be selected after the last addEvent.
 */
#include "FixedProcessLists.h"

#include "pluginterfaces/base/funknown.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace vst2 {

namespace {

// Shared by the three classes. It hands out the pointer without addRef, since their reference
// counts do nothing.
template <class Interface>
tresult answerInterface(Interface* self, const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) ||
        FUnknownPrivate::iidEqual(iid, Interface::iid))
    {
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

} // namespace

void FixedParamValueQueue::reset(ParamID id)
{
    id_ = id;
    count_ = 0;
}

tresult PLUGIN_API FixedParamValueQueue::getPoint(int32 index, int32& sampleOffset,
                                                  ParamValue& value)
{
    if (index < 0 || index >= count_)
        return kResultFalse;
    sampleOffset = points_[index].offset;
    value = points_[index].value;
    return kResultOk;
}

tresult PLUGIN_API FixedParamValueQueue::addPoint(int32 sampleOffset, ParamValue value,
                                                  int32& index)
{
    // With 16 points stored, count_ drops to 15 and the new point overwrites slot 15; the first 15
    // stay as they were.
    if (count_ == kMaxPoints)
        --count_;
    index = count_;
    points_[count_++] = {sampleOffset, value};
    return kResultOk;
}

tresult PLUGIN_API FixedParamValueQueue::queryInterface(const TUID iid, void** obj)
{
    return answerInterface<IParamValueQueue>(this, iid, obj);
}

// A negative size becomes 0, as the cast to size_t would otherwise turn it into a huge one. Such a
// list refuses every parameter.
FixedParameterChanges::FixedParameterChanges(int32 maxParameters)
    : queues_(static_cast<size_t>(maxParameters > 0 ? maxParameters : 0))
{
}

IParamValueQueue* PLUGIN_API FixedParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= used_)
        return nullptr;
    return &queues_[static_cast<size_t>(index)];
}

IParamValueQueue* PLUGIN_API FixedParameterChanges::addParameterData(const ParamID& id,
                                                                     int32& index)
{
    // A parameter already present gets its existing queue back, so further points are appended to
    // it.
    for (int32 i = 0; i < used_; ++i)
        if (queues_[static_cast<size_t>(i)].getParameterId() == id)
        {
            index = i;
            return &queues_[static_cast<size_t>(i)];
        }
    if (used_ == static_cast<int32>(queues_.size()))
        return nullptr;
    index = used_;
    FixedParamValueQueue& queue = queues_[static_cast<size_t>(used_++)];
    // clear() only sets used_ to 0, so a reused queue still carries the id and points of an
    // earlier block until this reset.
    queue.reset(id);
    return &queue;
}

tresult PLUGIN_API FixedParameterChanges::queryInterface(const TUID iid, void** obj)
{
    return answerInterface<IParameterChanges>(this, iid, obj);
}

FixedEventList::FixedEventList(int32 capacity)
    : events_(static_cast<size_t>(capacity > 0 ? capacity : 0))
{
}

void FixedEventList::clear()
{
    count_ = windowBegin_ = windowEnd_ = windowStart_ = 0;
}

// Both scans rely on the offset order that addEvent keeps. With events at 0, 64 and 100, a window
// of start 64 and length 64 spans indices 1 to 3 (exclusive) and shows offsets 0 and 36.
void FixedEventList::selectWindow(int32 start, int32 length)
{
    windowStart_ = start;
    windowBegin_ = 0;
    while (windowBegin_ < count_ && events_[windowBegin_].sampleOffset < start)
        ++windowBegin_;
    windowEnd_ = windowBegin_;
    while (windowEnd_ < count_ && events_[windowEnd_].sampleOffset < start + length)
        ++windowEnd_;
}

tresult PLUGIN_API FixedEventList::getEvent(int32 index, Event& e)
{
    if (index < 0 || windowBegin_ + index >= windowEnd_)
        return kResultFalse;
    e = events_[static_cast<size_t>(windowBegin_ + index)];
    // Only the caller's copy is shifted; the stored offset stays relative to the whole block, so
    // the next window can be selected from it.
    e.sampleOffset -= windowStart_;
    return kResultOk;
}

tresult PLUGIN_API FixedEventList::addEvent(Event& e)
{
    if (count_ == static_cast<int32>(events_.size()))
        return kResultFalse;
    // Insertion keeps equal offsets in arrival order (a note-off before a note-on
    // of the same key at the same offset stays before it).
    int32 position = count_;
    // The strict comparison stops at an equal offset. Adding 10 to 5, 10, 20 moves only the 20 and
    // lands behind the first 10.
    while (position > 0 && events_[position - 1].sampleOffset > e.sampleOffset)
    {
        events_[position] = events_[position - 1];
        --position;
    }
    events_[position] = e;
    ++count_;
    // Adding an event undoes any selected window and shows the whole list again.
    windowBegin_ = 0;
    windowEnd_ = count_;
    windowStart_ = 0;
    return kResultOk;
}

tresult PLUGIN_API FixedEventList::queryInterface(const TUID iid, void** obj)
{
    return answerInterface<IEventList>(this, iid, obj);
}

} // namespace vst2
