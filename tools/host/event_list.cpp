/*
 * Collects events in a vector and returns them by index as copies. addNoteOn fills in an event and
 * goes through addEvent, the same entry the interface offers. Nothing is sorted by sample offset,
 * so the order of the add calls is the order a reader sees.
 */
#include "event_list.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace offlinehost
{

void EventList::addNoteOn(int32 sampleOffset, int16 pitch, float velocity, int16 channel)
{
    // Zeroes the fields not set below, such as tuning, length and ppqPosition.
    Event e{};
    e.busIndex = 0;
    e.sampleOffset = sampleOffset;
    e.flags = Event::kIsLive;
    e.type = Event::kNoteOnEvent;
    e.noteOn.channel = channel;
    e.noteOn.pitch = pitch;
    e.noteOn.velocity = velocity;
    e.noteOn.noteId = -1;
    addEvent(e);
}

int32 PLUGIN_API EventList::getEventCount()
{
    return static_cast<int32>(events.size());
}

tresult PLUGIN_API EventList::getEvent(int32 index, Event& e)
{
    if (index < 0 || index >= getEventCount())
        return kInvalidArgument;
    e = events[static_cast<size_t>(index)];
    return kResultOk;
}

tresult PLUGIN_API EventList::addEvent(Event& e)
{
    events.push_back(e);
    return kResultOk;
}

tresult PLUGIN_API EventList::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IEventList)
    QUERY_INTERFACE(iid, obj, IEventList::iid, IEventList)
    *obj = nullptr;
    return kNoInterface;
}

} // namespace offlinehost
