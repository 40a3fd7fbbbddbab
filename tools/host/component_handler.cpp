#include "component_handler.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace offlinehost
{

tresult PLUGIN_API ComponentHandler::beginEdit(ParamID id)
{
    record({EditCall::kBeginEdit, id, 0.0, 0});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::performEdit(ParamID id, ParamValue value)
{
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

tresult PLUGIN_API ComponentHandler::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IComponentHandler)
    QUERY_INTERFACE(iid, obj, IComponentHandler::iid, IComponentHandler)
    *obj = nullptr;
    return kNoInterface;
}

void ComponentHandler::record(const EditCall& call)
{
    std::lock_guard<std::mutex> lock(mutex);
    log.push_back(call);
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
    taken.swap(pending);
    return taken;
}

} // namespace offlinehost
