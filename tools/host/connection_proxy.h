// ConnectionProxy: stands between processor and controller, as hosts place one.
//
// The plug-in side connects to the proxy, and the proxy passes every message on
// to the other side's IConnectionPoint. On the way it notes the message id and,
// for the SDK's text messages, their "Text" attribute, into a log both proxies
// of an instance share, so tests can see what the two halves told each other;
// the log keeps a reference to each message, whose attributes stay readable.
#pragma once

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace offlinehost
{

struct MessageRecord
{
    enum Direction
    {
        kToController,
        kToProcessor
    };
    Direction direction;
    std::string id;
    std::string text; // the "Text" attribute of a text message, else empty
    Steinberg::IPtr<Steinberg::Vst::IMessage> message;
};

class MessageLog
{
  public:
    void add(MessageRecord record);
    std::vector<MessageRecord> records() const;
    void clear();

  private:
    mutable std::mutex mutex;
    std::vector<MessageRecord> list;
};

class ConnectionProxy : public Steinberg::Vst::IConnectionPoint
{
  public:
    ConnectionProxy(MessageRecord::Direction direction, std::shared_ptr<MessageLog> log);
    virtual ~ConnectionProxy() = default;

    /** Connects source (the side that sends) through this proxy to destination. */
    bool link(Steinberg::Vst::IConnectionPoint* source,
              Steinberg::Vst::IConnectionPoint* destination);
    /** Undoes link; safe to call when not linked. */
    void unlink();

    //--- IConnectionPoint
    Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint* other) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint* other) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) SMTG_OVERRIDE;

    //--- FUnknown: owned by the host, so the count never deletes the object
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid,
                                                 void** obj) SMTG_OVERRIDE;
    Steinberg::uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return ++refCount; }
    Steinberg::uint32 PLUGIN_API release() SMTG_OVERRIDE { return --refCount; }

  private:
    MessageRecord::Direction direction;
    std::shared_ptr<MessageLog> log;
    Steinberg::Vst::IConnectionPoint* source = nullptr;
    Steinberg::Vst::IConnectionPoint* destination = nullptr;
    std::atomic<Steinberg::uint32> refCount{1};
};

} // namespace offlinehost
