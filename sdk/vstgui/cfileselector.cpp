/*
 * Runs a file dialog as a child process and turns its printed answer into a list of paths. run
 * builds the arguments, spawns the program with its standard output on a pipe and registers that
 * pipe with the run loop; onEvent collects the bytes until the pipe ends, and cancel cuts the wait
 * short. These paths and a failed start all meet in finish, which closes the pipe, reaps the
 * child, splits the answer and notifies the delegate. A non-null delegate marks a dialog as under
 * way.
 */
#include "vstgui/cfileselector.h"

#include "vstgui/cframe.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace VSTGUI
{
namespace
{

const char endMessage[] = "CNewFileSelector Select End Message";
std::string dialogProgram = "zenity";

} // namespace

// Both names point at the same array, so a delegate can compare the message with either of them.
IdStringPtr kSelectEndMessage = endMessage;
IdStringPtr CNewFileSelector::kSelectEndMessage = endMessage;

CFileExtension::CFileExtension(UTF8StringPtr description, UTF8StringPtr extension,
                               UTF8StringPtr mimeType, int32 macType)
    : description(description ? description : ""), extension(extension ? extension : ""),
      mimeType(mimeType ? mimeType : ""), macType(macType)
{
}

bool CFileExtension::operator==(const CFileExtension& other) const
{
    // The description is left out: extensions that differ only in their display text are equal.
    return extension == other.extension && mimeType == other.mimeType && macType == other.macType;
}

CNewFileSelector* CNewFileSelector::create(CFrame* parent, Style style)
{
    return new CNewFileSelector(parent, style);
}

CNewFileSelector::CNewFileSelector(CFrame* frame, Style style) : frame(frame), style(style) {}

CNewFileSelector::~CNewFileSelector()
{
    if (pipeFd >= 0)
        close(pipeFd);
}

void CNewFileSelector::setDialogProgram(const std::string& program)
{
    // One setting for all selectors in the process; an empty string restores zenity.
    dialogProgram = program.empty() ? std::string("zenity") : program;
}

void CNewFileSelector::setTitle(UTF8StringPtr text)
{
    title = text ? text : "";
}

void CNewFileSelector::setInitialDirectory(UTF8StringPtr path)
{
    initialDirectory = path ? path : "";
}

void CNewFileSelector::setDefaultSaveName(UTF8StringPtr name)
{
    defaultSaveName = name ? name : "";
}

void CNewFileSelector::setDefaultExtension(const CFileExtension& extension)
{
    // The default extension stays at the front. The first call inserts it before those already
    // added, and later calls overwrite that entry, so setting "wav" and then "aif" leaves only
    // "aif" as the default.
    if (hasDefaultExtension)
        extensions.front() = extension;
    else
        extensions.insert(extensions.begin(), extension);
    hasDefaultExtension = true;
}

void CNewFileSelector::addFileExtension(const CFileExtension& extension)
{
    extensions.push_back(extension);
}

UTF8StringPtr CNewFileSelector::getSelectedFile(uint32 index) const
{
    // The pointer belongs to selectedFiles and goes stale when the next run clears the list. An
    // index past the end gives null.
    return index < selectedFiles.size() ? selectedFiles[index].c_str() : nullptr;
}

std::vector<std::string> CNewFileSelector::getDialogArguments() const
{
    std::vector<std::string> args{dialogProgram, "--file-selection"};
    if (style == kSelectSaveFile)
    {
        args.push_back("--save");
        args.push_back("--confirm-overwrite");
    }
    else if (style == kSelectDirectory)
        args.push_back("--directory");
    if (allowMultiple && style == kSelectFile)
    {
        args.push_back("--multiple");
        // finish splits the answer at newlines, so this separator and that parser must change
        // together.
        args.push_back("--separator=\n");
    }
    if (!title.empty())
        args.push_back("--title=" + title);
    // Directory "/tmp" and name "a.wav" give "/tmp/a.wav". Without a name the path ends in a slash
    // and so stands for the directory itself.
    if (!initialDirectory.empty() || !defaultSaveName.empty())
    {
        std::string start = initialDirectory;
        if (!start.empty() && start.back() != '/')
            start += '/';
        args.push_back("--filename=" + start + defaultSaveName);
    }
    for (const CFileExtension& extension : extensions)
    {
        // An entry without an extension gets no filter of its own, but it still counts for the
        // "All files" filter below.
        if (*extension.getExtension() == 0)
            continue;
        const std::string description =
            *extension.getDescription() ? extension.getDescription() : extension.getExtension();
        // Description "Wave" and extension "wav" give "Wave | *.wav".
        args.push_back("--file-filter=" + description + " | *." + extension.getExtension());
    }
    if (!extensions.empty())
        args.push_back("--file-filter=All files | *");
    if (frame && frame->getSystemWindow())
        args.push_back("--attach=" +
                       std::to_string(reinterpret_cast<uintptr_t>(frame->getSystemWindow())));
    return args;
}

bool CNewFileSelector::run(CBaseObject* newDelegate)
{
    if (!newDelegate || delegate)
        return false;
    delegate = newDelegate;
    delegate->remember();
    remember(); // until the end is reported
    selectedFiles.clear();
    output.clear();
    if (frame)
        frame->registerFileSelector(this);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
    {
        // The delegate is notified before run returns here. finish may also drop the last
        // reference to this object, so no member may be touched afterwards.
        finish(false);
        return true;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both pipe ends are close-on-exec, but the duplicate on standard output is not, so that is
    // the only end the dialog keeps.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    const std::vector<std::string> args = getDialogArguments();
    std::vector<char*> argv;
    // argv only borrows the characters held in args, so args must stay unchanged until the spawn
    // has returned.
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or the read in onEvent would never see the end of the
    // pipe.
    close(fds[1]);
    pipeFd = fds[0];
    if (error != 0)
    {
        finish(false);
        return true;
    }
    child = pid;
    // onEvent reads until nothing is left; on a blocking pipe its last read would stall the run
    // loop.
    fcntl(pipeFd, F_SETFL, fcntl(pipeFd, F_GETFL) | O_NONBLOCK);
    X11::RunLoop::addEventHandler(pipeFd, this);
    return true;
}

void CNewFileSelector::onEvent()
{
    char buffer[4096];
    for (;;)
    {
        const ssize_t count = read(pipeFd, buffer, sizeof(buffer));
        if (count > 0)
        {
            output.append(buffer, static_cast<size_t>(count));
            continue;
        }
        if (count < 0 && (errno == EINTR))
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;   // more to come
        finish(true); // end of the answer
        return;
    }
}

void CNewFileSelector::cancel()
{
    if (!delegate)
        return;
    if (child > 0)
    {
        // Politely first; a dialog that does not end soon is killed.
        kill(child, SIGTERM);
        // Up to ten checks 10 ms apart, so the caller waits about 100 ms at most before the kill.
        // Any result but 0 means there is no child left to wait for, and clearing child keeps
        // finish from waiting again.
        for (int attempt = 0; attempt < 10; ++attempt)
        {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) != 0)
            {
                child = -1;
                break;
            }
            usleep(10000);
        }
        if (child > 0)
            kill(child, SIGKILL);
    }
    finish(false);
}

