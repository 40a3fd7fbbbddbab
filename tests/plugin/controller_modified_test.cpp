// The preset's modified mark as hosts drive the controller: VST 3 hosts hand every value
// back after an edit or a preset load, some of them rounded to the single precision they
// keep it in. Only another value changes the preset.
#include "controller_support.h"

#include "../temp_folder.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace plugin_test;

namespace
{

// A host that keeps values as floats: every edit it is told of comes straight back to
// the controller, rounded, from inside performEdit.
struct EchoingHost : QuietHandler
{
    VeltraneController* controller = nullptr;
    int echoes = 0;

    tresult PLUGIN_API performEdit(ParamID id, ParamValue value) override
    {
        ++echoes;
        controller->setParamNormalized(id, static_cast<float>(value));
        return kResultOk;
    }
};

// Values no float holds exactly, so that a host's rounding shows.
ParamValue presetValue(ParamID id)
{
    return (id + 1) / 23.0;
}

class ModifiedMarkTest : public ControllerTest
{
  protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        host.controller = controller;
        // "Alpha" on disk, and other values in the controller before it is loaded.
        for (ParamID id = 0; id < kNumRecordParams; ++id)
            controller->setParamNormalized(id, presetValue(id));
        controller->setPresetName("Alpha");
        ASSERT_TRUE(controller->savePreset(alphaPath.c_str()));
        for (ParamID id = 0; id < kNumRecordParams; ++id)
            controller->setParamNormalized(id, 1.0 - presetValue(id));
        ASSERT_TRUE(controller->isPresetModified());

        controller->setComponentHandler(&host);
        ASSERT_TRUE(controller->loadPreset(alphaPath.c_str()));
    }

    TempFolder presets{"veltrane-modified"};
    const std::string alphaPath = presets.path + "/Alpha.qmpf";
    EchoingHost host; // outlives the controller's reference to it
};

} // namespace

TEST_F(ModifiedMarkTest, APresetJustLoadedIsCleanThoughTheHostEchoedEveryEdit)
{
    EXPECT_EQ(host.echoes, static_cast<int>(kNumEngineParams));
    EXPECT_FALSE(controller->isPresetModified());
    for (ParamID id = 0; id < kNumEngineParams; ++id)
        EXPECT_EQ(controller->getParamNormalized(id), presetValue(id)) << id;
}

TEST_F(ModifiedMarkTest, ValuesTheControllerAlreadyHasChangeNothing)
{
    MemoryStream componentState;
    ASSERT_EQ(controller->getState(&componentState), kResultOk); // its head is the record
    MemoryStream controllerState;
    ASSERT_EQ(controller->getState(&controllerState), kResultOk);

    struct Case
    {
        const char* name;
        void (*send)(VeltraneController*, ParamID, ParamValue);
    };
    const Case cases[] = {
        {"each value as it is",
         [](VeltraneController* c, ParamID id, ParamValue v) { c->setParamNormalized(id, v); }},
        {"each value rounded to float", [](VeltraneController* c, ParamID id, ParamValue v)
         { c->setParamNormalized(id, static_cast<float>(v)); }},
        {"each value twice, rounded and as it is",
         [](VeltraneController* c, ParamID id, ParamValue v)
         {
             c->setParamNormalized(id, static_cast<float>(v));
             c->setParamNormalized(id, v);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (ParamID id = 0; id < kNumRecordParams; ++id)
            c.send(controller, id, presetValue(id));
        EXPECT_FALSE(controller->isPresetModified());
    }

    SCOPED_TRACE("the whole state again");
    componentState.seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(controller->setComponentState(&componentState), kResultOk);
    controllerState.seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(controller->setState(&controllerState), kResultOk);
    EXPECT_FALSE(controller->isPresetModified());
    EXPECT_STREQ(controller->getPresetName(), "Alpha");
}

TEST_F(ModifiedMarkTest, RoundedEchoesKeepThePresetsOwnBytes)
{
    for (ParamID id = 0; id < kNumRecordParams; ++id)
        controller->setParamNormalized(id, static_cast<float>(presetValue(id)));
    const std::string againPath = presets.path + "/Again.qmpf";
    ASSERT_TRUE(controller->savePreset(againPath.c_str()));
    EXPECT_EQ(readFile(againPath), readFile(alphaPath));
}

TEST_F(ModifiedMarkTest, AnyOtherValueMarksThePreset)
{
    // The smallest change a float-keeping host can make, and larger ones, for every
    // value a preset holds (18 has no parameter object and still is one).
    for (ParamID id = 0; id < kNumRecordParams; ++id)
    {
        const auto held = static_cast<float>(presetValue(id));
        const ParamValue others[] = {std::nextafter(held, 2.0f), std::nextafter(held, -1.0f), 0.0,
                                     1.0};
        for (ParamValue other : others)
        {
            SCOPED_TRACE(testing::Message() << "id " << id << " set to " << other);
            ASSERT_TRUE(controller->loadPreset(alphaPath.c_str()));
            ASSERT_FALSE(controller->isPresetModified());
            controller->setParamNormalized(id, other);
            EXPECT_TRUE(controller->isPresetModified());
            if (id != kReservedId)
            {
                EXPECT_EQ(controller->getParamNormalized(id), other);
            }
        }
    }
}

TEST_F(ModifiedMarkTest, AValueOutsideTheRangeIsTheEndItClampsTo)
{
    controller->setParamNormalized(kLfoSyncId, 1.0);
    controller->setParamNormalized(kSaturationId, 0.0);
    ASSERT_TRUE(controller->savePreset(alphaPath.c_str()));
    ASSERT_FALSE(controller->isPresetModified());

    controller->setParamNormalized(kLfoSyncId, 1.5);
    controller->setParamNormalized(kSaturationId, -0.25);
    EXPECT_FALSE(controller->isPresetModified());
    controller->setParamNormalized(kSaturationId, 1.5);
    EXPECT_TRUE(controller->isPresetModified());
}
