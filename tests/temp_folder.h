// A folder of its own for a test, in the test framework's temporary folder, removed with
// everything in it when the object goes. Shared by the test folders (included by path).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <system_error>

class TempFolder
{
  public:
    explicit TempFolder(const std::string& prefix = "veltrane-test")
        : path(::testing::TempDir() + prefix + "-XXXXXX")
    {
        // Where the folder cannot be made, path names one that does not exist, so that
        // nothing is written anywhere else.
        made = ::mkdtemp(path.data()) != nullptr;
        if (!made)
            ADD_FAILURE() << "cannot create a temporary folder " << path;
    }
    ~TempFolder()
    {
        std::error_code failed;
        if (made && std::filesystem::remove_all(path, failed) == static_cast<std::uintmax_t>(-1))
            ADD_FAILURE() << "cannot remove " << path << ": " << failed.message();
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string file(const std::string& name) const { return path + "/" + name; }

    std::string path;

  private:
    bool made = false;
};