void CNewFileSelector::finish(bool accepted)
{
    if (pipeFd >= 0)
    {
        X11::RunLoop::removeEventHandler(this);
        close(pipeFd);
        pipeFd = -1;
    }
    bool succeeded = false;
    if (child > 0)
    {
        int status = 0;
        pid_t reaped;
        do
            reaped = waitpid(child, &status, 0);
        while (reaped < 0 && errno == EINTR);
        // Reaped elsewhere (a host's SIGCHLD handler): the answer alone decides.
        succeeded = reaped == child ? (WIFEXITED(status) && WEXITSTATUS(status) == 0) : true;
        child = -1;
    }
    selectedFiles.clear();
    if (accepted && succeeded)
    {
        size_t start = 0;
        while (start < output.size())
        {
            size_t end = output.find('\n', start);
            if (end == std::string::npos)
                end = output.size();
            // "/a\n/b\n" gives "/a" and "/b"; the final newline adds no empty entry, and a last
            // line without one is still taken.
            if (end > start)
                selectedFiles.push_back(output.substr(start, end - start));
            start = end + 1;
        }
    }
    if (frame)
        frame->unregisterFileSelector(this);
    // delegate is cleared before the call, so the delegate may start a new run from within notify,
    // and a cancel made there does nothing. The references are released last because either object
    // may be destroyed by it.
    CBaseObject* told = delegate;
    delegate = nullptr;
    told->notify(this, kSelectEndMessage);
    told->forget();
    forget(); // the reference run took
}

} // namespace VSTGUI
