// Timers and the file dialog on a run loop driven by the test.
#include "support.h"

#include <fstream>
#include <functional>
#include <sys/stat.h>

using namespace vstgui_test;

namespace
{

// Drives timers and the file selector from test code, on a run loop that moves only when a test
// calls fireTimers or pump. Target stores the sender and text of each message and then runs an
// optional callback, so a test can act in the middle of a notification. The fixture installs its
// loop before a test and takes it out afterwards; FileDialog adds a shell script that stands where
// the dialog program would. The selector tests start a dialog and drop their own reference, then
// pump until Target has a message or, in the last test, close the frame instead.
class Target : public CBaseObject
{
  public:
    CMessageResult notify(CBaseObject* sender, IdStringPtr message) override
    {
        senders.push_back(sender);
        // A null message is kept as an empty string, because building a std::string from null is
        // undefined.
        messages.push_back(message ? message : "");
        // The callback runs after both lists have grown, so it can find the current sender with
        // senders.back().
        if (onNotify)
            onNotify();
        return kMessageNotified;
    }
    // Plain pointers without a reference: once the sender may have been released they are good for
    // comparing addresses, not for calls.
    std::vector<CBaseObject*> senders;
    std::vector<std::string> messages;
    std::function<void()> onNotify;
};

// Installs the test's loop as the layer's for one test.
class HandDrivenLoop : public testing::Test
{
  protected:
    void SetUp() override { X11::RunLoop::init(&loop); }
    // Runs before the loop member is destroyed, so the layer does not keep a pointer to a dead
    // loop.
    void TearDown() override { X11::RunLoop::exit(); }
    TestRunLoop loop;
};

} // namespace

TEST_F(HandDrivenLoop, ATimerSendsTimerFiredToItsTargetUntilStopped)
{
    Target target;
    auto* timer = new CVSTGUITimer(&target, 75);
    // Construction alone registers nothing; the timer enters the loop with start().
    EXPECT_TRUE(loop.timers.empty());
    EXPECT_TRUE(timer->start());
    // A second start is refused and must not register the handler again, which the count of one
    // below confirms.
    EXPECT_FALSE(timer->start());
    ASSERT_EQ(loop.timers.size(), 1u);
    EXPECT_EQ(loop.timers[0].interval, 75u);
    loop.fireTimers();
    loop.fireTimers();
    ASSERT_EQ(target.messages.size(), 2u);
    EXPECT_EQ(target.senders[0], timer);
    EXPECT_STREQ(target.messages[0].c_str(), "timer fired");
    EXPECT_EQ(kMsgTimer, CVSTGUITimer::kMsgTimer);

    EXPECT_TRUE(timer->setFireTime(50)); // a running timer takes the new time at once
    ASSERT_EQ(loop.timers.size(), 1u);
    EXPECT_EQ(loop.timers[0].interval, 50u);
    EXPECT_TRUE(timer->stop());
    EXPECT_TRUE(loop.timers.empty());
    // With the timer out of the loop this round reaches nobody, so the count stays at the two
    // messages from before.
    loop.fireTimers();
    EXPECT_EQ(target.messages.size(), 2u);
    timer->start();
    timer->forget(); // a running timer that goes away leaves the loop
    EXPECT_TRUE(loop.timers.empty());
}

TEST_F(HandDrivenLoop, ATargetMayStopAndReleaseItsTimerWhenItFires)
{
    Target target;
    auto* timer = new CVSTGUITimer(&target, 10);
    timer->start();
    // Runs inside the timer's own onTimer call, and forget() gives up the creator's reference
    // there, so the timer has to cope with being released before notify returns. fireTimers walks
    // a copy of its list, so the removal does not disturb the iteration.
    target.onNotify = [&]
    {
        timer->stop();
        timer->forget();
    };
    loop.fireTimers();
    EXPECT_EQ(target.messages.size(), 1u);
    EXPECT_TRUE(loop.timers.empty());
}

TEST(RunLoopHandOver, TimersStartedWithoutALoopRunOnTheNextOne)
{
    Target target;
    CVSTGUITimer* timer = new CVSTGUITimer(&target, 20);
    // No loop is installed yet, so the timer has to wait; init(&first) below is what registers it.
    timer->start();
    TestRunLoop first, second;
    X11::RunLoop::init(&first);
    X11::RunLoop::init(&second); // nested: the first loop stays
    EXPECT_EQ(X11::RunLoop::get(), &first);
    EXPECT_EQ(first.timers.size(), 1u);
    EXPECT_TRUE(second.timers.empty());
    // Calls to init and exit are counted: after two inits the first exit leaves the loop and its
    // timer in place, and the second one removes them.
    X11::RunLoop::exit();
    EXPECT_EQ(first.timers.size(), 1u);
    X11::RunLoop::exit();
    EXPECT_TRUE(first.timers.empty()); // handed back when the last user leaves
    EXPECT_EQ(X11::RunLoop::get(), nullptr);
    timer->forget();
}

