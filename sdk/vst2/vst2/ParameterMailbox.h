// A lock-free hand-over of parameter values from any thread to one reader.
//
// A VST 2 host may call setParameter from its audio thread (automation playback) or
// from its user-interface thread (a generic editor). The values must reach the VST 3
// processor on the audio thread and the controller on the user-interface thread, and
// neither side may lock or allocate. One mailbox per reader keeps the newest value of
// each parameter and a pending mark; the reader collects what is pending. Several
// values posted for one parameter before a collection arrive as the newest one, which
// is all a block-based reader would use.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace vst2 {

class ParameterMailbox
{
public:
    /** One slot per parameter index (allocates; make it before processing starts). */
    explicit ParameterMailbox(size_t count)
        : count_(count), values_(new std::atomic<float>[count]),
          pending_(new std::atomic<bool>[count])
    {
        for (size_t i = 0; i < count; ++i)
        {
            values_[i].store(0.0f, std::memory_order_relaxed);
            pending_[i].store(false, std::memory_order_relaxed);
        }
    }

    /** Any thread. Out-of-range indices are ignored. */
    void post(size_t index, float value)
    {
        if (index >= count_)
            return;
        values_[index].store(value, std::memory_order_relaxed);
        pending_[index].store(true, std::memory_order_release);
        anyPending_.store(true, std::memory_order_release);
    }

    /** The reader's thread: calls deliver(index, value) for every pending parameter in
        index order and clears the marks. A value posted while this runs is delivered
        now or at the next collection. */
    template <class Deliver> void collect(Deliver&& deliver)
    {
        if (!anyPending_.exchange(false, std::memory_order_acq_rel))
            return;
        for (size_t i = 0; i < count_; ++i)
            if (pending_[i].exchange(false, std::memory_order_acquire))
                deliver(i, values_[i].load(std::memory_order_relaxed));
    }

    /** Drops everything pending (after a state load has overtaken it). May run on another
        thread while the reader collects: every mark is taken by one atomic exchange, so
        each pending value is either delivered by the reader or dropped here, once. */
    void discard()
    {
        collect([](size_t, float) {});
    }

private:
    size_t count_;
    std::unique_ptr<std::atomic<float>[]> values_;
    std::unique_ptr<std::atomic<bool>[]> pending_;
    std::atomic<bool> anyPending_{false};
};

} // namespace vst2
