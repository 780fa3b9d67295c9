// Application-wide events: registered once, subscribed to by anyone, fired synchronously or
// queued from any thread and delivered on the notify centre's thread at its interval.
#pragma once
#include "SEvents.h"
#include <mutex>
#include <deque>

namespace SOUI {

class SNotifyCenter {
public:
    // Made on the user-interface thread; that thread receives the queued events.
    explicit SNotifyCenter(int intervalMs = 20);
    ~SNotifyCenter();
    static SNotifyCenter* getSingletonPtr();
    static SNotifyCenter& getSingleton() { return *getSingletonPtr(); }

    void AddEvent(int id) { m_events.AddEvent(id); }
    void RemoveEvent(int id) { m_events.RemoveEvent(id); }
    bool IsEventRegistered(int id) const { return m_events.IsEventRegistered(id); }
    bool SubscribeEvent(int id, const ISlotFunctor& slot) { return m_events.SubscribeEvent(id, slot); }
    template <class T>
    bool SubscribeEvent(int id, bool (T::*fn)(SEvtArgs*), T* obj)
    {
        return m_events.SubscribeEvent(id, fn, obj);
    }
    bool UnsubscribeEvent(int id, const ISlotFunctor& slot) { return m_events.UnsubscribeEvent(id, slot); }
    template <class T>
    bool UnsubscribeEvent(int id, bool (T::*fn)(SEvtArgs*), T* obj)
    {
        return m_events.UnsubscribeEvent(id, fn, obj);
    }

    void FireEventSync(SEvtArgs* evt);
    // Takes ownership of a heap-allocated event; it is fired and deleted on the
    // notify centre's thread at the next tick.
    void FireEventAsync(SEvtArgs* evt);
    int GetInterval() const { return m_interval; }

private:
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
    void DeliverQueued();

    SEventSet m_events;
    int m_interval;
    HWND m_hwnd = nullptr;
    std::mutex m_lock;
    std::deque<SEvtArgs*> m_queue;
    bool m_timerRunning = false;
};

}  // namespace SOUI
