// The bundle's front door as a host sees it: the exported symbols, the factory's
// information and its three classes, and the factory's lifetime.
#include "e2e_support.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <set>

using namespace Steinberg;
using namespace Steinberg::Vst;
using offlinehost::PluginModule;

namespace
{

using GetFactoryFunction = IPluginFactory* (*)();

// Runs nm on the library and collects the names of its defined dynamic symbols. If the tool cannot
// be started or prints nothing the set is empty, which fails the caller's comparison instead of
// passing unnoticed.
std::set<std::string> exportedSymbols(const std::string& library)
{
    std::set<std::string> symbols;
    // The quotes keep a path with spaces in one piece for the shell that popen starts.
    const std::string command = "nm -D --defined-only --format=posix '" + library + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return symbols;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe))
    {
        std::string entry(line);
        // The posix format puts the name first, followed by a space, the type, the value and the
        // size, so the text up to the first space is the symbol.
        symbols.insert(entry.substr(0, entry.find(' ')));
    }
    ::pclose(pipe);
    return symbols;
}

} // namespace

// The sets are compared as a whole: an additional symbol that leaks out of the library fails the
// test just as a missing entry point does.
TEST(Factory, OnlyTheEntryPointsAreExported)
{
    const std::string library = PluginModule::sharedObjectPath(e2e::bundlePath());
    EXPECT_NE(library.find("Veltrane.vst3/Contents/x86_64-linux/Veltrane.so"), std::string::npos);
    EXPECT_EQ(exportedSymbols(library), (std::set<std::string>{"GetPluginFactory", "ModuleEntry",
                                                               "ModuleExit", "VSTPluginMain"}));
}

// The order is part of the contract here, since other tests take the processor as class 0 and the
// controller as class 1.
TEST(Factory, InformationAndClassesInRegistrationOrder)
{
    auto module = e2e::bundle();
    ASSERT_TRUE(module);
    EXPECT_STREQ(module->factoryInfo().vendor, "Quellmark, Inc.");
    EXPECT_EQ(module->factoryInfo().flags, PFactoryInfo::kUnicode);

    struct Expected
    {
        const char* category;
        const char* name;
        uint32_t flags;
        const char* subCategories;
    };
    constexpr Expected expected[] = {
        {"Audio Module Class", "Veltrane", kDistributable, "Fx|Quellmark"},
        {"Component Controller Class", "VeltraneController", 0, ""},
        {"Audio Module Class", "Veltrane Side-chain", kDistributable, "Fx|Quellmark"},
    };
    const auto& classes = module->classes();
    // Must stop the test on a mismatch, because the loop indexes the expected table by the
    // factory's class count.
    ASSERT_EQ(classes.size(), 3u);
    for (size_t i = 0; i < classes.size(); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(classes[i].category, expected[i].category);
        EXPECT_EQ(classes[i].name, expected[i].name);
        EXPECT_EQ(classes[i].classFlags, expected[i].flags);
        EXPECT_EQ(classes[i].subCategories, expected[i].subCategories);
        EXPECT_EQ(classes[i].cardinality, PClassInfo::kManyInstances);
        // The classes leave their vendor empty; the name stands only in the factory information
        // checked above.
        EXPECT_EQ(classes[i].vendor, "");
        EXPECT_EQ(classes[i].version, "1.0.0.0");
        EXPECT_EQ(classes[i].sdkVersion, "VST 3.5.0");
    }
    // Hosts tell classes apart by id alone, so the three are compared pair by pair.
    EXPECT_NE(classes[0].cid, classes[1].cid);
    EXPECT_NE(classes[0].cid, classes[2].cid);
    EXPECT_NE(classes[1].cid, classes[2].cid);
}

TEST(Factory, ClassIdsAreTheirFourWordsMostSignificantByteFirst)
{
    // Hosts keep these in their projects and every preset file carries the
    // controller's: they never change.
    constexpr uint32_t words[3][4] = {
        {0xB080B589, 0xA4364236, 0xB7838860, 0x53724349}, // processor
        {0xB028C1D8, 0x0F3C4B1A, 0xBE3A8B0A, 0x3D2F9978}, // controller
        {0xB0F54910, 0x43EB4E32, 0xACEEDA64, 0xC6DA050B}, // side-chain processor
    };
    const auto& classes = e2e::bundle()->classes();
    ASSERT_EQ(classes.size(), 3u);
    for (size_t c = 0; c < 3; ++c)
    {
        SCOPED_TRACE(classes[c].name);
        offlinehost::ClassId expected{};
        // Each word gives four bytes, highest first. For the processor, i = 5 takes word 1 shifted
        // right by 16, which leaves 0x36 from 0xA4364236.
        for (size_t i = 0; i < 16; ++i)
            expected[i] = static_cast<uint8_t>(words[c][i / 4] >> (24 - 8 * (i % 4)));
        EXPECT_EQ(classes[c].cid, expected);
    }
}

