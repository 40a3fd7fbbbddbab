// ComponentHandler: the host side of a controller's edits.
//
// Every beginEdit / performEdit / endEdit / restartComponent call is recorded in
// the order it arrived, so tests can check what a controller reported. As a host
// does, each performEdit value is also kept for the processor: the plug-in
// instance hands the pending values to the next processed block.
// Calls may come from any thread; the record is guarded by a mutex (host side
// only, never on the plug-in's audio path).
//
// As IComponentHandler3 it makes small context menus for a plug-in's editor:
// a menu keeps the items the plug-in adds and, when popped up, records where,
// for which view and which parameter, and calls no item.
#pragma once

#include "pluginterfaces/vst/ivstcontextmenu.h"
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

struct ContextMenuPopup
{
    Steinberg::IPlugView* view;
    bool forParameter;          // the menu was made for one parameter
    Steinberg::Vst::ParamID id; // that parameter
    Steinberg::UCoord x;
    Steinberg::UCoord y;
    Steinberg::int32 itemCount; // the items the plug-in had added by then
};

struct PendingEdit
{
    Steinberg::Vst::ParamID id;
    Steinberg::Vst::ParamValue value;
};

class ComponentHandler : public Steinberg::Vst::IComponentHandler,
                         public Steinberg::Vst::IComponentHandler3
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

    //--- IComponentHandler3: a new menu, null while menus are switched off
    Steinberg::Vst::IContextMenu* PLUGIN_API createContextMenu(
        Steinberg::IPlugView* plugView, const Steinberg::Vst::ParamID* paramID) SMTG_OVERRIDE;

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

    /** Whether IComponentHandler3 is offered at all (on by default), and whether it
        makes menus when asked (on by default). */
    void setOfferContextMenus(bool offer) { offerMenus = offer; }
    void setMakeContextMenus(bool make) { makeMenus = make; }
    /** Every popup of a menu made here, in order. */
    std::vector<ContextMenuPopup> contextMenuPopups() const;
    /** Menus made here and not yet released by the plug-in. */
    int liveContextMenus() const { return menusAlive.load(); }

  private:
    class ContextMenu;
    void record(const EditCall& call);
    void recordPopup(const ContextMenuPopup& popup);

    mutable std::mutex mutex;
    std::vector<EditCall> log;
    std::vector<PendingEdit> pending;
    std::vector<ContextMenuPopup> popups;
    std::atomic<bool> offerMenus{true};
    std::atomic<bool> makeMenus{true};
    std::atomic<int> menusAlive{0};
    std::atomic<Steinberg::uint32> refCount{1};
};

} // namespace offlinehost
