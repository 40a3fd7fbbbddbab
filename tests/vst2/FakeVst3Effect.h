// A small VST 3 effect for testing the VST 2 wrapper by itself: a gain processor that
// reports what it receives (parameter changes, events, musical time, set-up, buses),
// and a controller with a long-titled gain, a list and a read-only meter.
//
// The processor multiplies by its gain (id 0, the last point of the block) and writes
// the gain back as the meter (id 2); its state is the gain as a double and the
// characters "GAIN". What both halves saw is collected in one process-wide probe.
#pragma once

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/vsttypes.h"
#include "vst2/Vst2Interface.h"

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fakeeffect {

constexpr Steinberg::Vst::ParamID kGainId = 0;
constexpr Steinberg::Vst::ParamID kModeId = 1;
constexpr Steinberg::Vst::ParamID kMeterId = 2;
constexpr double kDefaultGain = 0.5;

/** What the fake processor and controller saw, reset by each test. */
struct Probe
{
    // processor
    std::vector<std::vector<std::pair<Steinberg::Vst::ParamID, double>>> changesPerBlock;
    std::vector<Steinberg::int32> blockLengths;
    std::vector<std::pair<size_t, Steinberg::Vst::Event>> events; // block number, event
    std::vector<Steinberg::Vst::ProcessContext> contexts;
    std::vector<bool> contextPresent;
    Steinberg::Vst::ProcessSetup setup{};
    int setupCalls = 0;
    std::vector<bool> activations;
    double processorGain = kDefaultGain;
    int inputChannels = 0;
    int outputChannels = 0;
    // controller
    std::vector<std::pair<Steinberg::Vst::ParamID, double>> controllerSets;
    std::vector<std::thread::id> controllerThreads;
    std::vector<std::string> messagesReceived;
    bool controllerHasEditor = false;
    void* editorParent = nullptr; // the window the editor is attached to
    int editorTimerTicks = 0;     // the editor's timer, run by the frame's run loop
    int editorViewsMade = 0;      // every view the controller made, probes included
};

Probe& probe();
void resetProbe();

/** A user's edit in the live controller: beginEdit, performEdit, endEdit to its host. */
void editInController(Steinberg::Vst::ParamID id, double value);

/** The factory with the fake processor and controller. */
Steinberg::IPluginFactory* factory();
extern const Steinberg::TUID kProcessorUID;

/** A VST 2 entry that wraps the fake processor with the unique id 'Fk23'. */
vst2::AEffect* entry(vst2::audioMasterCallback audioMaster);

} // namespace fakeeffect
