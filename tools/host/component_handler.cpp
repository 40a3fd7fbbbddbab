/*
 * Records a controller's edit calls and hands out context menus. Each edit call passes through
 * record into log under the mutex, and performEdit also queues its value in pending, which
 * takePendingEdits drains without touching the log. A menu keeps a reference to the handler,
 * reports its popups there and adjusts the live-menu count, so the handler must outlive the menus
 * it made.
 */
#include "component_handler.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace offlinehost
{

// A menu of the items a plug-in adds, reference counted as plug-ins expect.
class ComponentHandler::ContextMenu : public IContextMenu
{
  public:
    // A null id is stored as 0 with forParameter false; the flag is what tells this apart from a
    // menu made for parameter 0.
    ContextMenu(ComponentHandler& owner, IPlugView* view, const ParamID* id)
        : owner(owner), view(view), forParameter(id != nullptr), id(id ? *id : 0)
    {
        ++owner.menusAlive;
    }
    virtual ~ContextMenu()
    {
        // Gives back the references addItem took for the entries still in the menu.
        for (Entry& entry : items)
            if (entry.target)
                entry.target->release();
        --owner.menusAlive;
    }

    int32 PLUGIN_API getItemCount() SMTG_OVERRIDE { return static_cast<int32>(items.size()); }
    tresult PLUGIN_API getItem(int32 index, Item& item, IContextMenuTarget** target) SMTG_OVERRIDE
    {
        if (index < 0 || index >= getItemCount())
            return kInvalidArgument;
        item = items[static_cast<size_t>(index)].item;
        if (target)
        {
            *target = items[static_cast<size_t>(index)].target;
            // The caller gets its own reference, so the target stays valid for it even after the
            // item is removed or the menu is gone.
            if (*target)
                (*target)->addRef();
        }
        return kResultOk;
    }
    tresult PLUGIN_API addItem(const Item& item, IContextMenuTarget* target) SMTG_OVERRIDE
    {
        if (target)
            target->addRef();
        items.push_back({item, target});
        return kResultOk;
    }
    tresult PLUGIN_API removeItem(const Item& item, IContextMenuTarget* target) SMTG_OVERRIDE
    {
        // An item matches by tag and target pointer alone; its name and flags are not compared.
        // Only the first match goes, so an item added twice needs two removals. Returning right
        // after erase avoids using the invalidated iterator.
        for (auto it = items.begin(); it != items.end(); ++it)
            if (it->item.tag == item.tag && it->target == target)
            {
                if (it->target)
                    it->target->release();
                items.erase(it);
                return kResultOk;
            }
        return kResultFalse;
    }
    tresult PLUGIN_API popup(UCoord x, UCoord y) SMTG_OVERRIDE
    {
        owner.recordPopup({view, forParameter, id, x, y, getItemCount()});
        return kResultOk;
    }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE
    {
        QUERY_INTERFACE(iid, obj, FUnknown::iid, IContextMenu)
        QUERY_INTERFACE(iid, obj, IContextMenu::iid, IContextMenu)
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return ++refCount; }
    uint32 PLUGIN_API release() SMTG_OVERRIDE
    {
        // The count is copied to a local because refCount no longer exists after delete this.
        const uint32 left = --refCount;
        if (left == 0)
            delete this;
        return left;
    }

  private:
    struct Entry
    {
        Item item;
        IContextMenuTarget* target;
    };
    ComponentHandler& owner;
    IPlugView* view;
    bool forParameter;
    ParamID id;
    std::vector<Entry> items;
    std::atomic<uint32> refCount{1};
};

tresult PLUGIN_API ComponentHandler::beginEdit(ParamID id)
{
    record({EditCall::kBeginEdit, id, 0.0, 0});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::performEdit(ParamID id, ParamValue value)
{
    // record takes and releases the mutex itself, so it has to run before the lock below:
    // std::mutex is not recursive, and calling it with the lock held would deadlock.
    record({EditCall::kPerformEdit, id, value, 0});
    std::lock_guard<std::mutex> lock(mutex);
    pending.push_back({id, value});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit(ParamID id)
{
    record({EditCall::kEndEdit, id, 0.0, 0});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent(int32 flags)
{
    record({EditCall::kRestartComponent, 0, 0.0, flags});
    return kResultOk;
}

IContextMenu* PLUGIN_API ComponentHandler::createContextMenu(IPlugView* plugView,
                                                             const ParamID* paramID)
{
    if (!makeMenus)
        return nullptr;
    // The menu starts with a count of 1, and that reference passes to the caller, whose last
    // release deletes it.
    return new ContextMenu(*this, plugView, paramID);
}

tresult PLUGIN_API ComponentHandler::queryInterface(const TUID iid, void** obj)
{
    // FUnknown is a base of both handler interfaces, so one path must be named. Going through
    // IComponentHandler each time gives a stable identity pointer.
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IComponentHandler)
    QUERY_INTERFACE(iid, obj, IComponentHandler::iid, IComponentHandler)
    if (offerMenus)
    {
        QUERY_INTERFACE(iid, obj, IComponentHandler3::iid, IComponentHandler3)
    }
    *obj = nullptr;
    return kNoInterface;
}

void ComponentHandler::record(const EditCall& call)
{
    std::lock_guard<std::mutex> lock(mutex);
    log.push_back(call);
}

void ComponentHandler::recordPopup(const ContextMenuPopup& popup)
{
    std::lock_guard<std::mutex> lock(mutex);
    popups.push_back(popup);
}

std::vector<ContextMenuPopup> ComponentHandler::contextMenuPopups() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return popups;
}

std::vector<EditCall> ComponentHandler::calls() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return log;
}

void ComponentHandler::clearCalls()
{
    std::lock_guard<std::mutex> lock(mutex);
    log.clear();
}

std::vector<PendingEdit> ComponentHandler::takePendingEdits()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<PendingEdit> taken;
    // The swap empties pending under the same lock, so an edit from another thread lands either in
    // this batch or in the next one, not in both.
    taken.swap(pending);
    return taken;
}

} // namespace offlinehost
