// The save dialog's stand-in for the editor tests: a "zenity" first on the search path
// that keeps its arguments and prints the answer file (no answer file: cancelled). The
// search path is put back when the object goes.
#pragma once

#include "../temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

class StandInSaveDialog
{
  public:
    explicit StandInSaveDialog(const std::string& prefix) : bin(prefix)
    {
        std::ofstream(script()) << "#!/bin/sh\n"
                                   "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n"
                                   "cat \"$(dirname \"$0\")/answer\"\n";
        ::chmod(script().c_str(), 0755);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        ::setenv("PATH", (bin.path + ":" + oldPath).c_str(), 1);
    }
    ~StandInSaveDialog() { ::setenv("PATH", oldPath.c_str(), 1); }
    StandInSaveDialog(const StandInSaveDialog&) = delete;
    StandInSaveDialog& operator=(const StandInSaveDialog&) = delete;

    std::string script() const { return bin.file("zenity"); }
    // What the next dialog answers: the chosen path.
    void answer(const std::string& path) const { std::ofstream(bin.file("answer")) << path << "\n"; }
    // The next dialog is cancelled.
    void cancel() const { std::remove(bin.file("answer").c_str()); }
    // The arguments the last dialog was started with, one per line.
    std::string arguments() const
    {
        std::ifstream in(bin.file("arguments"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    TempFolder bin;
    std::string oldPath;
};