TEST(Factory, EightBitAndPlainClassInfosMatchTheUnicodeOnes)
{
    // Hosts read whichever factory interface they know; all must tell one story.
    auto module = e2e::bundle();
    ASSERT_TRUE(module);
    // FUnknownPtr asks the factory for the interface and is null when it is not supported; it
    // releases its own reference at the end of the scope.
    FUnknownPtr<IPluginFactory2> factory2(module->factory());
    ASSERT_TRUE(factory2);
    const auto& classes = module->classes();
    ASSERT_EQ(factory2->countClasses(), static_cast<int32>(classes.size()));
    for (int32 i = 0; i < factory2->countClasses(); ++i)
    {
        SCOPED_TRACE(classes[i].name);
        // Zeroed for each class, so a field the factory leaves unwritten cannot show the text of
        // the class before.
        PClassInfo2 info{};
        ASSERT_EQ(factory2->getClassInfo2(i, &info), kResultOk);
        EXPECT_EQ(std::memcmp(info.cid, classes[i].cid.data(), 16), 0);
        EXPECT_EQ(info.cardinality, classes[i].cardinality);
        EXPECT_EQ(std::string(info.category), classes[i].category);
        EXPECT_EQ(std::string(info.name), classes[i].name);
        EXPECT_EQ(info.classFlags, classes[i].classFlags);
        EXPECT_EQ(std::string(info.subCategories), classes[i].subCategories);
        EXPECT_EQ(std::string(info.vendor), classes[i].vendor);
        EXPECT_EQ(std::string(info.version), classes[i].version);
        EXPECT_EQ(std::string(info.sdkVersion), classes[i].sdkVersion);
        PClassInfo plain{};
        ASSERT_EQ(factory2->getClassInfo(i, &plain), kResultOk);
        EXPECT_EQ(std::memcmp(plain.cid, classes[i].cid.data(), 16), 0);
        EXPECT_EQ(std::string(plain.name), classes[i].name);
        EXPECT_EQ(std::string(plain.category), classes[i].category);
    }
}

// A host creates the controller from the id the processor reports, so that id has to be the
// registered one for both processors, which share a single controller class.
TEST(Factory, BothProcessorsNameTheRegisteredController)
{
    const offlinehost::ClassId controller = e2e::bundle()->classes().at(1).cid;
    for (const char* name : {"Veltrane", "Veltrane Side-chain"})
    {
        SCOPED_TRACE(name);
        auto instance = e2e::makeInstance(name);
        ASSERT_TRUE(instance);
        EXPECT_EQ(instance->controllerClassId(), controller);
        EXPECT_TRUE(instance->controller());
    }
}

TEST(Factory, SecondCallReturnsTheSameObjectWithAnotherReference)
{
    auto module = e2e::bundle();
    ASSERT_TRUE(module);
    // RTLD_NOLOAD gives a handle only if the library is already in memory, so this reaches the
    // very copy the module uses. The handle still counts as a reference and is closed at the end.
    void* library = ::dlopen(module->path().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(library);
    auto getFactory = reinterpret_cast<GetFactoryFunction>(::dlsym(library, "GetPluginFactory"));
    ASSERT_TRUE(getFactory);
    // Hands out a reference the caller owns, even though the object already exists.
    IPluginFactory* again = getFactory();
    EXPECT_EQ(again, module->factory());
    // The module's reference and ours: releasing ours leaves one.
    EXPECT_EQ(again->release(), 1u);
    ::dlclose(library);
}

TEST(Factory, ANewFactoryIsBuiltAfterTheLastRelease)
{
    // Loaded by hand, without the shared module, so that this test holds the
    // only references.
    void* library =
        ::dlopen(PluginModule::sharedObjectPath(e2e::bundlePath()).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(library) << ::dlerror();
    auto entry = reinterpret_cast<bool (*)(void*)>(::dlsym(library, "ModuleEntry"));
    auto exit = reinterpret_cast<bool (*)()>(::dlsym(library, "ModuleExit"));
    auto getFactory = reinterpret_cast<GetFactoryFunction>(::dlsym(library, "GetPluginFactory"));
    // The library's life runs in this order: ModuleEntry, factory calls, release of the factory,
    // ModuleExit, dlclose.
    ASSERT_TRUE(entry && exit && getFactory);
    ASSERT_TRUE(entry(library));

    IPluginFactory* first = getFactory();
    // dlopen returns the same library if another test has it loaded, and its factory may then
    // still be referenced. The count does not reach 0 in that case and there is no last release to
    // test.
    if (first->release() != 0)
        GTEST_SKIP() << "another part of this process holds the factory";
    // The first pointer may not be touched from here on. The new object can land at the same
    // address, so the test checks that it works and does not compare the pointers.
    IPluginFactory* second = getFactory();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->countClasses(), 3);
    PFactoryInfo info{};
    EXPECT_EQ(second->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Quellmark, Inc.");
    // A count of 0 shows that the new factory started with exactly one reference.
    EXPECT_EQ(second->release(), 0u);

    EXPECT_TRUE(exit());
    ::dlclose(library);
}
