// The AudioEffect stand-in: the SDK's default behaviour of a processor base.
#include "public.sdk/source/vst/vstaudioeffect.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// Pins down what AudioEffect does when a plug-in overrides nothing, through a small subclass that
// declares its buses and exposes the stored setup. The fixture hands a test a new effect, and the
// tests go through the setup, the bus lists, the arrangements and the interface queries. Changes
// stay in the object, so the arrangement cases build an effect of their own per case. The expected
// counts and layouts follow from the buses the constructor adds.
class Effect : public AudioEffect
{
  public:
    Effect()
    {
        addAudioInput(u"Main In", SpeakerArr::kStereo);
        // A flags value of 0 leaves out kDefaultActive, which the bus helper test reads back for
        // input 1.
        addAudioInput(u"Aux In", SpeakerArr::kMono, kAux, 0);
        addAudioOutput(u"Main Out", SpeakerArr::kStereo);
        addEventInput(u"Events", 1);
        // No channel count is given, so the 16 channels checked later are the helper's default.
        addEventOutput(u"Events Out");
    }
    const ProcessSetup& setup() const { return processSetup; }
};

class AudioEffectTest : public ::testing::Test
{
  protected:
    // Effects are reference counted: releasing the reference that new created destroys the object,
    // so nothing calls delete.
    void TearDown() override { effect->release(); }
    Effect* effect = new Effect;
};

TEST_F(AudioEffectTest, StartsWithTheSdkDefaultSetup)
{
    EXPECT_EQ(effect->setup().sampleRate, 44100.0);
    EXPECT_EQ(effect->setup().maxSamplesPerBlock, 1024);
    EXPECT_EQ(effect->setup().symbolicSampleSize, kSample32);
    EXPECT_EQ(effect->setup().processMode, kRealtime);
    EXPECT_EQ(effect->getLatencySamples(), 0u);
    EXPECT_EQ(effect->getTailSamples(), kNoTail);
    EXPECT_EQ(effect->setProcessing(true), kNotImplemented);
    ProcessData data;
    EXPECT_EQ(effect->process(data), kNotImplemented);
}

