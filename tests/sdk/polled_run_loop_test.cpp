// The run loop that hosts poll and a VST 2 host's idle calls beat for an editor: timers by
// their interval, descriptors when readable, and handlers that change the loop from their
// callbacks.
#include "runloop/PolledRunLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using namespace Steinberg;
using namespace Steinberg::Linux;
using runloop::PolledRunLoop;

namespace
{

/** A handler of both kinds that counts its calls and keeps a reference count. */
class Handler final : public ITimerHandler, public IEventHandler
{
  public:
    int timerCalls = 0;
    std::vector<FileDescriptor> readable;
    std::function<void()> onCall;
    uint32 references = 1;
    bool deleteWhenUnused = false;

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
    uint32 PLUGIN_API release() override
    {
        const uint32 left = --references;
        if (left == 0 && deleteWhenUnused)
            delete this;
        return left;
    }
};

/** A pipe whose read end a loop can watch. */
struct Pipe
{
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(fds), 0); }
    ~Pipe()
    {
        close(fds[0]);
        close(fds[1]);
    }
    int readEnd() const { return fds[0]; }
    void send() const { ASSERT_EQ(write(fds[1], "x", 1), 1); }
};

} // namespace

TEST(PolledRunLoop, TimersRunWhenTheirIntervalHasPassedAtAPass)
{
    constexpr struct
    {
        uint64_t now;
        int every50;
        int every0;
    } kPasses[] = {
        {1000, 0, 1}, // the interval counts from registration
        {1049, 0, 2}, {1050, 1, 3}, {1060, 1, 4},
        {1100, 2, 5}, {1400, 3, 6}, // a long pause runs a timer once, without catching up
        {1449, 3, 7}, {1450, 4, 8},
    };
    uint64_t now = 1000;
    Handler slow, fast; // outlive the loop, which holds them until it goes
    PolledRunLoop loop([&now] { return now; });
    ASSERT_EQ(loop.registerTimer(&slow, 50), kResultOk);
    ASSERT_EQ(loop.registerTimer(&fast, 0), kResultOk);
    for (const auto& pass : kPasses)
    {
        SCOPED_TRACE(pass.now);
        now = pass.now;
        EXPECT_TRUE(loop.runOnce(0)); // the zero-interval timer runs at every pass
        EXPECT_EQ(slow.timerCalls, pass.every50);
        EXPECT_EQ(fast.timerCalls, pass.every0);
    }
    ASSERT_EQ(loop.unregisterTimer(&fast), kResultOk);
    now = 1460;
    EXPECT_FALSE(loop.runOnce(0)); // nothing due
    ASSERT_EQ(loop.unregisterTimer(&slow), kResultOk);
    now = 2000;
    loop.runOnce(0);
    EXPECT_EQ(slow.timerCalls, 4);

    // Firing every timer by hand runs those not yet due as well.
    ASSERT_EQ(loop.registerTimer(&slow, 50), kResultOk);
    loop.fireAllTimers();
    EXPECT_EQ(slow.timerCalls, 5);
}

TEST(PolledRunLoop, RegistrationsAreCheckedAndHeldByReference)
{
    Handler handler;
    PolledRunLoop loop;
    EXPECT_EQ(loop.registerTimer(nullptr, 10), kInvalidArgument);
    EXPECT_EQ(loop.registerEventHandler(nullptr, 0), kInvalidArgument);
    EXPECT_EQ(loop.registerEventHandler(&handler, -1), kInvalidArgument);
    EXPECT_EQ(loop.unregisterTimer(&handler), kInvalidArgument);
    EXPECT_EQ(loop.unregisterEventHandler(&handler), kInvalidArgument);
    {
        PolledRunLoop scoped;
        ASSERT_EQ(scoped.registerTimer(&handler, 10), kResultOk);
        EXPECT_EQ(scoped.registerTimer(&handler, 20), kInvalidArgument);
        Pipe pipe;
        ASSERT_EQ(scoped.registerEventHandler(&handler, pipe.readEnd()), kResultOk);
        EXPECT_EQ(scoped.registerEventHandler(&handler, pipe.readEnd()), kInvalidArgument);
        EXPECT_EQ(handler.references, 3u);
        EXPECT_EQ(scoped.timerCount(), 1u);
        EXPECT_EQ(scoped.eventHandlerCount(), 1u);
    }
    EXPECT_EQ(handler.references, 1u); // released with the loop
}

