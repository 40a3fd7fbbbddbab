// A new instance as a host makes it through the factory, with no "Default" preset: the
// defaults the parameters declare are the values the processor starts with, and the
// controller asks the host to read its values again whenever they changed behind its
// back (a state handed over, LFO Sync switching the LFO Rate's texts).
#include "no_presets.h"

#include "plugin/VeltraneIds.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// A component handler that counts the re-read requests and runs what a host does inside
// one (reading values and texts, or calling back into the controller).
struct RereadingHost : IComponentHandler
{
    std::vector<int32> requests; // the flags of each restartComponent
    std::function<void()> onRequest;

    tresult PLUGIN_API beginEdit(ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit(ParamID, ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit(ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        requests.push_back(flags);
        // A host that loops would call back without end; stop well before the stack does.
        if (onRequest && requests.size() < 16)
            onRequest();
        return kResultOk;
    }
    tresult PLUGIN_API queryInterface(const TUID, void**) override { return kNoInterface; }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// The values of ids 0 to 17 a processor starts with when no "Default" preset reads:
// everything 0 but the cutoffs, resonances and depths, and LFO Sync on.
constexpr ParamValue kStartValues[kNumEngineParams] = {
    double(0.415f),
    double(0.2f),
    0.0,
    0.5,
    0.5,
    0.5,
    double(0.1f),
    0.0,
    0.5,
    0.5,
    0.0,
    0.0,
    0.0,
    1.0,
    0.0,
    0.0,
    0.0,
    0.0,
};

class NewInstanceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        useNoPresets();
        factory = GetPluginFactory();
        ASSERT_TRUE(factory);
        void* object = nullptr;
        ASSERT_EQ(factory->createInstance(VeltraneProcessorUID, IComponent::iid, &object),
                  kResultOk);
        processor = static_cast<IComponent*>(object);
        ASSERT_EQ(processor->initialize(nullptr), kResultOk);
        object = nullptr;
        ASSERT_EQ(factory->createInstance(VeltraneControllerUID, IEditController::iid, &object),
                  kResultOk);
        controller = static_cast<IEditController*>(object);
        ASSERT_EQ(controller->initialize(nullptr), kResultOk);
    }
    void TearDown() override
    {
        if (controller)
        {
            controller->setComponentHandler(nullptr);
            controller->terminate();
            controller->release();
        }
        if (processor)
        {
            processor->terminate();
            processor->release();
        }
        if (factory)
            factory->release();
    }

    // What a host does once both halves exist: the processor's state to the controller.
    tresult handOverProcessorState()
    {
        MemoryStream state;
        EXPECT_EQ(processor->getState(&state), kResultOk);
        state.seek(0, IBStream::kIBSeekSet, nullptr);
        return controller->setComponentState(&state);
    }

    std::string text(ParamID id, ParamValue value)
    {
        String128 wide{};
        EXPECT_EQ(controller->getParamStringByValue(id, value, wide), kResultOk);
        char narrow[128] = {};
        UString(wide, 128).toAscii(narrow, sizeof(narrow));
        return narrow;
    }

    IPluginFactory* factory = nullptr;
    IComponent* processor = nullptr;
    IEditController* controller = nullptr;
    RereadingHost host; // outlives the controller's reference to it
};

} // namespace

TEST_F(NewInstanceTest, EveryDeclaredDefaultIsTheValueTheInstanceStartsWith)
{
    controller->setComponentHandler(&host);
    ASSERT_EQ(handOverProcessorState(), kResultOk);
    ASSERT_EQ(controller->getParameterCount(), 22);
    for (int32 index = 0; index < controller->getParameterCount(); ++index)
    {
        ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(index, info), kResultOk);
        SCOPED_TRACE(testing::Message() << "id " << info.id);
        EXPECT_EQ(info.defaultNormalizedValue, controller->getParamNormalized(info.id));
        const ParamValue start = info.id < kNumEngineParams ? kStartValues[info.id] : 0.0;
        EXPECT_EQ(info.defaultNormalizedValue, start);
    }
}

TEST_F(NewInstanceTest, TheDefaultsReadAsTheWindowShowsANewInstance)
{
    ASSERT_EQ(handOverProcessorState(), kResultOk);
    struct Case
    {
        ParamID id;
        const char* text;
    };
    const Case cases[] = {
        {kFrequency1Id, "1.08k"}, {kResonance1Id, "020"},  {kFrequency2Id, "2.00k"},
        {kResonance2Id, "010"},   {kLfoSyncId, "On"},      {kLfoRateId, "1/32 "},
        {kLfoAmount1Id, "+000"},  {kType2Id, "2 pole LP"}, {kRoutingId, "Series"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(static_cast<int32>(c.id), info), kResultOk);
        ASSERT_EQ(info.id, c.id);
        EXPECT_EQ(text(c.id, info.defaultNormalizedValue), c.text);
    }
}

