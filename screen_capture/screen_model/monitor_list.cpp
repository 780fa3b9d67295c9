#include "monitor_list.h"

#include "desktop_capture.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

std::mutex g_listMutex;                      // guards filling and releasing the list
std::vector<MonitorRecord*> g_monitors;
std::mutex g_rectMutex;                      // guards logical rectangles, handles and images

int Width(const RECT& r) { return r.right - r.left; }

BOOL CALLBACK MatchMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM)
{
    MONITORINFOEXW info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info)) {
        for (MonitorRecord* record : g_monitors) {
            if (record->DeviceName() == info.szDevice) {
                record->SetLogicalRect(info.rcMonitor);
                record->SetMonitor(monitor);
            }
        }
    }
    return TRUE;
}

void InventoryLocked()
{
    if (!g_monitors.empty())
        return;
    DISPLAY_DEVICEW device{};
    device.cb = sizeof(device);
    for (DWORD index = 0; EnumDisplayDevicesW(nullptr, index, &device, 0); ++index) {
        DEVMODEW mode{};
        mode.dmSize = sizeof(mode);
        if (EnumDisplaySettingsW(device.DeviceName, ENUM_CURRENT_SETTINGS, &mode)) {
            RECT physical{mode.dmPosition.x, mode.dmPosition.y,
                          mode.dmPosition.x + static_cast<LONG>(mode.dmPelsWidth),
                          mode.dmPosition.y + static_cast<LONG>(mode.dmPelsHeight)};
            g_monitors.push_back(new MonitorRecord(device.DeviceName, physical));
        }
        device = DISPLAY_DEVICEW{};
        device.cb = sizeof(device);
    }
    if (!g_monitors.empty())
        EnumDisplayMonitors(nullptr, nullptr, MatchMonitor, 0);
}

} // namespace

MonitorRecord::MonitorRecord(std::wstring deviceName, RECT physical)
    : deviceName_(std::move(deviceName)), physical_(physical)
{
}

RECT MonitorRecord::LogicalRect() const
{
    std::lock_guard<std::mutex> lock(g_rectMutex);
    return logical_;
}

void MonitorRecord::SetLogicalRect(const RECT& r)
{
    std::lock_guard<std::mutex> lock(g_rectMutex);
    logical_ = r;
}

HMONITOR MonitorRecord::Monitor() const
{
    std::lock_guard<std::mutex> lock(g_rectMutex);
    return monitor_;
}

void MonitorRecord::SetMonitor(HMONITOR m)
{
    std::lock_guard<std::mutex> lock(g_rectMutex);
    monitor_ = m;
}

SOUI::SAutoRefPtr<SOUI::IBitmapS> MonitorRecord::Image() const
{
    std::lock_guard<std::mutex> lock(g_rectMutex);
    return image_;
}

void MonitorRecord::SetImage(SOUI::IBitmapS* image)
{
    SOUI::SAutoRefPtr<SOUI::IBitmapS> previous;
    {
        std::lock_guard<std::mutex> lock(g_rectMutex);
        previous = image_;
        image_ = image;
    }
    // The previous picture is released here, outside the lock.
}

void InventoryMonitors()
{
    std::lock_guard<std::mutex> lock(g_listMutex);
    InventoryLocked();
}

void ReleaseMonitorList()
{
    std::lock_guard<std::mutex> lock(g_listMutex);
    for (MonitorRecord* record : g_monitors)
        delete record;
    g_monitors.clear();
}

const std::vector<MonitorRecord*>& Monitors()
{
    InventoryMonitors();
    return g_monitors;
}

int MonitorIndexAt(int x, int y)
{
    for (size_t i = 0; i < g_monitors.size(); ++i) {
        const RECT& r = g_monitors[i]->PhysicalRect();
        if (r.left <= x && x <= r.right && r.top <= y && y <= r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

MonitorRecord* MonitorAt(POINT p)
{
    InventoryMonitors();
    const int index = MonitorIndexAt(p.x, p.y);
    return index < 0 ? nullptr : g_monitors[index];
}

RECT MonitorRectAt(POINT p)
{
    const MonitorRecord* record = MonitorAt(p);
    return record ? record->PhysicalRect() : RECT{};
}

RECT DesktopBounds()
{
    if (g_monitors.empty())
        return RECT{};
    RECT bounds = g_monitors[0]->PhysicalRect();
    for (const MonitorRecord* record : g_monitors) {
        const RECT& r = record->PhysicalRect();
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    return bounds;
}

float ScaleAt(POINT p)
{
    const MonitorRecord* record = MonitorAt(p);
    if (!record)
        return 1.0f;
    const int logicalWidth = Width(record->LogicalRect());
    if (logicalWidth <= 0)
        return 1.0f;
    return static_cast<float>(Width(record->PhysicalRect())) / static_cast<float>(logicalWidth);
}

float CurrentScale(bool relative)
{
    const POINT p = CapturePoint();
    if (!relative)
        return ScaleAt(p);
    const MonitorRecord* record = MonitorAt(p);
    if (!record)
        return 0.0f;
    return static_cast<float>(Width(record->PhysicalRect())) / 1920.0f;
}

float ScaleStep(float scale)
{
    if (scale >= 1.5f)
        return 2.0f;
    if (scale >= 1.25f)
        return 1.25f;
    return 1.0f;
}