TEST(PolledRunLoop, ReadableDescriptorsCallTheirHandler)
{
    Pipe pipe;
    Handler handler;
    PolledRunLoop loop;
    ASSERT_EQ(loop.registerEventHandler(&handler, pipe.readEnd()), kResultOk);
    EXPECT_FALSE(loop.runOnce(0));
    EXPECT_TRUE(handler.readable.empty());
    pipe.send();
    EXPECT_TRUE(loop.runOnce(5000)); // data already waiting ends the wait
    EXPECT_EQ(handler.readable, std::vector<FileDescriptor>{pipe.readEnd()});
    ASSERT_EQ(loop.unregisterEventHandler(&handler), kResultOk);
    pipe.send();
    EXPECT_FALSE(loop.runOnce(0));
    EXPECT_EQ(handler.readable.size(), 1u);
}

TEST(PolledRunLoop, HandlersMayUnregisterFromTheirCallbacks)
{
    Handler first, second;
    PolledRunLoop loop;
    // The first timer removes itself and the second one: the second does not run.
    first.onCall = [&]
    {
        loop.unregisterTimer(&first);
        loop.unregisterTimer(&second);
    };
    ASSERT_EQ(loop.registerTimer(&first, 0), kResultOk);
    ASSERT_EQ(loop.registerTimer(&second, 0), kResultOk);
    loop.runOnce(0);
    EXPECT_EQ(first.timerCalls, 1);
    EXPECT_EQ(second.timerCalls, 0);
    EXPECT_EQ(loop.timerCount(), 0u);
    EXPECT_EQ(first.references, 1u);
    EXPECT_EQ(second.references, 1u);
}

TEST(PolledRunLoop, AHandlerOnlyTheLoopHoldsLivesThroughItsOwnUnregistration)
{
    Pipe pipe;
    PolledRunLoop loop;
    auto* timer = new Handler;
    auto* watcher = new Handler;
    for (Handler* handler : {timer, watcher})
    {
        handler->deleteWhenUnused = true;
        handler->onCall = [&loop, handler]
        {
            loop.unregisterTimer(handler);
            loop.unregisterEventHandler(handler);
            handler->readable.clear(); // touches the handler after the loop let go
        };
    }
    ASSERT_EQ(loop.registerTimer(timer, 0), kResultOk);
    ASSERT_EQ(loop.registerEventHandler(watcher, pipe.readEnd()), kResultOk);
    timer->release();
    watcher->release();
    pipe.send();
    EXPECT_TRUE(loop.runOnce(0));
    EXPECT_EQ(loop.timerCount(), 0u);
    EXPECT_EQ(loop.eventHandlerCount(), 0u);
}

TEST(PolledRunLoop, RunUntilStopsAtTheAnswerOrTheLimit)
{
    Handler handler;
    PolledRunLoop loop;
    ASSERT_EQ(loop.registerTimer(&handler, 0), kResultOk);
    EXPECT_TRUE(loop.runUntil([&] { return handler.timerCalls >= 3; }, 30000));
    EXPECT_EQ(handler.timerCalls, 3);
    EXPECT_FALSE(loop.runUntil([] { return false; }, 0));
}

TEST(PolledRunLoop, AnswersAsARunLoopAndCountsWithoutDeletingItself)
{
    PolledRunLoop loop;
    void* obj = nullptr;
    ASSERT_EQ(loop.queryInterface(IRunLoop::iid, &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<IRunLoop*>(&loop));
    EXPECT_EQ(loop.release(), 1u);
    EXPECT_EQ(loop.queryInterface(ITimerHandler::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(loop.release(), 0u); // its owner's reference: the loop stays
    EXPECT_FALSE(loop.runOnce(0));
}
