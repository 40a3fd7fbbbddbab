// The offline host driving a small test bundle (tests/sdk/testplugin) by path:
// loading and its failures, the factory, creation and connection, processing
// with parameter changes, events, meters and side-chain, state and presets.
#include "offline_host.h"
#include "../temp_folder.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstpluginterfacesupport.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace offlinehost;

namespace
{

// Loads a small plug-in bundle through the offline host and checks what comes back from it. The
// fixture loads the module and creates an instance; start() then sets up processing, starts it and
// sizes the buffers, so bus arrangements have to be chosen before it. Parameter changes and events
// wait in the instance until a process call carries them to the plug-in, and its output parameters
// are forwarded to the controller after the block. The loading tests do without the fixture, and
// the last test works on the change queues with no bundle.
std::string bundle(const std::string& name)
{
    return TEST_BUNDLE_DIR "/" + name + ".vst3";
}

// The test bundle's constants, from its source.
constexpr ParamID kGainId = 0, kModeId = 1, kLevelId = 2;
const ClassId kProcessorCid = {0x1F, 0x2E, 0x3D, 0x4C, 0x5B, 0x6A, 0x79, 0x88,
                               0x97, 0xA6, 0xB5, 0xC4, 0xD3, 0xE2, 0xF1, 0x01};
const ClassId kControllerCid = {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60, 0x71,
                                0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9};

// Byte i lands at bit 8 * i, so the bytes 44 00 00 00 (hex) read as 68. The size may be at most 8,
// the width of the result. A read past the end throws from at(), which fails the test instead of
// reading stray memory.
uint64_t readLittleEndian(const Bytes& bytes, size_t offset, size_t size)
{
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value |= static_cast<uint64_t>(bytes.at(offset + i)) << (8 * i);
    return value;
}

// Builds the expected state bytes without relying on the byte order of the machine: the shifts
// take the lowest byte first. 0.75 has the bits 0x3FE8000000000000 and gives six zero bytes, then
// E8 and 3F.
Bytes littleEndianDouble(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    Bytes bytes;
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return bytes;
}

class OfflineHostTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        module = PluginModule::load(bundle("TestGain"), error);
        // A fatal failure in SetUp skips the test body, so the tests can use module and instance
        // without checking them.
        ASSERT_TRUE(module) << error;
        instance = PluginInstance::create(module, error);
        ASSERT_TRUE(instance) << error;
    }

    // Set up, start, and size the buffers; the main input holds `level` everywhere.
    void start(double rate = 48000.0, int32 block = 64, float level = 0.25f)
    {
        ASSERT_EQ(instance->setupProcessing(rate, block), kResultOk);
        ASSERT_EQ(instance->startProcessing(), kResultOk);
        // No size is passed here: the block length comes from the setup above, and the channel
        // counts follow the current bus arrangement.
        instance->prepareBuffers(inputs, outputs);
        // Bus 1, the side-chain, is not filled here; the test that needs it does so itself.
        fillInput(0, level);
    }

    // Fills the whole capacity of the buffers, so a level set once holds for any block length up
    // to the maximum.
    void fillInput(int32 bus, float level)
    {
        for (int32 c = 0; c < inputs.channelCount(bus); ++c)
            std::fill(inputs.channel(bus, c), inputs.channel(bus, c) + inputs.maxSamples(), level);
    }

    float out(int32 channel, int32 sample) { return outputs.channel(0, channel)[sample]; }

    std::string error;
    std::shared_ptr<PluginModule> module;
    // Members are destroyed in reverse order, so the instance goes before the module it came from.
    std::unique_ptr<PluginInstance> instance;
    AudioBuffers inputs, outputs;
};

