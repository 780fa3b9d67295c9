/*
 * Passes events to the subscribers of m_events, at once through FireEventSync or later through
 * FireEventAsync. The latter queues the event under a lock and posts a message to a message-only
 * window, which starts a one-shot timer; its tick delivers the whole queue on the window's thread,
 * so events arriving meanwhile share one tick.
 */
#include "SNotifyCenter.h"

namespace SOUI {

namespace {
SNotifyCenter* g_notifyCenter = nullptr;
const UINT WM_NOTIFY_QUEUED = WM_APP + 0x51;
const UINT_PTR kDeliveryTimer = 1;
const wchar_t kWndClass[] = L"SNotifyCenterWnd";
}  // namespace

SNotifyCenter* SNotifyCenter::getSingletonPtr() { return g_notifyCenter; }

SNotifyCenter::SNotifyCenter(int intervalMs) : m_interval(intervalMs > 0 ? intervalMs : 20)
{
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWndClass;
    RegisterClassExW(&wc);  // a second registration fails harmlessly
    m_hwnd = CreateWindowExW(0, kWndClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
    g_notifyCenter = this;
}

SNotifyCenter::~SNotifyCenter()
{
    if (m_hwnd) DestroyWindow(m_hwnd);
    std::lock_guard<std::mutex> lock(m_lock);
    for (SEvtArgs* e : m_queue) delete e;
    m_queue.clear();
    if (g_notifyCenter == this) g_notifyCenter = nullptr;
}

void SNotifyCenter::FireEventSync(SEvtArgs* evt)
{
    if (evt) m_events.FireEvent(*evt);
}

// Takes ownership: evt must come from new, as DeliverQueued or the destructor deletes it.
// FireEventSync leaves its event to the caller.
void SNotifyCenter::FireEventAsync(SEvtArgs* evt)
{
    if (!evt) return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_queue.push_back(evt);
    }
    PostMessageW(m_hwnd, WM_NOTIFY_QUEUED, 0, 0);
}

void SNotifyCenter::DeliverQueued()
{
    std::deque<SEvtArgs*> batch;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Handlers run after the lock is released, so one of them may queue a further event; that
        // one waits for a later batch.
        batch.swap(m_queue);
    }
    for (SEvtArgs* e : batch) {
        m_events.FireEvent(*e);
        delete e;
    }
}

LRESULT CALLBACK SNotifyCenter::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_NCCREATE) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTW*)lp)->lpCreateParams);
    }
    auto* self = (SNotifyCenter*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    if (self && msg == WM_NOTIFY_QUEUED) {
        // Queued events wait for the next tick of the interval timer.
        if (!self->m_timerRunning) {
            SetTimer(hwnd, kDeliveryTimer, self->m_interval, nullptr);
            self->m_timerRunning = true;
        }
        return 0;
    }
    if (self && msg == WM_TIMER && wp == kDeliveryTimer) {
        // The timer is stopped before delivery, so an event queued by a handler can start it
        // again.
        KillTimer(hwnd, kDeliveryTimer);
        self->m_timerRunning = false;
        self->DeliverQueued();
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace SOUI
