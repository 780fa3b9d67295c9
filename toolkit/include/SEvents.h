// Events: argument objects with an identifier, a name and a sender; per-object event sets
// with member-function subscribers; event maps that dispatch by identifier and sender.
#pragma once
#include "SCore.h"
#include <memory>
#include <map>

namespace SOUI {

class SEvtArgs : public SObject {
public:
    explicit SEvtArgs(SObject* sender);
    ~SEvtArgs() override;
    SEvtArgs(const SEvtArgs&) = delete;
    SEvtArgs& operator=(const SEvtArgs&) = delete;

    static const wchar_t* GetClassName() { return L"event"; }
    bool IsClass(const wchar_t* name) const override
    {
        return name && (wcscmp(name, L"event") == 0 || wcscmp(name, L"IEvtArgs") == 0);
    }
    void GetClassChain(std::vector<const wchar_t*>& out) const override
    {
        out.push_back(L"event");
        out.push_back(L"IEvtArgs");
    }
    // The event identifier and the event (handler) name.
    int GetID() const override = 0;
    const wchar_t* GetName() const override = 0;

    SObject* Sender() const { return m_sender; }
    int IdFrom() const { return m_idFrom; }
    const wchar_t* NameFrom() const { return m_nameFrom.c_str(); }
    // A widget re-fires an event of its child on its own behalf (used by composite widgets).
    void SetSender(SObject* sender);

    int handled = 0;       // how many handlers took the event
    bool bubbleUp = true;  // go on to the parents and the host's event map after the subscribers

private:
    SObject* m_sender = nullptr;
    int m_idFrom = 0;
    SStringW m_nameFrom;
};

// Base of concrete events: `T` declares `enum { EventID = n };` and `static const wchar_t*
// EventName()`. The class test accepts the event name, "event" and "IEvtArgs".
template <class T>
class TplEventArgs : public SEvtArgs {
public:
    explicit TplEventArgs(SObject* sender) : SEvtArgs(sender) {}
    static const wchar_t* GetClassName() { return T::EventName(); }
    const wchar_t* GetObjectClass() const override { return T::EventName(); }
    bool IsClass(const wchar_t* name) const override
    {
        return (name && wcscmp(name, T::EventName()) == 0) || SEvtArgs::IsClass(name);
    }
    void GetClassChain(std::vector<const wchar_t*>& out) const override
    {
        out.push_back(T::EventName());
        SEvtArgs::GetClassChain(out);
    }
    int GetID() const override { return T::EventID; }
    const wchar_t* GetName() const override { return T::EventName(); }
};

#define SEVT_CLASS_INFO(Id, Name) \
public:                           \
    enum { EventID = Id };        \
    static const wchar_t* EventName() { return Name; }

enum {
    EVT_CMD = 10000,                // a button was clicked
    EVT_STATE_CHANGED,              // a widget's hover/pushed/checked/disabled state changed
    EVT_EXTERNAL_BEGIN = 10000000,  // the program's own events start here
};

class EventCmd : public TplEventArgs<EventCmd> {
    SEVT_CLASS_INFO(EVT_CMD, L"on_command")
public:
    using TplEventArgs::TplEventArgs;
};

class EventSwndStateChanged : public TplEventArgs<EventSwndStateChanged> {
    SEVT_CLASS_INFO(EVT_STATE_CHANGED, L"on_state_changed")
public:
    using TplEventArgs::TplEventArgs;
    DWORD oldState = 0, newState = 0;
};

// A subscriber: something that can be run with an event and compared for unsubscription.
struct ISlotFunctor {
    virtual ~ISlotFunctor() = default;
    virtual bool Run(SEvtArgs* evt) = 0;
    virtual ISlotFunctor* Clone() const = 0;
    virtual bool Equal(const ISlotFunctor& other) const = 0;
};

template <class T>
class MemberFunctionSlot : public ISlotFunctor {
public:
    using Fn = bool (T::*)(SEvtArgs*);
    MemberFunctionSlot(Fn fn, T* obj) : m_fn(fn), m_obj(obj) {}
    bool Run(SEvtArgs* evt) override { return (m_obj->*m_fn)(evt); }
    ISlotFunctor* Clone() const override { return new MemberFunctionSlot(m_fn, m_obj); }
    bool Equal(const ISlotFunctor& other) const override
    {
        auto* o = dynamic_cast<const MemberFunctionSlot*>(&other);
        return o && o->m_fn == m_fn && o->m_obj == m_obj;
    }

private:
    Fn m_fn;
    T* m_obj;
};

class FreeFunctionSlot : public ISlotFunctor {
public:
    using Fn = bool (*)(SEvtArgs*, void* ctx);
    FreeFunctionSlot(Fn fn, void* ctx) : m_fn(fn), m_ctx(ctx) {}
    bool Run(SEvtArgs* evt) override { return m_fn(evt, m_ctx); }
    ISlotFunctor* Clone() const override { return new FreeFunctionSlot(m_fn, m_ctx); }
    bool Equal(const ISlotFunctor& other) const override
    {
        auto* o = dynamic_cast<const FreeFunctionSlot*>(&other);
        return o && o->m_fn == m_fn && o->m_ctx == m_ctx;
    }

private:
    Fn m_fn;
    void* m_ctx;
};

template <class T>
MemberFunctionSlot<T> Subscriber(bool (T::*fn)(SEvtArgs*), T* obj)
{
    return MemberFunctionSlot<T>(fn, obj);
}
inline FreeFunctionSlot Subscriber(FreeFunctionSlot::Fn fn, void* ctx) { return FreeFunctionSlot(fn, ctx); }

// The events an object offers and their subscribers. Only registered events can be
// subscribed to; firing calls the subscribers in subscription order.
class SEventSet {
public:
    void AddEvent(int id);
    void RemoveEvent(int id);
    bool IsEventRegistered(int id) const { return m_events.count(id) != 0; }
    // False when the event is not registered or the same subscriber is already there.
    bool SubscribeEvent(int id, const ISlotFunctor& slot);
    template <class T>
    bool SubscribeEvent(int id, bool (T::*fn)(SEvtArgs*), T* obj)
    {
        return SubscribeEvent(id, Subscriber(fn, obj));
    }
    bool UnsubscribeEvent(int id, const ISlotFunctor& slot);
    template <class T>
    bool UnsubscribeEvent(int id, bool (T::*fn)(SEvtArgs*), T* obj)
    {
        return UnsubscribeEvent(id, Subscriber(fn, obj));
    }
    // Runs the subscribers; a subscriber that answers true counts as handling the event.
    void FireEvent(SEvtArgs& evt);
    void SetMute(bool mute) { m_mute = mute; }
    size_t SubscriberCount(int id) const;

private:
    using SlotList = std::vector<std::shared_ptr<ISlotFunctor>>;
    std::map<int, SlotList> m_events;
    bool m_mute = false;
};

// Something that takes events bubbled up from widgets (host windows with event maps).
struct IEvtHandler {
    virtual ~IEvtHandler() = default;
    virtual BOOL _HandleEvent(SEvtArgs* evt) = 0;
};

}  // namespace SOUI

