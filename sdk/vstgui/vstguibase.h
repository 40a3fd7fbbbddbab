// Ground of the view layer: integer types, message results, reference-counted objects and
// dependency notification. Every class of the layer derives from CBaseObject.
#pragma once

#include <cstdint>
#include <cstring>
#include <list>

namespace VSTGUI
{

// The same underlying types as the VST 3 SDK's, so code that sees both namespaces stays
// unambiguous.
using int8 = char;
using uint8 = unsigned char;
using int16 = short;
using uint16 = unsigned short;
using int32 = int;
using uint32 = unsigned int;
using int64 = long long;
using uint64 = unsigned long long;

using CCoord = double;
using IdStringPtr = const char*;
using UTF8StringPtr = const char*;

enum CMessageResult
{
    kMessageUnknown = 0,
    kMessageNotified = 1
};

// Created with one reference; forget() deletes the object when the last one is given up.
class CBaseObject
{
  public:
    CBaseObject() = default;
    // A copy is a new object with a count of its own.
    CBaseObject(const CBaseObject&) {}
    CBaseObject& operator=(const CBaseObject&) { return *this; }
    virtual ~CBaseObject() = default;

    virtual void remember() { ++nbReference; }
    virtual void forget()
    {
        if (--nbReference == 0)
            delete this;
    }
    virtual int32 getNbReference() const { return nbReference; }

    virtual CMessageResult notify(CBaseObject* /*sender*/, IdStringPtr /*message*/)
    {
        return kMessageUnknown;
    }
    virtual bool isTypeOf(IdStringPtr s) const { return std::strcmp(s, "CBaseObject") == 0; }
    virtual CBaseObject* newCopy() const { return nullptr; }

  private:
    int32 nbReference{1};
};

// Holds one reference for a scope, so that an object survives calls that may release it.
class CBaseObjectGuard
{
  public:
    explicit CBaseObjectGuard(CBaseObject* object) : object(object)
    {
        if (object)
            object->remember();
    }
    ~CBaseObjectGuard()
    {
        if (object)
            object->forget();
    }
    CBaseObjectGuard(const CBaseObjectGuard&) = delete;
    CBaseObjectGuard& operator=(const CBaseObjectGuard&) = delete;

  private:
    CBaseObject* object;
};

// Objects that tell others about their changes: each dependent's notify() receives the
// message with this object as the sender.
class IDependency
{
  public:
    virtual void addDependency(CBaseObject* object) { dependents.push_back(object); }
    virtual void removeDependency(CBaseObject* object) { dependents.remove(object); }
    virtual void changed(IdStringPtr message)
    {
        auto* sender = dynamic_cast<CBaseObject*>(this);
        const std::list<CBaseObject*> current(dependents); // a dependent may remove itself
        for (CBaseObject* dependent : current)
            dependent->notify(sender, message);
    }

  protected:
    virtual ~IDependency() = default;
    std::list<CBaseObject*> dependents;
};

} // namespace VSTGUI

// isTypeOf answering the class's name and then its bases'; newCopy by the copy constructor.
#define CLASS_METHODS(name, parent)                                                                \
    bool isTypeOf(VSTGUI::IdStringPtr s) const override                                            \
    {                                                                                              \
        return std::strcmp(s, #name) == 0 || parent::isTypeOf(s);                                  \
    }                                                                                              \
    VSTGUI::CBaseObject* newCopy() const override                                                  \
    {                                                                                              \
        return new name(*this);                                                                    \
    }

#define CLASS_METHODS_NOCOPY(name, parent)                                                         \
    bool isTypeOf(VSTGUI::IdStringPtr s) const override                                            \
    {                                                                                              \
        return std::strcmp(s, #name) == 0 || parent::isTypeOf(s);                                  \
    }                                                                                              \
    VSTGUI::CBaseObject* newCopy() const override                                                  \
    {                                                                                              \
        return nullptr;                                                                            \
    }

// For abstract classes: the copy is left to the concrete descendants.
#define CLASS_METHODS_VIRTUAL(name, parent)                                                        \
    bool isTypeOf(VSTGUI::IdStringPtr s) const override                                            \
    {                                                                                              \
        return std::strcmp(s, #name) == 0 || parent::isTypeOf(s);                                  \
    }                                                                                              \
    VSTGUI::CBaseObject* newCopy() const override = 0;
