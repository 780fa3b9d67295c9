/*
 * Lists the monitor rectangles, and turns registry changes into window messages on a thread. Start
 * opens the key and arms the first notification; Run arms each later one and posts. Stop joins
 * that thread before it releases the handles both use.
 */
#include "display_change_watch.h"

namespace {

BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT rect, LPARAM list)
{
    reinterpret_cast<std::vector<RECT>*>(list)->push_back(*rect);
    return TRUE;
}

constexpr DWORD kWatched = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;

}  // namespace

std::vector<RECT> CurrentMonitorRects()
{
    std::vector<RECT> monitors;
    EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

DisplayChangeWatch::~DisplayChangeWatch() { Stop(); }

bool DisplayChangeWatch::Start(HWND window, UINT message)
{
    Stop();
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\VIDEO", 0, KEY_NOTIFY, &key_) != ERROR_SUCCESS) {
        key_ = nullptr;
        return false;
    }
    changed_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The first request is made here, so that no change after Start is missed; the thread
    // makes the later ones.
    if (!changed_ || !stop_ || RegNotifyChangeKeyValue(key_, TRUE, kWatched, changed_, TRUE) != ERROR_SUCCESS) {
        Stop();
        return false;
    }
    thread_ = std::thread(&DisplayChangeWatch::Run, this, window, message);
    return true;
}

void DisplayChangeWatch::Run(HWND window, UINT message)
{
    const HANDLE waits[] = {stop_, changed_};
    for (;;) {
        // With both events signalled the lower index is returned, so stop_ wins over a pending
        // change; a failed wait ends the thread too.
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) return;
        // Asked again before the window looks, so that a change meanwhile is not missed.
        if (RegNotifyChangeKeyValue(key_, TRUE, kWatched, changed_, TRUE) != ERROR_SUCCESS) return;
        PostMessageW(window, message, 0, 0);
    }
}

void DisplayChangeWatch::Stop()
{
    // Also cleans up after a Start that failed halfway, so each member is tested. The join comes
    // before the closing because Run may still be waiting on these handles.
    if (stop_) SetEvent(stop_);
    if (thread_.joinable()) thread_.join();
    if (key_) RegCloseKey(key_);
    if (changed_) CloseHandle(changed_);
    if (stop_) CloseHandle(stop_);
    key_ = nullptr;
    changed_ = stop_ = nullptr;
}
