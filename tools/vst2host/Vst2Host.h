// A small VST 2.4 host for tests and for the command-line tool: it loads a plug-in's
// shared object, opens the effect, answers the plug-in's callbacks (time info with
// tempo and position, sample rate, block size, automation reports) and drives it
// through its dispatcher and processReplacing.
//
// Everything runs on the calling thread; the host stands in for both the user-interface
// and the audio thread of a real host, one after the other.
#pragma once

#include "vst2/Vst2Interface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vst2host {

/** One report the plug-in made through the host callback. */
struct AutomationReport
{
    enum Kind
    {
        kBeginEdit,
        kAutomate,
        kEndEdit,
    };
    Kind kind;
    int32_t index;
    float value;          // kAutomate only
};

/** What the host answers for audioMasterGetTime. */
struct Transport
{
    double tempo = 120.0;
    double ppqPosition = 0.0;  // quarter notes at the start of the next block
    double samplePosition = 0.0;
    bool playing = true;
    bool tempoValid = true;
    bool ppqValid = true;
    bool advance = true;       // move the positions on after each processed block
    bool available = true;     // false: audioMasterGetTime answers null
};

/** A text the plug-in wrote into a host buffer, and whether it stayed in its limit. */
struct BoundedText
{
    std::string text;
    bool withinLimit = true;   // nothing was written behind limit + 1 bytes
};

class Vst2Plugin
{
public:
    /** Loads the shared object at path and opens its effect (VSTPluginMain, or main where
        only that is exported). Null, with a reason in error, when that fails. */
    static std::unique_ptr<Vst2Plugin> load(const std::string& path, std::string* error);
    /** Opens the effect of an entry function linked into this program. */
    static std::unique_ptr<Vst2Plugin> open(vst2::VstPluginMainProc entry, std::string* error);
    /** Suspends a resumed effect, closes it and unloads the shared object. */
    ~Vst2Plugin();

    Vst2Plugin(const Vst2Plugin&) = delete;
    Vst2Plugin& operator=(const Vst2Plugin&) = delete;

    vst2::AEffect* effect() const { return effect_; }
    const std::string& entryName() const { return entryName_; }
    vst2::VstIntPtr dispatch(vst2::VstInt32 opcode, vst2::VstInt32 index = 0,
                             vst2::VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

    // Identity
    std::string effectName();
    std::string vendorString();
    std::string productString();
    int32_t vendorVersion();
    int32_t vstVersion();
    int32_t category();
    int32_t canDo(const char* what);
    bool hasChunks() const;
    bool hasEditor() const;

    // Parameters
    int32_t numParams() const;
    BoundedText paramName(int32_t index);
    BoundedText paramLabel(int32_t index);
    BoundedText paramDisplay(int32_t index);
    float getParameter(int32_t index);
    void setParameter(int32_t index, float value);
    bool canBeAutomated(int32_t index);

    // Set-up and processing
    void setSampleRate(float rate);
    void setBlockSize(int32_t frames);
    /** effMainsChanged(1) then effStartProcess. */
    void resume();
    /** effStopProcess then effMainsChanged(0). */
    void suspend();
    bool resumed() const { return resumed_; }
    /** effSetSpeakerArrangement with mono or stereo layouts. */
    bool setSpeakerArrangement(int32_t inputs, int32_t outputs);
    /** Queues MIDI events for the next process call (sent with effProcessEvents there). */
    void queueMidi(const std::vector<vst2::VstMidiEvent>& events);
    /** Sends the queued events, then runs processReplacing over frames samples. The
        buffers hold numInputs and numOutputs channels of the effect record. */
    void process(float** inputs, float** outputs, int32_t frames);
    /** Non-interleaved convenience form: input channels of equal length in, output
        channels of that length out. Processes in host blocks of blockSize samples. */
    std::vector<std::vector<float>> processAll(const std::vector<std::vector<float>>& input,
                                               int32_t blockSize);

    // State
    std::vector<uint8_t> getChunk(bool program = false);
    bool setChunk(const std::vector<uint8_t>& data, bool program = false);
    bool setChunk(const void* data, size_t size, bool program = false);

    void editIdle() { dispatch(vst2::effEditIdle); }

    // What the plug-in told the host
    Transport transport;
    std::vector<AutomationReport> automation;
    int updateDisplayCount = 0;
    int ioChangedCount = 0;
    int timeInfoRequests = 0;

private:
    Vst2Plugin() = default;
    static std::unique_ptr<Vst2Plugin> start(std::unique_ptr<Vst2Plugin> plugin,
                                             vst2::VstPluginMainProc entry, std::string* error);
    BoundedText boundedString(vst2::VstInt32 opcode, int32_t index, size_t limit);
    static vst2::VstIntPtr hostCallback(vst2::AEffect* effect, vst2::VstInt32 opcode,
                                        vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr,
                                        float opt);
    vst2::VstIntPtr answer(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value,
                           void* ptr, float opt);

    void* library_ = nullptr;
    vst2::AEffect* effect_ = nullptr;
    std::string entryName_;
    float sampleRate_ = 44100.0f;
    int32_t blockSize_ = 512;
    bool resumed_ = false;
    bool inProcess_ = false;
    vst2::VstTimeInfo timeInfo_{};
    std::vector<vst2::VstMidiEvent> pendingMidi_;
    std::vector<vst2::VstMidiEvent> sentMidi_;   // alive until the process call after sending
    std::vector<uint8_t> eventsStorage_;
};

/** A note-on or note-off as the host sends it. */
vst2::VstMidiEvent makeMidiEvent(int32_t deltaFrames, uint8_t status, uint8_t data1,
                                 uint8_t data2);

/** The four-character text of a unique id ('QMv3' → "QMv3"). */
std::string fourCharText(int32_t id);

} // namespace vst2host
