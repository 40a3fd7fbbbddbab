// PluginInstance: one processor and its controller, driven as a host drives them.
//
// Creation goes the way hosts go: the processor class is created through the
// factory and initialised with the host context; its controller class id leads
// to the controller, which is initialised too; both are connected through
// connection proxies; the controller gets the component handler and then the
// processor's state (setComponentState). The default-active buses are activated.
//
// Then a caller chooses bus arrangements, calls setupProcessing and
// startProcessing, and processes blocks. Each block carries the input parameter
// changes queued since the last block (including the values the controller sent
// through performEdit, as a host forwards them), the queued events and,
// when enabled, the process context; afterwards the output parameter changes
// are readable and, by default, their last values are passed to the controller's
// setParamNormalized, as a host passes meters on. Musical time moves on by each
// processed block.
//
// Threads: process() and the queues belong to the processing thread. The state
// calls may run on another thread while it processes, as a host's main thread
// does; setProcessorState then also calls the controller, and so does process()
// when it forwards output values, so a test that restores states during
// processing switches the forwarding off (setForwardOutputParameters(false)).
// Instances share nothing but their module: two instances may run on two threads.
#pragma once

#include "audio_buffers.h"
#include "component_handler.h"
#include "connection_proxy.h"
#include "event_list.h"
#include "host_application.h"
#include "parameter_changes.h"
#include "plugin_module.h"
#include "state_streams.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <memory>
#include <string>
#include <vector>

namespace offlinehost
{

struct ParameterDescription
{
    Steinberg::Vst::ParamID id = 0;
    std::string title;
    std::string shortTitle;
    std::string units;
    Steinberg::int32 stepCount = 0;
    Steinberg::Vst::ParamValue defaultValue = 0.0;
    Steinberg::Vst::UnitID unitId = 0;
    Steinberg::int32 flags = 0;
};

class PluginInstance
{
  public:
    /** Creates the processor of class processorClass and its controller. */
    static std::unique_ptr<PluginInstance>
    create(std::shared_ptr<PluginModule> module, const ClassId& processorClass, std::string& error);
    /** The same for the module's first audio-effect class. */
    static std::unique_ptr<PluginInstance> create(std::shared_ptr<PluginModule> module,
                                                  std::string& error);

    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    //--- the plug-in's interfaces (controller null when the plug-in has none)
    Steinberg::Vst::IComponent* component() const { return componentPtr; }
    Steinberg::Vst::IAudioProcessor* processor() const { return processorPtr; }
    Steinberg::Vst::IEditController* controller() const { return controllerPtr; }
    const ClassId& processorClassId() const { return processorClass; }
    const ClassId& controllerClassId() const { return controllerClass; }

    //--- the host's side
    HostApplication& hostContext() { return *host; }
    ComponentHandler& componentHandler() { return *handler; }
    MessageLog& messages() { return *messageLog; }
    /** A new message from the host context (as a plug-in's allocateMessage gets it). */
    Steinberg::IPtr<Steinberg::Vst::IMessage> createMessage(const char* id);
    /** The plug-in's own connection points, for sending a message to one side. */
    Steinberg::Vst::IConnectionPoint* processorConnection() const;
    Steinberg::Vst::IConnectionPoint* controllerConnection() const;

    //--- buses
    Steinberg::int32 busCount(Steinberg::Vst::MediaType type,
                              Steinberg::Vst::BusDirection dir) const;
    bool busInfo(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                 Steinberg::int32 index, Steinberg::Vst::BusInfo& info) const;
    Steinberg::tresult activateBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                   Steinberg::int32 index, bool state);
    Steinberg::tresult setBusArrangements(std::vector<Steinberg::Vst::SpeakerArrangement> inputs,
                                          std::vector<Steinberg::Vst::SpeakerArrangement> outputs);
    /** The arrangement of every audio bus of a direction, as getBusArrangement reports it. */
    std::vector<Steinberg::Vst::SpeakerArrangement>
    busArrangements(Steinberg::Vst::BusDirection dir) const;
    /** Channel counts per audio bus of a direction, from the reported arrangements. */
    std::vector<Steinberg::int32> channelCounts(Steinberg::Vst::BusDirection dir) const;
    /** Sizes both buffer sets for the current arrangements and the set-up block size. */
    void prepareBuffers(AudioBuffers& inputs, AudioBuffers& outputs) const;