namespace
{

// A stand-in for zenity: a script that records its arguments and answers as told.
class FileDialog : public HandDrivenLoop
{
  protected:
    // The program path is set through a static call and would outlast the fixture, naming a script
    // in a folder that is deleted with it. It is replaced before the base class takes the loop
    // away.
    void TearDown() override
    {
        CNewFileSelector::setDialogProgram("");
        HandDrivenLoop::TearDown();
    }
    // Installs a script that first writes its arguments to the args file, one per line, and then
    // runs body, whose output and exit status play the user's answer.
    void useDialog(const std::string& body)
    {
        const std::string path = folder + "/dialog";
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement. A script still open for writing could fail to execute.
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << folder
                            << "/args'\n"
                            << body << "\n";
        chmod(path.c_str(), 0755);
        CNewFileSelector::setDialogProgram(path);
    }
    // Gives an empty string when the script never ran, since a stream that failed to open yields
    // no characters.
    std::string recordedArguments()
    {
        std::ifstream in(folder + "/args");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Pumps the loop until the delegate has heard the end.
    void waitForEnd(const Target& target)
    {
        // Bounded at 600 rounds of up to 50 ms, about 30 s, so a lost message fails the checks
        // after it instead of hanging. With no descriptor watched pump returns at once and the
        // rounds pass quickly.
        for (int i = 0; i < 600 && target.messages.empty(); ++i)
            loop.pump(50);
    }
    CNewFileSelector* makeSaveDialog()
    {
        auto* selector = CNewFileSelector::create(nullptr, CNewFileSelector::kSelectSaveFile);
        selector->setDefaultExtension(CFileExtension("Quellmark Preset", "qmpf"));
        selector->setInitialDirectory("/some/presets");
        selector->setTitle("Enter a name for the preset file");
        return selector;
    }
    TempFolder dialog{"vstgui-dialog"};
    // Initialised from dialog, so it must stay declared after it.
    const std::string folder = dialog.path;
};

} // namespace

TEST_F(FileDialog, RunsTheDialogWithAnArgumentVectorAndReportsTheChosenFile)
{
    useDialog("echo '/tmp/My Preset'; exit 0");
    Target target;
    CNewFileSelector* selector = makeSaveDialog();
    ASSERT_TRUE(selector->run(&target));
    selector->forget(); // it holds itself while the dialog is up
    waitForEnd(target);
    ASSERT_EQ(target.messages.size(), 1u);
    EXPECT_EQ(target.messages[0], "CNewFileSelector Select End Message");
    // One line per argument: the title keeps its spaces on a single line, which shows that it was
    // passed whole and not split into words. The initial directory gains a trailing slash.
    EXPECT_EQ(recordedArguments(), "--file-selection\n--save\n--confirm-overwrite\n"
                                   "--title=Enter a name for the preset file\n"
                                   "--filename=/some/presets/\n"
                                   "--file-filter=Quellmark Preset | *.qmpf\n"
                                   "--file-filter=All files | *\n");
    EXPECT_TRUE(loop.events.empty());
}

TEST_F(FileDialog, TheChosenPathIsReadableWhileTheDelegateIsTold)
{
    useDialog("printf '/tmp/My Preset\\n'");
    Target target;
    std::string chosen;
    // Starts at -1 to tell a callback that never ran from one that found no files.
    int32 count = -1;
    // The path is read here because the test has already given up its reference; after the
    // notification the selector may be gone.
    target.onNotify = [&]
    {
        auto* selector = static_cast<CNewFileSelector*>(target.senders.back());
        count = selector->getNumSelectedFiles();
        if (count > 0)
            chosen = selector->getSelectedFile(0);
    };
    CNewFileSelector* selector = makeSaveDialog();
    selector->run(&target);
    selector->forget();
    waitForEnd(target);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(chosen, "/tmp/My Preset");
}

TEST_F(FileDialog, CancelledOrMissingDialogsEndWithoutAFile)
{
    struct Case
    {
        const char* name;
        bool missing;
        const char* body;
    };
    // Output counts only with a successful exit: the second case prints a path but exits with 5,
    // and still has to report zero files.
    const Case cases[] = {{"cancelled", false, "exit 1"},
                          {"failed with output", false, "echo /tmp/x; exit 5"},
                          {"missing program", true, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.missing)
            CNewFileSelector::setDialogProgram(folder + "/no-such-dialog");
        else
            useDialog(c.body);
        Target target;
        int32 count = -1;
        target.onNotify = [&]
        { count = static_cast<CNewFileSelector*>(target.senders.back())->getNumSelectedFiles(); };
        CNewFileSelector* selector = makeSaveDialog();
        selector->run(&target);
        selector->forget();
        waitForEnd(target);
        EXPECT_EQ(target.messages.size(), 1u);
        EXPECT_EQ(count, 0);
    }
}

TEST_F(FileDialog, ClosingTheFrameEndsAnOpenDialog)
{
    // exec: the dialog is the one process the selector ends. A shell waiting on a
    // child would leave that child holding the test's output open for its 30 s.
    useDialog("exec sleep 30");
    Target target;
    auto* frame = new CFrame(CRect(0, 0, 10, 10), nullptr, nullptr);
    CNewFileSelector* selector = CNewFileSelector::create(frame, CNewFileSelector::kSelectSaveFile);
    selector->run(&target);
    selector->forget();
    EXPECT_TRUE(target.messages.empty());
    frame->forget();
    // No pump was called, so the end message must have come from within the frame's release.
    EXPECT_EQ(target.messages.size(), 1u);
    EXPECT_TRUE(loop.events.empty());
}
