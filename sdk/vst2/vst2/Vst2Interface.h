// The VST 2.4 binary interface: the records, callbacks, opcodes and constants
// that a VST 2 host and a VST 2 plug-in exchange across the shared object's
// boundary. Written for this project from the interface as hosts and plug-ins
// use it; the names are the customary ones, so that code on both sides reads as
// VST 2 code always has.
//
// Everything here is plain C layout. The records are passed by pointer between
// separately compiled binaries, so field order, types and sizes are fixed: the
// static_asserts at the end pin the x86-64 Linux layout (natural alignment, no
// packing; pointers and intptr_t are 8 bytes).
//
// Conventions of the interface:
// - The host loads the shared object and calls its entry `VSTPluginMain` (old
//   plug-ins export it as `main`) with the host callback; the plug-in answers
//   with its effect record, or null when it refuses the host.
// - Everything afterwards goes through two functions: the record's `dispatcher`
//   (host to plug-in) and the callback `audioMaster` (plug-in to host), each
//   taking an opcode and the generic arguments (index, value, ptr, opt) whose
//   meaning the opcode gives; the comments at each opcode say which are used.
// - Strings are 8-bit, NUL-terminated, written into buffers the caller owns.
//   The length limits below count characters without the terminator; a plug-in
//   that writes more than a host's buffer holds corrupts the host's memory.
// - Parameter values are floats from 0 to 1.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vst2 {

using VstInt16 = int16_t;
using VstInt32 = int32_t;
using VstIntPtr = intptr_t;

/** Builds a four-character code with the first character in the most significant byte
    ('VstP', 'QMv3'). */
constexpr VstInt32 fourCharCode(char a, char b, char c, char d)
{
    return static_cast<VstInt32>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
                                 (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
                                 (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
                                 static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

/** The interface version a 2.4 host and plug-in report (audioMasterVersion, effGetVstVersion). */
constexpr VstInt32 kVstVersion = 2400;

/** The effect record's magic: 'VstP'. */
constexpr VstInt32 kEffectMagic = fourCharCode('V', 's', 't', 'P');

struct AEffect;

/** The host callback. The plug-in calls it with an audioMaster opcode. */
using audioMasterCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                          VstIntPtr value, void* ptr, float opt);
/** The plug-in's dispatcher. The host calls it with an eff opcode. */
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                            VstIntPtr value, void* ptr, float opt);
/** Accumulating process (deprecated) and processReplacing (the output is overwritten). */
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs,
                                    VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                          VstInt32 sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, VstInt32 index, float parameter);
using AEffectGetParameterProc = float (*)(AEffect* effect, VstInt32 index);

/** The entry a host calls after loading the shared object. */
using VstPluginMainProc = AEffect* (*)(audioMasterCallback audioMaster);

/** The effect record: created by the plug-in, read by the host, alive from the entry
    call until the host's effClose. */
struct AEffect
{
    VstInt32 magic;                      // kEffectMagic
    AEffectDispatcherProc dispatcher;    // host to plug-in opcodes
    AEffectProcessProc process;          // deprecated accumulating process
    AEffectSetParameterProc setParameter; // may be called from any thread, the audio thread too
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;                  // audio input channels (not buses)
    VstInt32 numOutputs;                 // audio output channels
    VstInt32 flags;                      // VstAEffectFlags
    VstIntPtr resvd1;                    // host's, leave 0
    VstIntPtr resvd2;                    // host's, leave 0
    VstInt32 initialDelay;               // latency in samples
    VstInt32 realQualities;              // deprecated
    VstInt32 offQualities;               // deprecated
    float ioRatio;                       // deprecated
    void* object;                        // the plug-in's own object
    void* user;                          // free for the host
    VstInt32 uniqueID;                   // four-character id of the plug-in
    VstInt32 version;                    // the plug-in's version
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];                     // zero
};