TEST_F(OfflineHostTest, ListsTheFactoryAndItsClasses)
{
    EXPECT_STREQ(module->factoryInfo().vendor, "Test Maker");
    EXPECT_EQ(module->factoryInfo().flags, PFactoryInfo::kUnicode);
    // The fixture passed the bundle folder; the loader has resolved it to the shared object
    // inside.
    EXPECT_NE(module->path().find("TestGain.vst3/Contents/x86_64-linux/TestGain.so"),
              std::string::npos);

    ASSERT_EQ(module->classes().size(), 2u);
    const ClassDescription& processor = module->classes()[0];
    EXPECT_EQ(processor.cid, kProcessorCid);
    // The text is the sixteen bytes in order, two hex digits each: 0x1F, 0x2E becomes 1F2E.
    EXPECT_EQ(classIdToString(processor.cid), "1F2E3D4C5B6A798897A6B5C4D3E2F101");
    EXPECT_EQ(processor.category, "Audio Module Class");
    EXPECT_EQ(processor.name, "Test Gain");
    EXPECT_EQ(processor.subCategories, "Fx");
    EXPECT_EQ(processor.classFlags, static_cast<uint32_t>(kDistributable));
    EXPECT_EQ(processor.cardinality, PClassInfo::kManyInstances);
    EXPECT_EQ(processor.version, "1.2.3.4");
    EXPECT_EQ(processor.sdkVersion, "VST 3.5.0");
    const ClassDescription& controller = module->classes()[1];
    EXPECT_EQ(controller.cid, kControllerCid);
    EXPECT_EQ(controller.category, "Component Controller Class");
    // The lookup returns a pointer into the module's own class list, so the addresses must match.
    EXPECT_EQ(module->findClassByName("Test Gain Controller"), &controller);
    // The index counts within the category. One class has this category, so index 1 is past the
    // end.
    EXPECT_EQ(module->findClass("Audio Module Class", 1), nullptr);
}

TEST(OfflineHostLoading, BadBundlesAreReportedNotFatal)
{
    TempFolder temp;
    mkdir(temp.file("Empty.vst3").c_str(), 0755);
    const std::string garbage = temp.file("Garbage.so");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the loader opens the file.
    std::ofstream(garbage) << "not a shared object";

    struct Case
    {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"", "no plug-in path"},
        {temp.file("Missing.vst3"), "no such plug-in bundle"},
        {temp.file("Empty.vst3"), "has no shared object"},
        {garbage, "cannot open"},
        {bundle("NoFactory"), "does not export GetPluginFactory"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(PluginModule::load(c.path, error), nullptr);
        // The reason is looked for as a substring, which leaves the loader free to add the path or
        // the system's message.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(OfflineHostLoading, TheModuleEntryCountsAndTheFactoryIsBuiltOncePerLife)
{
    // The library is opened by hand because PluginModule would make entry calls and take factory
    // references of its own, and the counts below would no longer be the test's.
    void* library =
        dlopen(PluginModule::sharedObjectPath(bundle("TestGain")).c_str(), RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(library, "ModuleEntry"));
    auto exit = reinterpret_cast<bool (*)()>(dlsym(library, "ModuleExit"));
    auto getFactory = reinterpret_cast<GetFactoryProc>(dlsym(library, "GetPluginFactory"));
    ASSERT_TRUE(entry && exit && getFactory);

    EXPECT_TRUE(entry(library));
    EXPECT_TRUE(entry(library));
    IPluginFactory* first = getFactory();
    IPluginFactory* second = getFactory();
    EXPECT_EQ(first, second);
    // release() returns the references left: the two calls to getFactory shared one object, so the
    // counts run 1, then 0.
    EXPECT_EQ(first->release(), 1u);
    EXPECT_EQ(second->release(), 0u);
    // The last release destroyed the factory: the next call builds a new one.
    IPluginFactory* third = getFactory();
    // The address is not compared with the first factory's, since the allocator may hand out the
    // same memory again. A working class list and a count that falls straight to 0 show a new
    // object.
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->countClasses(), 2);
    EXPECT_EQ(third->release(), 0u);
    // Two entries need two exits; the third has nothing left to balance and must say so.
    EXPECT_TRUE(exit());
    EXPECT_TRUE(exit());
    EXPECT_FALSE(exit()); // more exits than entries
    dlclose(library);
}

TEST_F(OfflineHostTest, CreatesAndConnectsProcessorAndController)
{
    EXPECT_EQ(instance->processorClassId(), kProcessorCid);
    EXPECT_EQ(instance->controllerClassId(), kControllerCid);
    ASSERT_NE(instance->controller(), nullptr);
    EXPECT_NE(instance->processorConnection(), nullptr);
    EXPECT_NE(instance->controllerConnection(), nullptr);
    EXPECT_EQ(instance->createView("editor"), nullptr);

    // What a plug-in may ask of its host context.
    FUnknownPtr<IHostApplication> app(static_cast<IHostApplication*>(&instance->hostContext()));
    ASSERT_TRUE(app);
    String128 name = {};
    ASSERT_EQ(app->getName(name), kResultTrue);
    EXPECT_EQ(toUtf8(name), "Veltrane offline host");
    // The second interface is asked of the first, as a plug-in would do with the context it is
    // handed.
    FUnknownPtr<IPlugInterfaceSupport> support(app);
    ASSERT_TRUE(support);
    EXPECT_EQ(support->isPlugInterfaceSupported(IEditController::iid), kResultTrue);
    EXPECT_TRUE(instance->createMessage("Hello"));

    const auto params = instance->parameters();
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[0].title, "Gain");
    EXPECT_EQ(params[0].units, "x2");
    EXPECT_EQ(params[0].defaultValue, 0.5);
    EXPECT_EQ(params[1].title, "Mode");
    // A step count of 2 means three entries, at 0, 0.5 and 1; the text conversion test reads them
    // as Off, Half and Full.
    EXPECT_EQ(params[1].stepCount, 2);
    EXPECT_EQ(params[1].flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsList);
    EXPECT_EQ(params[2].flags, ParameterInfo::kIsReadOnly);

    // Buses as the plug-in declared them; only the default-active ones are on.
    EXPECT_EQ(instance->busCount(kAudio, kInput), 2);
    EXPECT_EQ(instance->busCount(kEvent, kInput), 1);
    // The second input is the mono side-chain that the activation test below switches on.
    EXPECT_EQ(instance->channelCounts(kInput), (std::vector<int32>{2, 1}));
    EXPECT_EQ(instance->channelCounts(kOutput), (std::vector<int32>{2}));
}

