// An Xvfb server of a test's own, on a display number it picks itself, for the tests that
// open real X windows. Each test starts its server and ends it; a test skips where Xvfb is
// not installed.
#pragma once

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// An X server for one test, on a display number it picks itself, with a screen larger
// than the windows the tests open (a window reaching past the screen cannot be read).
class VirtualDisplay
{
  public:
    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        const std::string fd = std::to_string(fds[1]);
        pid = fork();
        if (pid == 0)
        {
            // The server must not outlive a test that crashes, nor hold its output open.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            close(fds[0]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                   "1024x768x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0)
        {
            close(fds[0]);
            return false;
        }
        // The server writes its display number once it accepts connections.
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c;
        while (poll(&ready, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return false;
        name = ":" + number;
        setenv("DISPLAY", name.c_str(), 1);
        return true;
    }
    ~VirtualDisplay()
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    std::string name;

  private:
    pid_t pid{-1};
};

inline bool haveXvfb()
{
    const char* path = std::getenv("PATH");
    std::string paths = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= paths.size())
    {
        const size_t end = std::min(paths.find(':', start), paths.size());
        if (access((paths.substr(start, end - start) + "/Xvfb").c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}
