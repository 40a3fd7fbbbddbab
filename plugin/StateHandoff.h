// Lock-free handoff of the processor's ParameterRecord between the host's main
// thread (setState, getState) and its audio thread (process).
//
// Two single-producer, single-consumer triple buffers carry whole records, so a
// record is never seen half-written and neither side ever waits:
//   - restores go main -> audio: setState posts a record, the audio thread takes
//     the newest one at the start of its next block;
//   - the audio thread posts its record back after a block changed it, and
//     getState picks up the newest one.
// Every restore starts a new generation. The audio thread tags what it posts with
// the generation it is working from, so a record it posted before it took the
// latest restore can never overwrite that restore in what getState reports.
//
// Threads: restore and current belong to one non-audio thread at a time (hosts
// call setState and getState on their main thread); takeRestored and publish
// belong to the audio thread.
#pragma once

#include "plugin/ParameterRecord.h"

#include <atomic>
#include <cstdint>

namespace Steinberg
{
namespace Vst
{

// The newest value one producer wrote, for one consumer; three slots, one owned
// by each side and one in the middle, swapped by one atomic exchange.
template <typename T> class TripleBuffer
{
  public:
    void fill(const T& value)
    {
        for (T& slot : slots)
            slot = value;
        producerSlot = 0;
        middle.store(1, std::memory_order_relaxed);
        consumerSlot = 2;
    }

    // Producer side.
    T& writeSlot() { return slots[producerSlot]; }
    void post()
    {
        producerSlot = middle.exchange(producerSlot | kFresh, std::memory_order_acq_rel) & kIndex;
    }

    // Consumer side: true and the newest value in readSlot when something was posted
    // since the last take.
    bool take()
    {
        if (!(middle.load(std::memory_order_relaxed) & kFresh))
            return false;
        consumerSlot = middle.exchange(consumerSlot, std::memory_order_acq_rel) & kIndex;
        return true;
    }
    const T& readSlot() const { return slots[consumerSlot]; }

  private:
    static constexpr uint32_t kIndex = 3;
    static constexpr uint32_t kFresh = 4;

    T slots[3]{};
    uint32_t producerSlot = 0;
    std::atomic<uint32_t> middle{1};
    uint32_t consumerSlot = 2;
    static_assert(std::atomic<uint32_t>::is_always_lock_free, "the handoff must not lock");
};

class StateHandoff
{
  public:
    // Before either thread uses the handoff: every copy holds record.
    void reset(const ParameterRecord& record)
    {
        mainRecord = record;
        mainGeneration = 0;
        audioGeneration = 0;
        toAudio.fill({record, 0});
        toMain.fill({record, 0});
    }

    // Main thread: a restored record, visible to current() at once.
    void restore(const ParameterRecord& record)
    {
        mainRecord = record;
        ++mainGeneration;
        toAudio.writeSlot() = {record, mainGeneration};
        toAudio.post();
    }

    // Main thread: the newest complete record.
    const ParameterRecord& current()
    {
        if (toMain.take() && toMain.readSlot().generation == mainGeneration)
            mainRecord = toMain.readSlot().record;
        return mainRecord;
    }

    // Audio thread, at the start of a block: true and the newest restored record in
    // into when one arrived since the last block.
    bool takeRestored(ParameterRecord& into)
    {
        if (!toAudio.take())
            return false;
        into = toAudio.readSlot().record;
        audioGeneration = toAudio.readSlot().generation;
        return true;
    }

    // Audio thread: the record after the block's parameter changes.
    void publish(const ParameterRecord& record)
    {
        toMain.writeSlot() = {record, audioGeneration};
        toMain.post();
    }

  private:
    struct Tagged
    {
        ParameterRecord record;
        uint64_t generation;
    };

    TripleBuffer<Tagged> toAudio;
    TripleBuffer<Tagged> toMain;
    ParameterRecord mainRecord{};
    uint64_t mainGeneration = 0;  // main thread only
    uint64_t audioGeneration = 0; // audio thread only
};

} // namespace Vst
} // namespace Steinberg