TEST_F(OfflineHostTest, ActivationMessagesPassThroughTheConnection)
{
    start();
    // Starting and stopping each make the processor send one text message, so two records are
    // expected, in that order.
    ASSERT_EQ(instance->stopProcessing(), kResultOk);
    const auto records = instance->messages().records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].direction, MessageRecord::kToController);
    EXPECT_EQ(records[0].id, "TextMessage");
    EXPECT_EQ(records[0].text, "TestGain active");
    EXPECT_EQ(records[1].text, "TestGain inactive");
}

TEST_F(OfflineHostTest, ABlockCarriesTheLastParameterPointTheEventsAndReturnsMeters)
{
    start();
    ParameterChanges& changes = instance->inputParameterChanges();
    changes.addChange(kGainId, 0.1, 0);
    changes.addChange(kGainId, 0.75, 63);
    changes.addChange(kGainId, 0.3, 10); // points are kept in offset order
    instance->inputEvents().addNoteOn(5, 127);
    ASSERT_EQ(instance->process(inputs, outputs, 64), kResultOk);

    // The points are sorted, so the one at offset 63 is last although 0.3 was added after it. Its
    // value holds for the whole block, sample 0 included: a gain of 0.75 means a factor of 1.5,
    // and 0.25 becomes 0.375.
    EXPECT_FLOAT_EQ(out(0, 0), 0.25f * 1.5f);
    EXPECT_FLOAT_EQ(out(1, 63), 0.25f * 1.5f);
    // The event shows as a 1.0 written at its own offset, over the scaled input. The level below
    // stays 0.375, so the meter does not count this mark.
    EXPECT_FLOAT_EQ(out(0, 5), 1.0f);
    ParamValue level = 0;
    ASSERT_TRUE(instance->outputParameterChanges().lastValue(kLevelId, level));
    EXPECT_DOUBLE_EQ(level, 0.375);
    EXPECT_DOUBLE_EQ(instance->parameterValue(kLevelId), 0.375); // forwarded to the controller

    // The queues and events went with the block; the gain stays.
    ASSERT_EQ(instance->process(inputs, outputs, 64), kResultOk);
    // No change or event was added for this block. The 1.0 is gone, so the event was not sent
    // twice, while the factor of 1.5 remains in the processor.
    EXPECT_FLOAT_EQ(out(0, 5), 0.25f * 1.5f);
    instance->setParameter(kGainId, 0.5);
    ASSERT_EQ(instance->process(inputs, outputs, 64), kResultOk);
    // A gain of 0.5 is a factor of 1, so the meter reads the input level itself.
    EXPECT_DOUBLE_EQ(instance->parameterValue(kLevelId), 0.25);
}

TEST_F(OfflineHostTest, ControllerEditsReachTheProcessorInTheNextBlock)
{
    start();
    // What a controller does when the user turns a knob.
    ComponentHandler& handler = instance->componentHandler();
    handler.beginEdit(kGainId);
    // Only the middle call of the three carries a value; 0.25 is a factor of 0.5, and the block
    // below gives 0.125.
    handler.performEdit(kGainId, 0.25);
    handler.endEdit(kGainId);
    const auto calls = handler.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].kind, EditCall::kPerformEdit);
    EXPECT_EQ(calls[1].value, 0.25);

    ASSERT_EQ(instance->process(inputs, outputs, 64), kResultOk);
    EXPECT_FLOAT_EQ(out(0, 0), 0.25f * 0.5f);
}

