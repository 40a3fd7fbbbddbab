// A test started by a bare ctest, without tools/test.sh around it, carries the options its
// sanitizers need: reports are fatal, and the system libraries' caches, which live until
// the process ends, are not reported as our leaks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

/** The value of flag in a sanitizer's option string ("a=1:b=2"), the last one winning
    as the sanitizers read it; empty when the flag is absent. */
std::string flagValue(const char* variable, const std::string& flag)
{
    const char* options = std::getenv(variable);
    if (!options)
        return {};
    std::string value;
    std::stringstream stream(options);
    std::string item;
    while (std::getline(stream, item, ':'))
        if (item.compare(0, flag.size() + 1, flag + "=") == 0)
            value = item.substr(flag.size() + 1);
    return value;
}

} // namespace

TEST(SanitizerOptions, ReportsAreFatal)
{
    struct Case
    {
        const char* variable;
        const char* flag;
        const char* value;
    };
    std::vector<Case> cases;
#if defined(__SANITIZE_ADDRESS__)
    cases.push_back({"ASAN_OPTIONS", "detect_leaks", "1"});
    cases.push_back({"ASAN_OPTIONS", "abort_on_error", "1"});
    cases.push_back({"UBSAN_OPTIONS", "halt_on_error", "1"});
#endif
#if defined(__SANITIZE_THREAD__)
    cases.push_back({"TSAN_OPTIONS", "halt_on_error", "1"});
#endif
    ASSERT_FALSE(cases.empty()) << "a test of a build that runs no sanitizer";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.variable) + " " + c.flag);
        EXPECT_EQ(flagValue(c.variable, c.flag), c.value);
    }
}

#if defined(__SANITIZE_ADDRESS__)
TEST(SanitizerOptions, LeaksOfTheSystemLibrariesCachesAreSuppressed)
{
    const std::string path = flagValue("LSAN_OPTIONS", "suppressions");
    ASSERT_FALSE(path.empty()) << "LSAN_OPTIONS names no suppressions file";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    std::stringstream text;
    text << file.rdbuf();
    for (const char* library : {"libcairo.so", "libfontconfig.so", "libX11.so"})
        EXPECT_NE(text.str().find(std::string("leak:") + library), std::string::npos) << library;
}
#endif