    //--- processing
    Steinberg::tresult setupProcessing(double sampleRate, Steinberg::int32 maxSamplesPerBlock,
                                       Steinberg::int32 processMode = Steinberg::Vst::kOffline);
    const Steinberg::Vst::ProcessSetup& processSetup() const { return setup; }
    /** setActive(true), then setProcessing(true) (a kNotImplemented answer is fine). */
    Steinberg::tresult startProcessing();
    /** setProcessing(false), then setActive(false); nothing when not started. */
    Steinberg::tresult stopProcessing();
    bool isActive() const { return active; }

    /** The changes and events the next block carries; cleared after each block. */
    ParameterChanges& inputParameterChanges() { return inputChanges; }
    EventList& inputEvents() { return events; }
    /** What the processor wrote in the last block. */
    ParameterChanges& outputParameterChanges() { return outputChanges; }

    /** The context blocks carry when enabled (off until a tempo or position is set). */
    Steinberg::Vst::ProcessContext& processContext() { return context; }
    /** Tempo in beats per minute (marks the tempo valid and enables the context). */
    void setTempo(double bpm);
    /** Position in quarter notes (marks musical time valid, playing, and enables the context). */
    void setMusicalPosition(double quarterNotes);
    /** Whether output parameter values are passed to the controller (default on). */
    void setForwardOutputParameters(bool forward) { forwardOutputs = forward; }

    /** One block: numSamples samples of the given buses with everything queued. */
    Steinberg::tresult process(AudioBuffers& inputs, AudioBuffers& outputs,
                               Steinberg::int32 numSamples);
    Steinberg::tresult process(Steinberg::Vst::AudioBusBuffers* inputs, Steinberg::int32 numInputs,
                               Steinberg::Vst::AudioBusBuffers* outputs,
                               Steinberg::int32 numOutputs, Steinberg::int32 numSamples);

    //--- parameters, through the controller
    std::vector<ParameterDescription> parameters() const;
    /** A parameter by decimal id, or by title (exact first, then ignoring case). */
    bool findParameter(const std::string& idOrTitle, Steinberg::Vst::ParamID& id) const;
    std::string valueText(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) const;
    bool valueFromText(Steinberg::Vst::ParamID id, const std::string& text,
                       Steinberg::Vst::ParamValue& value) const;
    Steinberg::Vst::ParamValue parameterValue(Steinberg::Vst::ParamID id) const;
    /** As a host's automation: the controller's value and a change in the next block. */
    void setParameter(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value,
                      Steinberg::int32 sampleOffset = 0);

    //--- state and presets
    bool getProcessorState(Bytes& bytes) const;
    /** The processor's setState; on success the controller's setComponentState, as a
        host restores a project. Returns the processor's result. */
    Steinberg::tresult setProcessorState(const Bytes& bytes);
    bool getControllerState(Bytes& bytes) const;
    Steinberg::tresult setControllerState(const Bytes& bytes);
    /** A VST 3 preset file (processor and controller state, the processor's class id). */
    bool savePreset(const std::string& path, std::string& error) const;
    bool loadPreset(const std::string& path, std::string& error);

    //--- the editor: the controller's view of that name (may be null)
    Steinberg::IPtr<Steinberg::IPlugView> createView(const char* name = "editor");

  private:
    PluginInstance() = default;
    void release();
    void forwardOutputParameters();
    void advanceTime(Steinberg::int32 numSamples);

    std::shared_ptr<PluginModule> module;
    ClassId processorClass{};
    ClassId controllerClass{};

    std::unique_ptr<HostApplication> host;
    std::unique_ptr<ComponentHandler> handler;
    std::shared_ptr<MessageLog> messageLog;
    std::unique_ptr<ConnectionProxy> toController; // carries the processor's messages
    std::unique_ptr<ConnectionProxy> toProcessor;  // carries the controller's messages

    Steinberg::Vst::IComponent* componentPtr = nullptr;
    Steinberg::Vst::IAudioProcessor* processorPtr = nullptr;
    Steinberg::Vst::IEditController* controllerPtr = nullptr;
    bool controllerIsComponent = false;
    bool componentInitialized = false;
    bool controllerInitialized = false;

    Steinberg::Vst::ProcessSetup setup{};
    bool active = false;
    bool processing = false;

    ParameterChanges inputChanges;
    ParameterChanges outputChanges;
    EventList events;
    Steinberg::Vst::ProcessContext context{};
    bool contextEnabled = false;
    bool forwardOutputs = true;
};

} // namespace offlinehost