TEST_F(OfflineHostTest, AParameterFlushWithoutAudioStillApplies)
{
    start();
    instance->setParameter(kModeId, 0.5); // "Half"
    // A call with no buses and 0 samples is how parameters get through while no audio runs. It
    // must use up the queued change.
    ASSERT_EQ(instance->process(nullptr, 0, nullptr, 0, 0), kResultOk);
    EXPECT_DOUBLE_EQ(instance->parameterValue(kModeId), 0.5);
    ASSERT_EQ(instance->process(inputs, outputs, 64), kResultOk);
    // Nothing was queued after the flush, so the halving can come only from it. The gain is still
    // at its default factor of 1.
    EXPECT_FLOAT_EQ(out(0, 0), 0.25f * 0.5f);
}

TEST_F(OfflineHostTest, ParametersAreFoundByIdOrTitleAndConvertedByText)
{
    // 99 is no parameter's id, so a lookup that succeeds without writing its result would be
    // noticed.
    ParamID id = 99;
    EXPECT_TRUE(instance->findParameter("Mode", id));
    EXPECT_EQ(id, kModeId);
    // Titles match regardless of case, and a number is taken as an id: "2" finds the level, while
    // "7" names no parameter.
    EXPECT_TRUE(instance->findParameter("gain", id));
    EXPECT_EQ(id, kGainId);
    EXPECT_TRUE(instance->findParameter("2", id));
    EXPECT_EQ(id, kLevelId);
    EXPECT_FALSE(instance->findParameter("7", id));
    EXPECT_FALSE(instance->findParameter("Volume", id));

    EXPECT_EQ(instance->valueText(kModeId, 0.0), "Off");
    EXPECT_EQ(instance->valueText(kModeId, 0.5), "Half");
    ParamValue value = -1;
    ASSERT_TRUE(instance->valueFromText(kModeId, "Full", value));
    EXPECT_DOUBLE_EQ(value, 1.0);
    EXPECT_FALSE(instance->valueFromText(kModeId, "Loud", value));
}

TEST_F(OfflineHostTest, MonoArrangementGivesMonoBuffers)
{
    // The plug-in refuses a main output that differs from its main input. The side-chain is left
    // out of the request, which covers the first input alone.
    EXPECT_EQ(instance->setBusArrangements({SpeakerArr::kStereo}, {SpeakerArr::kMono}),
              kResultFalse);
    ASSERT_EQ(instance->setBusArrangements({SpeakerArr::kMono}, {SpeakerArr::kMono}), kResultTrue);
    EXPECT_EQ(instance->busArrangements(kOutput),
              (std::vector<SpeakerArrangement>{SpeakerArr::kMono}));
    // Buffers are sized here, so the mono layout has to be in place first; started earlier, they
    // would still have two channels.
    start();
    EXPECT_EQ(outputs.channelCount(0), 1);
    ASSERT_EQ(instance->process(inputs, outputs, 64), kResultOk);
    EXPECT_FLOAT_EQ(out(0, 10), 0.25f);
}

TEST_F(OfflineHostTest, TheSideChainCountsOnceTheHostActivatesItsBus)
{
    start();
    // The signal is there from the start, but an inactive bus must not be heard: the first block
    // gives the main input alone.
    fillInput(1, 0.5f);
    ASSERT_EQ(instance->process(inputs, outputs, 64), kResultOk);
    EXPECT_FLOAT_EQ(out(0, 0), 0.25f);

    ASSERT_EQ(instance->activateBus(kAudio, kInput, 1, true), kResultOk);
    ASSERT_EQ(instance->process(inputs, outputs, 64), kResultOk);
    // The active side-chain is added to the main input: 0.25 + 0.5 = 0.75.
    EXPECT_FLOAT_EQ(out(0, 0), 0.75f);
}