/** AEffect::flags. */
enum VstAEffectFlags : VstInt32
{
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1,            // deprecated
    effFlagsHasVu = 1 << 2,              // deprecated
    effFlagsCanMono = 1 << 3,            // deprecated
    effFlagsCanReplacing = 1 << 4,       // processReplacing is set and must be used
    effFlagsProgramChunks = 1 << 5,      // state travels as opaque chunks (effGetChunk)
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsExtIsAsync = 1 << 10,        // deprecated
    effFlagsExtHasBuffer = 1 << 11,      // deprecated
    effFlagsCanDoubleReplacing = 1 << 12,
};

/** Host-to-plug-in opcodes: AEffect::dispatcher(effect, opcode, index, value, ptr, opt). */
enum AEffectOpcodes : VstInt32
{
    effOpen = 0,                 // first call after the entry
    effClose = 1,                // last call: the plug-in frees itself and its record
    effSetProgram = 2,           // value: program index
    effGetProgram = 3,           // returns the current program index
    effSetProgramName = 4,       // ptr: char[kVstMaxProgNameLen + 1]
    effGetProgramName = 5,       // ptr: char[kVstMaxProgNameLen + 1] to fill
    effGetParamLabel = 6,        // index: parameter; ptr: char[kVstMaxParamStrLen + 1], the unit
    effGetParamDisplay = 7,      // index: parameter; ptr: char[kVstMaxParamStrLen + 1], the value
    effGetParamName = 8,         // index: parameter; ptr: char[kVstMaxParamStrLen + 1], the title
    effGetVu = 9,                // deprecated
    effSetSampleRate = 10,       // opt: sample rate
    effSetBlockSize = 11,        // value: largest block the host will process
    effMainsChanged = 12,        // value: 0 suspend, 1 resume
    effEditGetRect = 13,         // ptr: ERect** to receive the editor's size
    effEditOpen = 14,            // ptr: the parent window (on Linux an X11 Window id)
    effEditClose = 15,
    effEditDraw = 16,            // deprecated
    effEditMouse = 17,           // deprecated
    effEditKey = 18,             // deprecated
    effEditIdle = 19,            // periodic call on the host's user-interface thread
    effEditTop = 20,             // deprecated
    effEditSleep = 21,           // deprecated
    effIdentify = 22,            // deprecated
    effGetChunk = 23,            // index: 0 bank, 1 program; ptr: void** to receive the data;
                                 // returns the size in bytes; the data stays the plug-in's
    effSetChunk = 24,            // index: 0 bank, 1 program; value: size; ptr: data