TEST_F(AudioEffectTest, AcceptsOnly32BitSamples)
{
    EXPECT_EQ(effect->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(effect->canProcessSampleSize(kSample64), kResultFalse);

    // The fields are process mode, sample size, block size and rate. One bad field refuses the
    // setup whole: the 96000 must not be stored when the call fails.
    ProcessSetup setup{kOffline, kSample64, 512, 96000.0};
    EXPECT_EQ(effect->setupProcessing(setup), kResultFalse);
    EXPECT_EQ(effect->setup().sampleRate, 44100.0);

    // Nothing but the sample size changes, so that field alone decided the refusal above.
    setup.symbolicSampleSize = kSample32;
    EXPECT_EQ(effect->setupProcessing(setup), kResultOk);
    EXPECT_EQ(effect->setup().sampleRate, 96000.0);
    EXPECT_EQ(effect->setup().maxSamplesPerBlock, 512);
    EXPECT_EQ(effect->setup().processMode, kOffline);
}

TEST_F(AudioEffectTest, BusHelpersBuildWhatTheComponentReports)
{
    EXPECT_EQ(effect->getBusCount(kAudio, kInput), 2);
    EXPECT_EQ(effect->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(effect->getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(effect->getBusCount(kEvent, kOutput), 1);

    BusInfo info{};
    ASSERT_EQ(effect->getBusInfo(kAudio, kInput, 1, info), kResultTrue);
    EXPECT_EQ(info.channelCount, 1);
    EXPECT_EQ(info.busType, kAux);
    EXPECT_EQ(info.flags, 0u);
    ASSERT_EQ(effect->getBusInfo(kEvent, kInput, 0, info), kResultTrue);
    EXPECT_EQ(info.channelCount, 1);
    EXPECT_EQ(info.flags, static_cast<uint32>(BusInfo::kDefaultActive));
    ASSERT_EQ(effect->getBusInfo(kEvent, kOutput, 0, info), kResultTrue);
    EXPECT_EQ(info.channelCount, 16);

    EXPECT_NE(effect->getAudioInput(1), nullptr);
    EXPECT_EQ(effect->getAudioInput(2), nullptr);
    EXPECT_EQ(effect->getAudioInput(-1), nullptr);
    EXPECT_EQ(effect->getAudioOutput(1), nullptr);
    EXPECT_NE(effect->getEventInput(0), nullptr);
    EXPECT_EQ(effect->getEventOutput(1), nullptr);
    EXPECT_TRUE(effect->getAudioInput(0)->isActive() == false); // activation is the host's
}

TEST_F(AudioEffectTest, SetBusArrangementsAppliesWhatFitsTheBuses)
{
    struct Case
    {
        const char* what;
        std::vector<SpeakerArrangement> ins, outs;
        tresult result;
        SpeakerArrangement in0, in1, out0; // afterwards
    };
    const SpeakerArrangement M = SpeakerArr::kMono, S = SpeakerArr::kStereo;
    // Buses a request leaves out keep the constructor's layout: stereo and mono in, stereo out. A
    // refused request changes nothing, not even the buses that exist: three mono inputs leave
    // input 0 stereo. Channel counts are not compared with the declared layout, so 5.1 on a stereo
    // bus is accepted.
    const Case cases[] = {
        {"both mono", {M, M}, {M}, kResultTrue, M, M, M},
        {"only the first input", {M}, {M}, kResultTrue, M, M, M},
        {"no buses at all", {}, {}, kResultTrue, S, M, S},
        {"more inputs than exist", {M, M, M}, {M}, kResultFalse, S, M, S},
        {"more outputs than exist", {M}, {M, M}, kResultFalse, S, M, S},
        {"surround on stereo buses",
         {SpeakerArr::k51, S},
         {SpeakerArr::k51},
         kResultTrue,
         SpeakerArr::k51,
         S,
         SpeakerArr::k51},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Effect* fresh = new Effect;
        // The call takes pointers to non-const arrangements while the case is const, so it gets
        // copies. An empty vector passes a count of 0, which is accepted.
        auto ins = c.ins;
        auto outs = c.outs;
        EXPECT_EQ(fresh->setBusArrangements(ins.data(), static_cast<int32>(ins.size()), outs.data(),
                                            static_cast<int32>(outs.size())),
                  c.result);
        SpeakerArrangement arr = 0;
        ASSERT_EQ(fresh->getBusArrangement(kInput, 0, arr), kResultTrue);
        EXPECT_EQ(arr, c.in0);
        ASSERT_EQ(fresh->getBusArrangement(kInput, 1, arr), kResultTrue);
        EXPECT_EQ(arr, c.in1);
        ASSERT_EQ(fresh->getBusArrangement(kOutput, 0, arr), kResultTrue);
        EXPECT_EQ(arr, c.out0);
        BusInfo info{};
        ASSERT_EQ(fresh->getBusInfo(kAudio, kOutput, 0, info), kResultTrue);
        // The bus info must follow the new arrangement: 1 channel for mono, 6 for 5.1.
        EXPECT_EQ(info.channelCount, SpeakerArr::getChannelCount(c.out0));
        fresh->release();
    }
}

TEST_F(AudioEffectTest, RejectsBadArrangementRequests)
{
    SpeakerArrangement arr = SpeakerArr::kMono;
    EXPECT_EQ(effect->setBusArrangements(&arr, -1, &arr, 1), kInvalidArgument);
    EXPECT_EQ(effect->setBusArrangements(nullptr, 1, &arr, 1), kInvalidArgument);
    EXPECT_EQ(effect->getBusArrangement(kInput, 2, arr), kInvalidArgument);
    EXPECT_EQ(effect->getBusArrangement(kOutput, -1, arr), kInvalidArgument);
    // Both failed queries must leave the output argument as it was.
    EXPECT_EQ(arr, SpeakerArr::kMono);
}

TEST_F(AudioEffectTest, AnswersItsInterfaces)
{
    for (const FUID* iid : {&IAudioProcessor::iid, &IComponent::iid, &IPluginBase::iid,
                            &IConnectionPoint::iid, &FUnknown::iid})
    {
        void* obj = nullptr;
        EXPECT_EQ(effect->queryInterface(iid->toTUID(), &obj), kResultOk);
        ASSERT_NE(obj, nullptr);
        // A successful query adds a reference; without this release the one in TearDown would not
        // be the last and the effect would leak.
        static_cast<FUnknown*>(obj)->release();
    }
    void* obj = nullptr;
    EXPECT_EQ(effect->queryInterface(IEditController::iid.toTUID(), &obj), kNoInterface);
}

} // namespace