TEST_F(OfflineHostTest, MusicalTimeMovesOnWithEachBlock)
{
    instance->setTempo(120.0);
    instance->setMusicalPosition(2.0);
    start(48000.0, 64);
    // 375 blocks of 64 make 24000 samples, half a second at 48 kHz. At 120 beats a minute that is
    // one quarter note, which takes the position from 2.0 to 3.0.
    for (int block = 0; block < 375; ++block) // half a second
        ASSERT_EQ(instance->process(inputs, outputs, 64), kResultOk);
    EXPECT_EQ(instance->processContext().projectTimeSamples, 24000);
    EXPECT_NEAR(instance->processContext().projectTimeMusic, 3.0, 1e-9);
    EXPECT_EQ(instance->processContext().sampleRate, 48000.0);
}

TEST_F(OfflineHostTest, StatesRoundTripAndReachTheController)
{
    start();
    instance->setParameter(kGainId, 0.75);
    // The change waits in the queue until a block carries it; a state read before this call would
    // still hold the default gain.
    ASSERT_EQ(instance->process(inputs, outputs, 64), kResultOk);

    Bytes state;
    ASSERT_TRUE(instance->getProcessorState(state));
    Bytes expected = littleEndianDouble(0.75);
    const Bytes mode = littleEndianDouble(0.0);
    // The processor state is the gain followed by the mode, 8 bytes each, with nothing before or
    // after them.
    expected.insert(expected.end(), mode.begin(), mode.end());
    EXPECT_EQ(state, expected);

    auto other = PluginInstance::create(module, error);
    ASSERT_TRUE(other) << error;
    ASSERT_EQ(other->setProcessorState(state), kResultOk);
    // The second instance has processed no block, so its controller can have the value only from
    // the state handed to it.
    EXPECT_DOUBLE_EQ(other->parameterValue(kGainId), 0.75);
    // Eight bytes hold the gain without the mode. A state cut short is refused, as is an empty
    // one.
    EXPECT_EQ(other->setProcessorState(Bytes(state.begin(), state.begin() + 8)), kResultFalse);
    EXPECT_EQ(other->setProcessorState({}), kResultFalse);

    Bytes controllerState;
    ASSERT_TRUE(other->getControllerState(controllerState));
    // The controller keeps a state of its own, apart from the processor's: restoring the gain left
    // its initial "test" in place.
    EXPECT_EQ(std::string(controllerState.begin(), controllerState.end()), "test");
    const std::string name = "hello";
    ASSERT_EQ(other->setControllerState(Bytes(name.begin(), name.end())), kResultOk);
    ASSERT_TRUE(other->getControllerState(controllerState));
    EXPECT_EQ(std::string(controllerState.begin(), controllerState.end()), "hello");
}

