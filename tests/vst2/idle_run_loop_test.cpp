// The run loop a VST 2 host's idle calls beat for an editor: timers by their interval,
// descriptors when readable, and handlers that change the loop from their callbacks.
#include "vst2/IdleRunLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using namespace Steinberg;
using namespace Steinberg::Linux;
using vst2::IdleRunLoop;

namespace {

/** A handler of both kinds that counts its calls and keeps a reference count. */
class Handler final : public ITimerHandler, public IEventHandler
{
public:
    int timerCalls = 0;
    std::vector<FileDescriptor> readable;
    std::function<void()> onCall;
    uint32 references = 1;

    void PLUGIN_API onTimer() override
    {
        ++timerCalls;
        if (onCall)
            onCall();
    }
    void PLUGIN_API onFDIsSet(FileDescriptor fd) override
    {
        readable.push_back(fd);
        char byte;
        (void)!read(fd, &byte, 1);
        if (onCall)
            onCall();
    }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override { return --references; }
};

} // namespace

TEST(IdleRunLoop, TimersRunWhenTheirIntervalHasPassedAtABeat)
{
    constexpr struct
    {
        uint64_t now;
        int every50;
        int every0;
    } kBeats[] = {
        {1000, 0, 1}, // the first beat starts the interval
        {1049, 0, 2}, {1050, 1, 3}, {1060, 1, 4}, {1100, 2, 5},
        {1400, 3, 6}, // a long pause runs a timer once, without catching up
        {1449, 3, 7}, {1450, 4, 8},
    };
    Handler slow, fast; // outlive the loop, which holds them until it goes
    IdleRunLoop loop;
    ASSERT_EQ(loop.registerTimer(&slow, 50), kResultOk);
    ASSERT_EQ(loop.registerTimer(&fast, 0), kResultOk);
    for (const auto& beat : kBeats)
    {
        SCOPED_TRACE(beat.now);
        loop.idle(beat.now);
        EXPECT_EQ(slow.timerCalls, beat.every50);
        EXPECT_EQ(fast.timerCalls, beat.every0);
    }
    ASSERT_EQ(loop.unregisterTimer(&slow), kResultOk);
    loop.idle(2000);
    EXPECT_EQ(slow.timerCalls, 4);
}

TEST(IdleRunLoop, RegistrationsAreCheckedAndHeldByReference)
{
    Handler handler;
    IdleRunLoop loop;
    EXPECT_EQ(loop.registerTimer(nullptr, 10), kInvalidArgument);
    EXPECT_EQ(loop.registerEventHandler(&handler, -1), kInvalidArgument);
    EXPECT_EQ(loop.unregisterTimer(&handler), kInvalidArgument);
    EXPECT_EQ(loop.unregisterEventHandler(&handler), kInvalidArgument);
    {
        IdleRunLoop scoped;
        ASSERT_EQ(scoped.registerTimer(&handler, 10), kResultOk);
        EXPECT_EQ(scoped.registerTimer(&handler, 20), kInvalidArgument);
        EXPECT_EQ(handler.references, 2u);
    }
    EXPECT_EQ(handler.references, 1u); // released with the loop
}

TEST(IdleRunLoop, ReadableDescriptorsCallTheirHandler)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    Handler handler;
    IdleRunLoop loop;
    ASSERT_EQ(loop.registerEventHandler(&handler, fds[0]), kResultOk);
    loop.idle(0);
    EXPECT_TRUE(handler.readable.empty());
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    loop.idle(1);
    EXPECT_EQ(handler.readable, std::vector<FileDescriptor>{fds[0]});
    ASSERT_EQ(loop.unregisterEventHandler(&handler), kResultOk);
    ASSERT_EQ(write(fds[1], "y", 1), 1);
    loop.idle(2);
    EXPECT_EQ(handler.readable.size(), 1u);
    close(fds[0]);
    close(fds[1]);
}

TEST(IdleRunLoop, HandlersMayUnregisterFromTheirCallbacks)
{
    Handler first, second;
    IdleRunLoop loop;
    // The first timer removes itself and the second one: the second does not run.
    first.onCall = [&] {
        loop.unregisterTimer(&first);
        loop.unregisterTimer(&second);
    };
    ASSERT_EQ(loop.registerTimer(&first, 0), kResultOk);
    ASSERT_EQ(loop.registerTimer(&second, 0), kResultOk);
    loop.idle(0);
    EXPECT_EQ(first.timerCalls, 1);
    EXPECT_EQ(second.timerCalls, 0);
    EXPECT_EQ(loop.timerCount(), 0u);
    EXPECT_EQ(first.references, 1u);
    EXPECT_EQ(second.references, 1u);
}
