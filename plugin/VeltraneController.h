// The VST 3 edit controller: the 22 parameters the host sees, a ParameterRecord
// mirroring them, the current preset's name and whether values changed since the
// last preset load or save. It runs on the host's user-interface thread.
//
// It makes a new editor view for every request of the view "editor" and passes
// every parameter change on to the views attached to a window at that moment.
//
// Every value that comes in from outside (host, states, presets, the controls'
// value-changed message) is clamped to 0..1, and every text is produced into a
// bounded buffer, whatever double a host asks about.
#pragma once

#include "plugin/ParameterRecord.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

#include <vector>

namespace Steinberg
{
namespace Vst
{

class VeltraneEditorView;

class VeltraneController : public EditControllerEx1, public IMidiMapping
{
  public:
    static constexpr int32 kPresetNameSize = 30; // 29 characters and the terminator

    VeltraneController();
    ~VeltraneController() override;

    static FUnknown* createInstance(void*);

    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE;
    tresult PLUGIN_API terminate() SMTG_OVERRIDE;
    tresult PLUGIN_API notify(IMessage* message) SMTG_OVERRIDE;
    tresult PLUGIN_API setComponentState(IBStream* state) SMTG_OVERRIDE;
    tresult PLUGIN_API setState(IBStream* state) SMTG_OVERRIDE;
    tresult PLUGIN_API getState(IBStream* state) SMTG_OVERRIDE;
    tresult PLUGIN_API setParamNormalized(ParamID tag, ParamValue value) SMTG_OVERRIDE;
    // A new VeltraneEditorView for the name "editor" (exactly), else null.
    IPlugView* PLUGIN_API createView(FIDString name) SMTG_OVERRIDE;
    // Attached views follow every parameter change until they are removed.
    void editorAttached(EditorView* editor) SMTG_OVERRIDE;
    void editorRemoved(EditorView* editor) SMTG_OVERRIDE;
    // A view destroyed without having been removed is forgotten too.
    void editorDestroyed(EditorView* editor) SMTG_OVERRIDE;

    // Texts and conversions, with the value clamped to 0..1 on the way in or out.
    tresult PLUGIN_API getParamStringByValue(ParamID tag, ParamValue valueNormalized,
                                             String128 string) SMTG_OVERRIDE;
    tresult PLUGIN_API getParamValueByString(ParamID tag, TChar* string,
                                             ParamValue& valueNormalized) SMTG_OVERRIDE;
    ParamValue PLUGIN_API normalizedParamToPlain(ParamID tag,
                                                 ParamValue valueNormalized) SMTG_OVERRIDE;
    ParamValue PLUGIN_API plainParamToNormalized(ParamID tag, ParamValue plainValue) SMTG_OVERRIDE;

    //--- IMidiMapping: no MIDI controller is mapped to a parameter.
    tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                   CtrlNumber midiControllerNumber,
                                                   ParamID& id) SMTG_OVERRIDE;

    char* getPresetName() { return presetName; }
    // Keeps at most 29 characters.
    void setPresetName(const char* name);
    bool isPresetModified() const { return presetModified; }
    // Whether an LFO Sync value (normalised) has the LFO Rate in note values, not hertz.
    static bool isLfoSyncOn(ParamValue lfoSync) { return lfoSync > 0.5; }

    // Preset files: the controller state in a VST 3 preset container.
    bool savePreset(const char* path);
    bool loadPreset(const char* path);

    OBJ_METHODS(VeltraneController, EditControllerEx1)
    DEFINE_INTERFACES
    DEF_INTERFACE(IMidiMapping)
    DEF_INTERFACE(IUnitInfo)
    END_DEFINE_INTERFACES(EditControllerEx1)
    REFCOUNT_METHODS(EditControllerEx1)

  private:
    void addParameters();
    void forgetView(EditorView* editor);
    // Sets a value as it is, without asking whether it changes the preset: the
    // parameter object, the record, the LFO Rate's texts and the open views follow.
    tresult applyValue(ParamID tag, ParamValue value);
    // restartComponent(kParamValuesChanged) on the host's handler, when there is one
    // and no request is held back.
    void askHostToRereadValues();

    // The attached views, not reference-counted: a view leaves the list when it is
    // removed from its window or destroyed, and terminate empties it.
    std::vector<VeltraneEditorView*> viewsArray;
    char presetName[kPresetNameSize];
    ParameterRecord paramRecord;
    // Whether a value differs from the last preset loaded or saved (or the state set).
    bool presetModified = false;
    // While set, askHostToRereadValues asks nothing: during a request already made
    // and while a state is being set.
    bool rereadRequestsHeld = false;
};

// Reads a preset name as the controller state stores it: up to size bytes, ending
// after a 0 byte, after a line feed (kept, but a carriage return right before it
// ends the name) or after size bytes; name is always terminated, so a full run is
// cut to size - 1 characters. A stream that ends first gives what was read.
void readPresetName(IBStream* stream, char* name, int32 size);

} // namespace Vst
} // namespace Steinberg