TEST_F(OfflineHostTest, PresetFilesHaveTheContainerLayoutAndLoadBack)
{
    TempFolder temp;
    const std::string path = temp.file("gain.vstpreset");
    instance->setParameter(kGainId, 0.75);
    start();
    // The gain was set before the start, and this block delivers it; the saved file would
    // otherwise hold the default.
    ASSERT_EQ(instance->process(inputs, outputs, 64), kResultOk);
    ASSERT_TRUE(instance->savePreset(path, error)) << error;

    Bytes file;
    ASSERT_TRUE(readFile(path, file, error));
    // Header, the processor state (16 bytes), the controller state ("test"), the
    // list: its id, its count and two entries of id, offset and size.
    ASSERT_EQ(file.size(), 48u + 16u + 4u + 8u + 2u * 20u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "VST3");
    EXPECT_EQ(readLittleEndian(file, 4, 4), 1u);
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 40), classIdToString(kProcessorCid));
    // The header points to the list, which follows both states: 48 + 16 + 4 = 68.
    EXPECT_EQ(readLittleEndian(file, 40, 8), 68u);
    EXPECT_EQ(std::string(file.begin() + 68, file.begin() + 72), "List");
    EXPECT_EQ(readLittleEndian(file, 72, 4), 2u);
    EXPECT_EQ(std::string(file.begin() + 76, file.begin() + 80), "Comp");
    // An entry's offset counts from the start of the file: the processor state begins right after
    // the 48-byte header, the controller state at 48 + 16 = 64.
    EXPECT_EQ(readLittleEndian(file, 80, 8), 48u);
    EXPECT_EQ(readLittleEndian(file, 88, 8), 16u);
    EXPECT_EQ(std::string(file.begin() + 96, file.begin() + 100), "Cont");
    EXPECT_EQ(readLittleEndian(file, 100, 8), 64u);
    EXPECT_EQ(readLittleEndian(file, 108, 8), 4u);
    EXPECT_EQ(Bytes(file.begin() + 48, file.begin() + 56), littleEndianDouble(0.75));

    auto other = PluginInstance::create(module, error);
    ASSERT_TRUE(other) << error;
    ASSERT_TRUE(other->loadPreset(path, error)) << error;
    EXPECT_DOUBLE_EQ(other->parameterValue(kGainId), 0.75);

    // Another plug-in's class id, and no file at all.
    file[8] = file[8] == 'A' ? 'B' : 'A';
    // One digit of the class id was changed and the rest of the file is intact, so the id alone
    // must cause the refusal.
    const std::string foreign = temp.file("foreign.vstpreset");
    ASSERT_TRUE(writeFile(foreign, file, error));
    EXPECT_FALSE(other->loadPreset(foreign, error));
    EXPECT_FALSE(other->loadPreset(temp.file("none.vstpreset"), error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST_F(OfflineHostTest, TwoInstancesOfOneModuleKeepTheirOwnValues)
{
    auto second = PluginInstance::create(module, error);
    ASSERT_TRUE(second) << error;
    // With the fixture's reference gone, a library unloaded too early would break the calls that
    // follow.
    module.reset(); // the instances keep the library loaded

    start();
    // The second instance needs buffers of its own, because start() binds the fixture's to the
    // first.
    AudioBuffers in2, out2;
    ASSERT_EQ(second->setupProcessing(48000.0, 64), kResultOk);
    ASSERT_EQ(second->startProcessing(), kResultOk);
    second->prepareBuffers(in2, out2);
    std::fill(in2.channel(0, 0), in2.channel(0, 0) + 64, 0.25f);
    second->setParameter(kGainId, 1.0);
    // Both instances run before either output is checked, so a gain shared between them would show
    // in the first: it must keep its factor of 1 while the second doubles 0.25 to 0.5.
    ASSERT_EQ(instance->process(inputs, outputs, 64), kResultOk);
    ASSERT_EQ(second->process(in2, out2, 64), kResultOk);
    EXPECT_FLOAT_EQ(out(0, 0), 0.25f);
    EXPECT_FLOAT_EQ(out2.channel(0, 0)[0], 0.5f);
}

TEST(ParameterChanges, QueuesKeepPointsInOffsetOrderAndReplaceEqualOffsets)
{
    ParameterChanges changes;
    int32 index = -1;
    IParamValueQueue* queue = changes.addParameterData(7, index);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(index, 0);
    struct Point
    {
        int32 offset;
        ParamValue value;
        int32 index; // where addPoint puts it
    };
    // 10 goes to index 0 and 30 after it; 20 slips between them at 1, and the second 20 replaces
    // that value at the same index. 0 then goes in front, which leaves four points from five
    // calls.
    constexpr Point points[] = {
        {10, 0.1, 0}, {30, 0.3, 1}, {20, 0.2, 1}, {20, 0.25, 1}, {0, 0.0, 0}};
    for (const Point& p : points)
    {
        SCOPED_TRACE(p.offset);
        int32 at = -1;
        EXPECT_EQ(queue->addPoint(p.offset, p.value, at), kResultTrue);
        EXPECT_EQ(at, p.index);
    }
    ASSERT_EQ(queue->getPointCount(), 4);
    // The index field is not read in this list; position in the array stands for it.
    const Point expected[] = {{0, 0.0, 0}, {10, 0.1, 0}, {20, 0.25, 0}, {30, 0.3, 0}};
    for (int32 i = 0; i < 4; ++i)
    {
        int32 offset = -1;
        ParamValue value = -1;
        ASSERT_EQ(queue->getPoint(i, offset, value), kResultTrue);
        EXPECT_EQ(offset, expected[i].offset);
        EXPECT_EQ(value, expected[i].value);
    }
    int32 offset;
    ParamValue value;
    EXPECT_EQ(queue->getPoint(4, offset, value), kResultFalse);
    EXPECT_EQ(queue->getPoint(-1, offset, value), kResultFalse);

    IParamValueQueue* second = changes.addParameterData(8, index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(second, changes.getParameterData(1));
    // Asking again for a known id returns its existing queue and index, so the pointer taken
    // before the second queue was added must still be good.
    EXPECT_EQ(changes.addParameterData(7, index), queue);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(changes.getParameterCount(), 2);
    EXPECT_EQ(changes.getParameterData(2), nullptr);
    changes.clear();
    EXPECT_EQ(changes.getParameterCount(), 0);
    EXPECT_EQ(changes.addParameterData(9, index)->getPointCount(),
              0); // a reused queue starts empty
}

} // namespace