TEST_F(NewInstanceTest, AHandedOverStateAsksTheHostOnceToReadTheValuesAgain)
{
    // A processor that starts elsewhere, as from a user's "Default" preset.
    std::vector<ParamValue> values(kNumEngineParams);
    for (ParamID id = 0; id < kNumEngineParams; ++id)
        values[id] = (id + 1) / 19.0;
    MemoryStream record;
    ASSERT_EQ(processor->getState(&record), kResultOk);
    record.seek(0, IBStream::kIBSeekSet, nullptr);
    // Rewrite the values in the processor's own state (ids 0-4, spare, 5-9, spare, 10-17).
    auto* bytes = reinterpret_cast<uint8*>(record.getData());
    for (ParamID id = 0; id < kNumEngineParams; ++id)
    {
        const uint32 slot = id <= 4 ? id : id <= 9 ? id + 1 : id + 2;
        std::memcpy(bytes + 4 + 8 * slot, &values[id], 8); // little-endian, as the host is
    }
    ASSERT_EQ(processor->setState(&record), kResultOk);

    std::vector<ParamValue> readInRequest;
    host.onRequest = [&]
    {
        for (ParamID id = 0; id < kNumEngineParams; ++id)
            readInRequest.push_back(controller->getParamNormalized(id));
    };
    controller->setComponentHandler(&host);
    ASSERT_EQ(handOverProcessorState(), kResultOk);
    EXPECT_EQ(host.requests, std::vector<int32>{kParamValuesChanged});
    EXPECT_EQ(readInRequest, values);
}

TEST_F(NewInstanceTest, AStateWithoutAHandlerIsTakenQuietly)
{
    ASSERT_EQ(handOverProcessorState(), kResultOk);
    EXPECT_EQ(controller->getParamNormalized(kFrequency1Id), kStartValues[kFrequency1Id]);
    controller->setParamNormalized(kLfoSyncId, 0.0);
    EXPECT_EQ(text(kLfoRateId, 0.0), "0.01");
}

TEST_F(NewInstanceTest, SwitchingLfoSyncAsksTheHostToReadTheRateTextsAgain)
{
    controller->setComponentHandler(&host);
    ASSERT_EQ(handOverProcessorState(), kResultOk);
    std::string textInRequest;
    host.onRequest = [&] { textInRequest = text(kLfoRateId, controller->getParamNormalized(10)); };
    host.requests.clear();

    struct Step
    {
        ParamValue sync;
        size_t requests; // in all, after this step
        const char* rateText;
    };
    const Step steps[] = {
        {0.0, 1, "0.01"},        // on to off: hertz
        {0.0, 1, "0.01"},        // the same value again
        {0.3, 1, "0.01"},        // still off (on above 0.5)
        {0.5, 1, "0.01"},        // 0.5 is not above 0.5
        {0.6, 2, "1/32 "},       // off to on: note values
        {1.0, 2, "1/32 "},       // still on
        {float(0.2), 3, "0.01"}, // on to off, in a float-keeping host's value
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(testing::Message() << "LFO Sync " << s.sync);
        controller->setParamNormalized(kLfoSyncId, s.sync);
        EXPECT_EQ(host.requests.size(), s.requests);
        EXPECT_EQ(textInRequest, s.rateText);
        EXPECT_EQ(text(kLfoRateId, 0.0), s.rateText);
    }
    for (int32 flags : host.requests)
        EXPECT_EQ(flags, kParamValuesChanged);
}

TEST_F(NewInstanceTest, AHostCallingBackFromTheRequestCannotMakeItLoop)
{
    controller->setComponentHandler(&host);
    ASSERT_EQ(handOverProcessorState(), kResultOk);

    struct Case
    {
        const char* name;
        void (*inRequest)(IEditController*);
    };
    const Case cases[] = {
        {"hands every value back",
         [](IEditController* c)
         {
             for (ParamID id = 0; id < kNumEngineParams; ++id)
                 c->setParamNormalized(id, static_cast<float>(c->getParamNormalized(id)));
         }},
        {"flips LFO Sync back", [](IEditController* c)
         { c->setParamNormalized(kLfoSyncId, c->getParamNormalized(kLfoSyncId) > 0.5 ? 0 : 1); }},
        {"hands the state over again",
         [](IEditController* c)
         {
             MemoryStream state;
             // The controller's own state starts with the record the processor's is.
             c->getState(&state);
             state.seek(0, IBStream::kIBSeekSet, nullptr);
             c->setComponentState(&state);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        host.onRequest = [&] { c.inRequest(controller); };
        host.requests.clear();
        controller->setParamNormalized(kLfoSyncId,
                                       controller->getParamNormalized(13) > 0.5 ? 0 : 1);
        EXPECT_EQ(host.requests.size(), 1u);
        host.requests.clear();
        ASSERT_EQ(handOverProcessorState(), kResultOk);
        EXPECT_EQ(host.requests.size(), 1u);
    }
}