    effProcessEvents = 25,       // ptr: VstEvents*, valid for the next process call only
    effCanBeAutomated = 26,      // index: parameter; returns 1 when it can be automated
    effString2Parameter = 27,    // index: parameter; ptr: text; returns 1 when taken
    effGetNumProgramCategories = 28, // deprecated
    effGetProgramNameIndexed = 29, // index: program; ptr: char[kVstMaxProgNameLen + 1]
    effCopyProgram = 30,         // deprecated
    effConnectInput = 31,        // deprecated
    effConnectOutput = 32,       // deprecated
    effGetInputProperties = 33,  // index: input channel; ptr: VstPinProperties*; 1 when known
    effGetOutputProperties = 34, // index: output channel; ptr: VstPinProperties*
    effGetPlugCategory = 35,     // returns VstPlugCategory
    effGetCurrentPosition = 36,  // deprecated
    effGetDestinationBuffer = 37, // deprecated
    effOfflineNotify = 38,
    effOfflinePrepare = 39,
    effOfflineRun = 40,
    effProcessVarIo = 41,
    effSetSpeakerArrangement = 42, // value: (VstSpeakerArrangement*) input; ptr: output;
                                   // returns 1 when accepted
    effSetBlockSizeAndSampleRate = 43, // deprecated
    effSetBypass = 44,           // value: 1 bypass on; returns 1 when the plug-in bypasses itself
    effGetEffectName = 45,       // ptr: char[kVstMaxEffectNameLen + 1]
    effGetErrorText = 46,        // deprecated
    effGetVendorString = 47,     // ptr: char[kVstMaxVendorStrLen + 1]
    effGetProductString = 48,    // ptr: char[kVstMaxProductStrLen + 1]
    effGetVendorVersion = 49,    // returns the vendor's version number
    effVendorSpecific = 50,
    effCanDo = 51,               // ptr: canDo string; returns 1 yes, -1 no, 0 don't know
    effGetTailSize = 52,         // returns the tail in samples (0: default, 1: none)
    effIdle = 53,                // deprecated
    effGetIcon = 54,             // deprecated
    effSetViewPosition = 55,     // deprecated
    effGetParameterProperties = 56, // index: parameter; ptr: VstParameterProperties*
    effKeysRequired = 57,        // deprecated
    effGetVstVersion = 58,       // returns kVstVersion
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetMidiProgramName = 62,
    effGetCurrentMidiProgram = 63,
    effGetMidiProgramCategory = 64,
    effHasMidiProgramsChanged = 65,
    effGetMidiKeyName = 66,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69, // value: (VstSpeakerArrangement**) input; ptr: output
    effShellGetNextPlugin = 70,
    effStartProcess = 71,        // the host starts calling process (after resume)
    effStopProcess = 72,         // the host stops calling process (before suspend)
    effSetTotalSampleToProcess = 73,
    effSetPanLaw = 74,
    effBeginLoadBank = 75,       // ptr: VstPatchChunkInfo*
    effBeginLoadProgram = 76,    // ptr: VstPatchChunkInfo*
    effSetProcessPrecision = 77, // value: VstProcessPrecision; returns 1 when supported
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

/** Plug-in-to-host opcodes: audioMaster(effect, opcode, index, value, ptr, opt). The effect
    may be null while the entry runs (the record does not exist yet). */
enum AudioMasterOpcodes : VstInt32
{
    audioMasterAutomate = 0,     // index: parameter; opt: new value (after setParameter)
    audioMasterVersion = 1,      // returns the host's interface version (2400 for 2.4)
    audioMasterCurrentId = 2,    // returns the unique id of the plug-in being loaded (shells)
    audioMasterIdle = 3,         // deprecated
    audioMasterPinConnected = 4, // deprecated
    // 5 is unused
    audioMasterWantMidi = 6,     // deprecated
    audioMasterGetTime = 7,      // value: VstTimeInfoFlags wanted; returns VstTimeInfo* or 0
    audioMasterProcessEvents = 8, // ptr: VstEvents* sent to the host
    audioMasterSetTime = 9,      // deprecated
    audioMasterTempoAt = 10,     // deprecated
    audioMasterGetNumAutomatableParameters = 11, // deprecated
    audioMasterGetParameterQuantization = 12,    // deprecated
    audioMasterIOChanged = 13,   // numInputs, numOutputs or initialDelay changed
    audioMasterNeedIdle = 14,    // deprecated
    audioMasterSizeWindow = 15,  // index: width; value: height
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetPreviousPlug = 20, // deprecated
    audioMasterGetNextPlug = 21,     // deprecated
    audioMasterWillReplaceOrAccumulate = 22, // deprecated
    audioMasterGetCurrentProcessLevel = 23,  // returns VstProcessLevels
    audioMasterGetAutomationState = 24,      // returns VstAutomationStates
    audioMasterOfflineStart = 25,
    audioMasterOfflineRead = 26,
    audioMasterOfflineWrite = 27,
    audioMasterOfflineGetCurrentPass = 28,
    audioMasterOfflineGetCurrentMetaPass = 29,
    audioMasterSetOutputSampleRate = 30,         // deprecated
    audioMasterGetOutputSpeakerArrangement = 31, // deprecated
    audioMasterGetVendorString = 32,  // ptr: char[kVstMaxVendorStrLen + 1]
    audioMasterGetProductString = 33, // ptr: char[kVstMaxProductStrLen + 1]
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterSetIcon = 36,          // deprecated
    audioMasterCanDo = 37,            // ptr: canDo string; returns 1 yes, -1 no, 0 don't know
    audioMasterGetLanguage = 38,
    audioMasterOpenWindow = 39,       // deprecated
    audioMasterCloseWindow = 40,      // deprecated
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,    // parameter texts or programs changed: refresh
    audioMasterBeginEdit = 43,        // index: parameter; the user grabs it
    audioMasterEndEdit = 44,          // index: parameter; the user lets go
    audioMasterOpenFileSelector = 45,
    audioMasterCloseFileSelector = 46,
    audioMasterEditFile = 47,                    // deprecated
    audioMasterGetChunkFile = 48,                // deprecated
    audioMasterGetInputSpeakerArrangement = 49,  // deprecated
};

/** String limits, in characters without the terminator. */
enum VstStringConstants : VstInt32
{
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,      // parameter name, label and display text
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
    kVstMaxNameLen = 64,         // names in the extended records
    kVstMaxLabelLen = 64,
    kVstMaxShortLabelLen = 8,
    kVstMaxCategLabelLen = 24,
    kVstMaxFileNameLen = 100,
};

/** effGetPlugCategory. */
enum VstPlugCategory : VstInt32
{
    kPlugCategUnknown = 0,
    kPlugCategEffect,
    kPlugCategSynth,
    kPlugCategAnalysis,
    kPlugCategMastering,
    kPlugCategSpacializer,
    kPlugCategRoomFx,
    kPlugSurroundFx,
    kPlugCategRestoration,
    kPlugCategOfflineProcess,
    kPlugCategShell,
    kPlugCategGenerator,
    kPlugCategMaxCount,
};

/** effSetProcessPrecision. */
enum VstProcessPrecision : VstInt32
{
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64 = 1,
};

/** audioMasterGetCurrentProcessLevel. */
enum VstProcessLevels : VstInt32
{
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser = 1,     // user-interface thread
    kVstProcessLevelRealtime = 2, // audio thread
    kVstProcessLevelPrefetch = 3,
    kVstProcessLevelOffline = 4,
};

/** audioMasterGetAutomationState. */
enum VstAutomationStates : VstInt32
{
    kVstAutomationUnsupported = 0,
    kVstAutomationOff = 1,
    kVstAutomationRead = 2,
    kVstAutomationWrite = 3,
    kVstAutomationReadWrite = 4,
};

/** The editor's size for effEditGetRect (pixels, top-left origin). */
struct ERect
{
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

// ---- Events -----------------------------------------------------------------------------

enum VstEventTypes : VstInt32
{
    kVstMidiType = 1,
    kVstAudioType = 2,           // deprecated
    kVstVideoType = 3,           // deprecated
    kVstParameterType = 4,       // deprecated
    kVstTriggerType = 5,         // deprecated
    kVstSysExType = 6,
};

/** The generic event; every concrete event starts with these four fields. */
struct VstEvent
{
    VstInt32 type;
    VstInt32 byteSize;           // size of the whole event record
    VstInt32 deltaFrames;        // sample offset within the next block
    VstInt32 flags;
    char data[16];
};

/** A list of events for effProcessEvents and audioMasterProcessEvents. The array really
    holds numEvents pointers; two are declared as the interface always has. */
struct VstEvents
{
    VstInt32 numEvents;
    VstIntPtr reserved;          // 0
    VstEvent* events[2];
};

enum VstMidiEventFlags : VstInt32
{
    kVstMidiEventIsRealtime = 1 << 0, // played live, not from a sequencer track
};

/** A short MIDI message (1 to 3 bytes in midiData). */
struct VstMidiEvent
{
    VstInt32 type;               // kVstMidiType
    VstInt32 byteSize;           // sizeof(VstMidiEvent)
    VstInt32 deltaFrames;
    VstInt32 flags;              // VstMidiEventFlags
    VstInt32 noteLength;         // in samples, 0 when unknown
    VstInt32 noteOffset;         // samples into the note for a note-on sent late
    char midiData[4];            // status, data 1, data 2, 0
    char detune;                 // -64 to +63 cents
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

/** A system-exclusive message. */
struct VstMidiSysexEvent
{
    VstInt32 type;               // kVstSysExType
    VstInt32 byteSize;           // sizeof(VstMidiSysexEvent)
    VstInt32 deltaFrames;
    VstInt32 flags;              // 0
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    char* sysexDump;
    VstIntPtr resvd2;
};

// ---- Musical time -----------------------------------------------------------------------

enum VstTimeInfoFlags : VstInt32
{
    kVstTransportChanged = 1 << 0,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,      // nanoSeconds
    kVstPpqPosValid = 1 << 9,     // ppqPos
    kVstTempoValid = 1 << 10,     // tempo
    kVstBarsValid = 1 << 11,      // barStartPos
    kVstCyclePosValid = 1 << 12,  // cycleStartPos, cycleEndPos
    kVstTimeSigValid = 1 << 13,   // timeSigNumerator, timeSigDenominator
    kVstSmpteValid = 1 << 14,     // smpteOffset, smpteFrameRate
    kVstClockValid = 1 << 15,     // samplesToNextClock
};

/** What audioMasterGetTime returns: the host's transport at the start of the current
    block. samplePos and sampleRate are always valid; the others as the flags say. */
struct VstTimeInfo
{
    double samplePos;            // project position in samples
    double sampleRate;
    double nanoSeconds;          // system time
    double ppqPos;               // musical position in quarter notes
    double tempo;                // beats per minute
    double barStartPos;          // quarter-note position of the last bar start
    double cycleStartPos;        // loop start in quarter notes
    double cycleEndPos;          // loop end in quarter notes
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock; // to the next 24-per-quarter MIDI clock
    VstInt32 flags;              // VstTimeInfoFlags
};

// ---- Pins, speakers and parameter properties --------------------------------------------

enum VstPinPropertiesFlags : VstInt32
{
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,    // this channel and the next form a stereo pair
    kVstPinUseSpeaker = 1 << 2,  // arrangementType is valid
};

/** effGetInputProperties / effGetOutputProperties, one per channel. */
struct VstPinProperties
{
    char label[kVstMaxLabelLen];
    VstInt32 flags;              // VstPinPropertiesFlags
    VstInt32 arrangementType;    // VstSpeakerArrangementType
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

enum VstSpeakerArrangementType : VstInt32
{
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo = 1,       // L R
    kSpeakerArrStereoSurround,   // Ls Rs
    kSpeakerArrStereoCenter,     // Lc Rc
    kSpeakerArrStereoSide,       // Sl Sr
    kSpeakerArrStereoCLfe,       // C Lfe
    kSpeakerArr30Cine,
    kSpeakerArr30Music,
    kSpeakerArr31Cine,
    kSpeakerArr31Music,
    kSpeakerArr40Cine,
    kSpeakerArr40Music,
    kSpeakerArr41Cine,
    kSpeakerArr41Music,
    kSpeakerArr50,
    kSpeakerArr51,
    kSpeakerArr60Cine,
    kSpeakerArr60Music,
    kSpeakerArr61Cine,
    kSpeakerArr61Music,
    kSpeakerArr70Cine,
    kSpeakerArr70Music,
    kSpeakerArr71Cine,
    kSpeakerArr71Music,
    kSpeakerArr80Cine,
    kSpeakerArr80Music,
    kSpeakerArr81Cine,
    kSpeakerArr81Music,
    kSpeakerArr102,
    kNumSpeakerArr,
};

/** Speaker types of VstSpeakerProperties::type (the first few; surround ones follow). */
enum VstSpeakerType : VstInt32
{
    kSpeakerUndefined = 0x7fffffff,
    kSpeakerM = 0,               // mono
    kSpeakerL = 1,
    kSpeakerR = 2,
    kSpeakerC = 3,
    kSpeakerLfe = 4,
    kSpeakerLs = 5,
    kSpeakerRs = 6,
};

struct VstSpeakerProperties
{
    float azimuth;               // radians, -pi to pi
    float elevation;             // radians, -pi/2 to pi/2
    float radius;                // metres
    float reserved;              // 0
    char name[kVstMaxNameLen];
    VstInt32 type;               // VstSpeakerType
    char future[28];
};

/** A channel layout. The record really holds numChannels speakers; eight are declared,
    enough for every layout up to 7.1. */
struct VstSpeakerArrangement
{
    VstInt32 type;               // VstSpeakerArrangementType
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};

enum VstParameterFlags : VstInt32
{
    kVstParameterIsSwitch = 1 << 0,
    kVstParameterUsesIntegerMinMax = 1 << 1,
    kVstParameterUsesFloatStep = 1 << 2,
    kVstParameterUsesIntStep = 1 << 3,
    kVstParameterSupportsDisplayIndex = 1 << 4,
    kVstParameterSupportsDisplayCategory = 1 << 5,
    kVstParameterCanRamp = 1 << 6,
};

/** effGetParameterProperties. */
struct VstParameterProperties
{
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[kVstMaxLabelLen]; // a longer title than effGetParamName allows
    VstInt32 flags;              // VstParameterFlags
    VstInt32 minInteger;
    VstInt32 maxInteger;
    VstInt32 stepInteger;
    VstInt32 largeStepInteger;
    char shortLabel[kVstMaxShortLabelLen];
    VstInt16 displayIndex;
    VstInt16 category;
    VstInt16 numParametersInCategory;
    VstInt16 reserved;
    char categoryLabel[kVstMaxCategLabelLen];
    char future[16];
};

// ---- canDo strings ----------------------------------------------------------------------

/** Questions a host asks a plug-in with effCanDo. */
namespace PlugCanDos {
constexpr const char* kSendVstEvents = "sendVstEvents";
constexpr const char* kSendVstMidiEvent = "sendVstMidiEvent";
constexpr const char* kReceiveVstEvents = "receiveVstEvents";
constexpr const char* kReceiveVstMidiEvent = "receiveVstMidiEvent";
constexpr const char* kReceiveVstTimeInfo = "receiveVstTimeInfo";
constexpr const char* kOffline = "offline";
constexpr const char* kMidiProgramNames = "midiProgramNames";
constexpr const char* kBypass = "bypass";
// Channel layouts, asked as "<inputs>in<outputs>out".
constexpr const char* k1in1out = "1in1out";
constexpr const char* k1in2out = "1in2out";
constexpr const char* k2in1out = "2in1out";
constexpr const char* k2in2out = "2in2out";
} // namespace PlugCanDos

/** Questions a plug-in asks its host with audioMasterCanDo. */
namespace HostCanDos {
constexpr const char* kSendVstEvents = "sendVstEvents";
constexpr const char* kSendVstMidiEvent = "sendVstMidiEvent";
constexpr const char* kSendVstTimeInfo = "sendVstTimeInfo";
constexpr const char* kReceiveVstEvents = "receiveVstEvents";
constexpr const char* kReceiveVstMidiEvent = "receiveVstMidiEvent";
constexpr const char* kReportConnectionChanges = "reportConnectionChanges";
constexpr const char* kAcceptIOChanges = "acceptIOChanges";
constexpr const char* kSizeWindow = "sizeWindow";
constexpr const char* kOffline = "offline";
constexpr const char* kOpenFileSelector = "openFileSelector";
constexpr const char* kCloseFileSelector = "closeFileSelector";
constexpr const char* kStartStopProcess = "startStopProcess";
constexpr const char* kShellCategory = "shellCategory";
constexpr const char* kSendVstMidiEventFlagIsRealtime = "sendVstMidiEventFlagIsRealtime";
} // namespace HostCanDos

// ---- Layout, as the other side of the boundary expects it --------------------------------

static_assert(sizeof(void*) == 8, "the layouts below are those of a 64-bit process");
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, future) == 136);
static_assert(sizeof(AEffect) == 192);
static_assert(sizeof(ERect) == 8);
static_assert(sizeof(VstEvent) == 32);
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(sizeof(VstMidiSysexEvent) == 48);
static_assert(offsetof(VstEvents, events) == 16);
static_assert(sizeof(VstTimeInfo) == 88);
static_assert(sizeof(VstPinProperties) == 128);
static_assert(sizeof(VstSpeakerProperties) == 112);
static_assert(sizeof(VstSpeakerArrangement) == 8 + 8 * 112);
static_assert(sizeof(VstParameterProperties) == 152);

} // namespace vst2
