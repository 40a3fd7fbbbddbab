// ComponentHandler: the host side of a controller's edits.
//
// Every beginEdit / performEdit / endEdit / restartComponent call is recorded in
// the order it arrived, so tests can check what a controller reported. As a host
// does, each performEdit value is also kept for the processor: the plug-in
// instance hands the pending values to the next processed block.
// Calls may come from any thread; the record is guarded by a mutex (host side
// only, never on the plug-in's audio path).
#pragma once

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace offlinehost
{

struct EditCall
{
    enum Kind
    {
        kBeginEdit,
        kPerformEdit,
        kEndEdit,
        kRestartComponent
    };
    Kind kind;
    Steinberg::Vst::ParamID id;       // not used by kRestartComponent
    Steinberg::Vst::ParamValue value; // kPerformEdit only
    Steinberg::int32 flags;           // kRestartComponent only
};

struct PendingEdit
{
    Steinberg::Vst::ParamID id;
    Steinberg::Vst::ParamValue value;
};

class ComponentHandler : public Steinberg::Vst::IComponentHandler
{
  public:
    ComponentHandler() = default;
    virtual ~ComponentHandler() = default;

    //--- IComponentHandler
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue value) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) SMTG_OVERRIDE;

    //--- FUnknown: owned by the host, so the count never deletes the object
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid,
                                                 void** obj) SMTG_OVERRIDE;
    Steinberg::uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return ++refCount; }
    Steinberg::uint32 PLUGIN_API release() SMTG_OVERRIDE { return --refCount; }

    /** A copy of every call so far, in order. */
    std::vector<EditCall> calls() const;
    void clearCalls();
    /** Takes the performEdit values not yet handed to the processor. */
    std::vector<PendingEdit> takePendingEdits();

  private:
    void record(const EditCall& call);

    mutable std::mutex mutex;
    std::vector<EditCall> log;
    std::vector<PendingEdit> pending;
    std::atomic<Steinberg::uint32> refCount{1};
};

} // namespace offlinehost
