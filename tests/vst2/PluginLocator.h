// Finds the shared objects of installed Debian plug-in packages at test time, so that
// no machine path is written into a test.
#pragma once

#include <cstdio>
#include <string>

namespace vst2test {

/** The path of the file named fileName among the files the Debian package installed,
    or the empty string when the package or the file is not there. */
inline std::string findPackageFile(const std::string& package, const std::string& fileName)
{
    const std::string command = "dpkg -L " + package + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string found;
    char line[4096];
    while (std::fgets(line, sizeof(line), pipe))
    {
        std::string path(line);
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
            path.pop_back();
        const std::string suffix = "/" + fileName;
        if (found.empty() && path.size() > suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            found = path;
    }
    pclose(pipe);
    return found;
}

} // namespace vst2test