// Event maps for host windows and widgets that override _HandleEvent. Each entry that
// matches counts the event handled and ends the dispatch.
#define EVENT_MAP_BEGIN()                              \
public:                                                \
    BOOL _HandleEvent(::SOUI::SEvtArgs* pEvt) override \
    {                                                  \
        const int evtId = pEvt->GetID();               \
        (void)evtId;

#define EVENT_MAP_END() \
    return FALSE;       \
    }

// Ends the map and hands unmatched events to the base class's map.
#define EVENT_MAP_END_CHAIN(Base)    \
    return Base::_HandleEvent(pEvt); \
    }

#define EVENT_ID_HANDLER(senderId, EvtClass, fn)                      \
    if (evtId == EvtClass::EventID && pEvt->IdFrom() == (senderId)) { \
        ++pEvt->handled;                                              \
        fn(static_cast<EvtClass*>(pEvt));                             \
        return TRUE;                                                  \
    }
#define EVENT_NAME_HANDLER(senderName, EvtClass, fn)                               \
    if (evtId == EvtClass::EventID && wcscmp(pEvt->NameFrom(), senderName) == 0) { \
        ++pEvt->handled;                                                           \
        fn(static_cast<EvtClass*>(pEvt));                                          \
        return TRUE;                                                               \
    }
#define EVENT_HANDLER(EvtClass, fn)       \
    if (evtId == EvtClass::EventID) {     \
        ++pEvt->handled;                  \
        fn(static_cast<EvtClass*>(pEvt)); \
        return TRUE;                      \
    }
#define EVENT_NAME_COMMAND(senderName, fn)                                       \
    if (evtId == ::SOUI::EVT_CMD && wcscmp(pEvt->NameFrom(), senderName) == 0) { \
        ++pEvt->handled;                                                         \
        fn();                                                                    \
        return TRUE;                                                             \
    }
#define EVENT_ID_COMMAND(senderId, fn)                              \
    if (evtId == ::SOUI::EVT_CMD && pEvt->IdFrom() == (senderId)) { \
        ++pEvt->handled;                                            \
        fn();                                                       \
        return TRUE;                                                \
    }
#define EVENT_ID_COMMAND_RANGE(firstId, lastId, fn)                                              \
    if (evtId == ::SOUI::EVT_CMD && pEvt->IdFrom() >= (firstId) && pEvt->IdFrom() <= (lastId)) { \
        ++pEvt->handled;                                                                         \
        fn(pEvt->IdFrom());                                                                      \
        return TRUE;                                                                             \
    }
