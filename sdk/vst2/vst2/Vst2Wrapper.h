// Vst2Wrapper presents a VST 3 processor and its controller to a VST 2.4 host.
//
// The wrapper stands where a VST 3 host would: it creates the processor from the
// factory and the controller through the processor's controller class id, connects
// the two, answers the controller as its component handler, and drives the processor
// on the audio thread. To the VST 2 host it is an ordinary effect record:
//
// - parameters by index in the controller's order; names, units and display texts
//   from the controller, cut to the interface's 8 characters (the full title goes
//   out through effGetParameterProperties, whose buffer takes 64);
// - setParameter, from whichever thread the host calls it, reaches the processor as a
//   parameter change at the start of the next block and the controller through a
//   mailbox emptied on the user-interface thread (effEditIdle, effIdle and the
//   dispatcher calls the host makes from the thread that created the effect); edits
//   made by the controller go to the host as begin / automate / end;
// - processReplacing runs the processor over the host's block with those changes, the
//   note events of effProcessEvents and the host's time info as process context;
//   output parameters (meters) come back to the controller through the mailbox;
// - sample rate, block size and suspend / resume map to setupProcessing, setActive and
//   setProcessing; speaker arrangements (mono or stereo) to setBusArrangements;
// - chunks hold the processor and the controller state (Vst2StateChunk.h);
// - the editor, when the controller makes one, through the controller's view in the
//   host's X11 window; the frame lends the view a run loop that effEditIdle drives.
//
// Nothing on the audio path (processReplacing, setParameter, getParameter) locks or
// allocates: queues, event slots and buffers are reserved when the effect is made.
#pragma once

#include "vst2/Vst2Interface.h"

#include "pluginterfaces/base/ipluginbase.h"

namespace vst2 {

class Vst2Wrapper
{
public:
    /** Makes the effect for the processor class processorClassId of factory, with the
        four-character uniqueId. Null when the class cannot be created or initialised.
        The effect takes over the caller's reference to factory (GetPluginFactory hands
        out a new one with every call) and releases it when it closes; it frees itself on
        effClose. */
    static AEffect* create(Steinberg::IPluginFactory* factory,
                           const Steinberg::TUID processorClassId, VstInt32 uniqueId,
                           audioMasterCallback audioMaster);
};

} // namespace vst2
