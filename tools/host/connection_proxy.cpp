/*
 * Relays messages in one direction between two connection points and logs them on the way. link
 * registers the proxy with the source; from then on notify records each message and returns the
 * destination's own result. unlink, or a disconnect from the source, clears both pointers, after
 * which notify forwards and logs nothing.
 */
#include "connection_proxy.h"

#include "pluginterfaces/vst/ivstattributes.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace offlinehost
{

void MessageLog::add(MessageRecord record)
{
    std::lock_guard<std::mutex> lock(mutex);
    list.push_back(std::move(record));
}

std::vector<MessageRecord> MessageLog::records() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return list;
}

void MessageLog::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    list.clear();
}

ConnectionProxy::ConnectionProxy(MessageRecord::Direction direction,
                                 std::shared_ptr<MessageLog> log)
    : direction(direction), log(std::move(log))
{
}

bool ConnectionProxy::link(IConnectionPoint* from, IConnectionPoint* to)
{
    // A proxy that is already linked refuses a second link until it is unlinked.
    if (!from || !to || source)
        return false;
    // Both ends are set before connect is called, so a message the source sends from inside
    // connect is already delivered.
    source = from;
    destination = to;
    if (source->connect(this) != kResultOk)
    {
        source = destination = nullptr;
        return false;
    }
    return true;
}

void ConnectionProxy::unlink()
{
    if (source)
        source->disconnect(this);
    // The source may have called back into disconnect and cleared these already; a source that did
    // not is covered here.
    source = destination = nullptr;
}

tresult PLUGIN_API ConnectionProxy::connect(IConnectionPoint* /*other*/)
{
    // The proxy is wired by link(); a plug-in has no business connecting it.
    return kResultFalse;
}

tresult PLUGIN_API ConnectionProxy::disconnect(IConnectionPoint* other)
{
    if (!other || other != source)
        return kInvalidArgument;
    source = destination = nullptr;
    return kResultOk;
}

tresult PLUGIN_API ConnectionProxy::notify(IMessage* message)
{
    if (!message)
        return kInvalidArgument;
    if (!destination)
        return kResultFalse;

    MessageRecord record{direction, {}, {}, message};
    if (const char* id = message->getMessageID())
        record.id = id;
    if (IAttributeList* attributes = message->getAttributes())
    {
        // getString takes its size in bytes, hence sizeof: 256 two-byte characters make 512.
        // Characters from 0x80 up are logged as '?'.
        TChar text[256] = {};
        if (attributes->getString("Text", text, sizeof(text)) == kResultOk)
            for (int i = 0; i < 255 && text[i] != 0; ++i)
                record.text += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    }
    // Logging comes first so that replies sent during the forwarded call appear after their cause.
    // The log's mutex is free again by then, so such a reply can be logged too.
    log->add(std::move(record));
    return destination->notify(message);
}

tresult PLUGIN_API ConnectionProxy::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IConnectionPoint)
    QUERY_INTERFACE(iid, obj, IConnectionPoint::iid, IConnectionPoint)
    *obj = nullptr;
    return kNoInterface;
}

} // namespace offlinehost
