// EventList: the events a host sends into one block (note-ons and the like).
// Events are kept in the order they were added; the list keeps its memory
// when cleared.
#pragma once

#include "pluginterfaces/vst/ivstevents.h"

#include <atomic>
#include <vector>

namespace offlinehost
{

class EventList : public Steinberg::Vst::IEventList
{
  public:
    EventList() { events.reserve(128); }
    virtual ~EventList() = default;

    void clear() { events.clear(); }
    /** Host-side shorthand: a note-on at sampleOffset (channel 0, no note id). */
    void addNoteOn(Steinberg::int32 sampleOffset, Steinberg::int16 pitch, float velocity = 1.f,
                   Steinberg::int16 channel = 0);

    //--- IEventList
    Steinberg::int32 PLUGIN_API getEventCount() SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index,
                                           Steinberg::Vst::Event& e) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) SMTG_OVERRIDE;

    //--- FUnknown: owned by the host, so the count never deletes the object
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid,
                                                 void** obj) SMTG_OVERRIDE;
    Steinberg::uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return ++refCount; }
    Steinberg::uint32 PLUGIN_API release() SMTG_OVERRIDE { return --refCount; }

  private:
    std::vector<Steinberg::Vst::Event> events;
    std::atomic<Steinberg::uint32> refCount{1};
};

} // namespace offlinehost
