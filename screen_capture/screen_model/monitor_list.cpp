/*
 * Keeps the list of monitor records, filled from the display devices on first need, searched by
 * point and swapped for a new list when the layout changes. A record's device name and physical
 * rectangle stay fixed, while its logical rectangle, handle and picture change under the record's
 * own lock. A separate list lock guards the list and the remembered layout, and the functions
 * ending in Locked expect it to be held. Records that a layout change replaces live on until the
 * list is destroyed, so pointers handed out earlier stay valid.
 */
#include "monitor_list.h"

#include "rect_helpers.h"

#include <algorithm>
#include <memory>

namespace {

int Width(const RECT& r) { return r.right - r.left; }

// Gives a record its handle and the rectangle this process is told for it, which is a scaled one
// when the process is DPI-unaware; ScaleAt measures that against the device's own pixels. The
// device name is the link between the two enumerations.
BOOL CALLBACK MatchMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    MONITORINFOEXW info{};
    // This size tells GetMonitorInfoW that the structure is the longer form, so that it fills in
    // szDevice as well.
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info)) {
        for (MonitorRecord* record : *reinterpret_cast<const std::vector<MonitorRecord*>*>(data)) {
            if (record->DeviceName() == info.szDevice) {
                record->SetLogicalRect(info.rcMonitor);
                record->SetMonitor(monitor);
            }
        }
    }
    // The enumeration goes on after a failed query too, so one unreadable monitor does not hide
    // the rest.
    return TRUE;
}

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    MONITORINFOEXW info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info))
        reinterpret_cast<DisplayLayout*>(data)->push_back(DisplayMonitor{info.szDevice, info.rcMonitor, monitor});
    return TRUE;
}

// The rectangle a DPI-unaware process would be told for a monitor: its size at the
// monitor's DPI, where the system tells it (GetDpiForMonitor, Windows 8.1 and later).
RECT LogicalRectFor(HMONITOR monitor, const RECT& physical)
{
    // If the DPI cannot be read, the physical size stands and the scale comes out as 1.
    RECT logical = physical;
    HMODULE shcore = LoadLibraryW(L"Shcore.dll");
    using GetDpi = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    auto getDpi = shcore ? reinterpret_cast<GetDpi>(reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                         : nullptr;
    UINT dpiX = 0, dpiY = 0;
    if (getDpi && monitor && SUCCEEDED(getDpi(monitor, 0 /* effective DPI */, &dpiX, &dpiY)) && dpiX > 0 && dpiY > 0) {
        // At 144 DPI a width of 3840 becomes 3840 * 96 / 144 = 2560, from which ScaleAt gets 1.5.
        // The top-left corner is not scaled.
        logical.right = logical.left + MulDiv(Width(physical), 96, static_cast<int>(dpiX));
        logical.bottom = logical.top + MulDiv(physical.bottom - physical.top, 96, static_cast<int>(dpiY));
    }
    if (shcore) FreeLibrary(shcore);
    return logical;
}

}  // namespace

MonitorRecord::MonitorRecord(std::wstring deviceName, RECT physical)
    : deviceName_(std::move(deviceName)), physical_(physical)
{
}

RECT MonitorRecord::LogicalRect() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return logical_;
}

void MonitorRecord::SetLogicalRect(const RECT& r)
{
    std::lock_guard<std::mutex> lock(lock_);
    logical_ = r;
}

HMONITOR MonitorRecord::Monitor() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return monitor_;
}

void MonitorRecord::SetMonitor(HMONITOR m)
{
    std::lock_guard<std::mutex> lock(lock_);
    monitor_ = m;
}

SOUI::SAutoRefPtr<SOUI::IBitmapS> MonitorRecord::Image() const
{
    std::lock_guard<std::mutex> lock(lock_);
    // The returned pointer takes its own reference while the lock is held, so the picture survives
    // a SetImage on another thread.
    return image_;
}

void MonitorRecord::SetImage(SOUI::IBitmapS* image)
{
    // Declared outside the inner block to outlive the lock: freeing a large picture then keeps no
    // caller of Image waiting.
    SOUI::SAutoRefPtr<SOUI::IBitmapS> previous;
    {
        std::lock_guard<std::mutex> lock(lock_);
        previous = image_;
        image_ = image;
    }
    // The previous picture is released here, outside the lock.
}

MonitorList::~MonitorList()
{
    for (MonitorRecord* record : monitors_) delete record;
    for (MonitorRecord* record : retired_) delete record;
}

void MonitorList::InventoryLocked()
{
    // A filled list is not read again here; changes come in through AdoptLayout. An empty result
    // is not remembered, so the next call tries again.
    if (!monitors_.empty()) return;
    DISPLAY_DEVICEW device{};
    device.cb = sizeof(device);
    for (DWORD index = 0; EnumDisplayDevicesW(nullptr, index, &device, 0); ++index) {
        DEVMODEW mode{};
        mode.dmSize = sizeof(mode);
        // A device that is not part of the desktop is no monitor, though Wine answers its
        // current mode (a switched-off output's last mode, or 0 x 0 at the origin).
        if ((device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) &&
            EnumDisplaySettingsW(device.DeviceName, ENUM_CURRENT_SETTINGS, &mode)) {
            // A 2560 x 1440 mode at (1920, 0) becomes 1920, 0, 4480, 1440.
            RECT physical{mode.dmPosition.x, mode.dmPosition.y, mode.dmPosition.x + static_cast<LONG>(mode.dmPelsWidth),
                          mode.dmPosition.y + static_cast<LONG>(mode.dmPelsHeight)};
            monitors_.push_back(new MonitorRecord(device.DeviceName, physical));
        }
        device = DISPLAY_DEVICEW{};
        device.cb = sizeof(device);
    }
    if (!monitors_.empty()) EnumDisplayMonitors(nullptr, nullptr, MatchMonitor, reinterpret_cast<LPARAM>(&monitors_));
}

int MonitorList::IndexAtLocked(int x, int y) const
{
    for (size_t i = 0; i < monitors_.size(); ++i) {
        const RECT& r = monitors_[i]->PhysicalRect();
        // All four edges count, so x = 1920 lies on a monitor spanning 0 to 1920 and also on its
        // neighbour starting at 1920; the first in the list wins.
        if (r.left <= x && x <= r.right && r.top <= y && y <= r.bottom) return static_cast<int>(i);
    }
    return -1;
}

void MonitorList::Inventory()
{
    std::lock_guard<std::mutex> lock(lock_);
    InventoryLocked();
}

std::vector<MonitorRecord*> MonitorList::Records()
{
    std::lock_guard<std::mutex> lock(lock_);
    InventoryLocked();
    // The caller gets a copy of the pointers and can walk it without the lock while AdoptLayout
    // swaps the list.
    return monitors_;
}

int MonitorList::IndexAt(int x, int y) const
{
    std::lock_guard<std::mutex> lock(lock_);
    return IndexAtLocked(x, y);
}

MonitorRecord* MonitorList::At(POINT p)
{
    std::lock_guard<std::mutex> lock(lock_);
    InventoryLocked();
    const int index = IndexAtLocked(p.x, p.y);
    return index < 0 ? nullptr : monitors_[index];
}

RECT MonitorList::RectAt(POINT p)
{
    const MonitorRecord* record = At(p);
    return record ? record->PhysicalRect() : RECT{};
}

RECT MonitorList::DesktopBounds() const
{
    std::lock_guard<std::mutex> lock(lock_);
    // Unlike Records and At, this does not fill the list, so the bounds are all zero before the
    // first inventory.
    if (monitors_.empty()) return RECT{};
    RECT bounds = monitors_[0]->PhysicalRect();
    for (const MonitorRecord* record : monitors_) {
        const RECT& r = record->PhysicalRect();
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    return bounds;
}

// No monitor at p, or a logical width of zero or less, counts as unscaled, which also keeps the
// division valid.
float MonitorList::ScaleAt(POINT p)
{
    const MonitorRecord* record = At(p);
    if (!record) return 1.0f;
    const int logicalWidth = Width(record->LogicalRect());
    if (logicalWidth <= 0) return 1.0f;
    return static_cast<float>(Width(record->PhysicalRect())) / static_cast<float>(logicalWidth);
}

RECT MonitorList::ScreenToMonitorRect(const RECT& r)
{
    // The centre picks the monitor, and a rectangle not inside it comes back unchanged in screen
    // coordinates. On a monitor at 1920, 0, 4480, 1440, the rectangle 2000, 100, 2100, 200 has its
    // centre at (2050, 150) and becomes 80, 100, 180, 200.
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const RECT monitor = RectAt(centre);
    if (!RectInsideRect(r, monitor)) return r;
    return RECT{r.left - monitor.left, r.top - monitor.top, r.right - monitor.left, r.bottom - monitor.top};
}

// The thresholds are tested from the top: 1.75 gives 2.0, 1.3 gives 1.25 and 1.2 gives 1.0.
float ScaleStep(float scale)
{
    if (scale >= 1.5f) return 2.0f;
    if (scale >= 1.25f) return 1.25f;
    return 1.0f;
}

// ---- layout changes --------------------------------------------------------------------------

DisplayLayout ReadDisplayLayout()
{
    // The monitor enumeration, not the devices' current modes: under Wine a running process
    // keeps reading the mode it first read for a device, whatever the X server does since.
    DisplayLayout found;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&found));
    // In the order of the display devices, as the inventory lists them.
    DisplayLayout ordered;
    DISPLAY_DEVICEW device{};
    device.cb = sizeof(device);
    // SameLayout compares the monitors in order, so without this sorting a different enumeration
    // order alone would look like a change.
    for (DWORD index = 0; EnumDisplayDevicesW(nullptr, index, &device, 0) && !found.empty(); ++index) {
        for (auto it = found.begin(); it != found.end();) {
            if (it->device == device.DeviceName) {
                ordered.push_back(*it);
                it = found.erase(it);
            } else {
                ++it;
            }
        }
        device = DISPLAY_DEVICEW{};
        device.cb = sizeof(device);
    }
    // Monitors whose device was not listed go last, so that none is lost.
    ordered.insert(ordered.end(), found.begin(), found.end());
    return ordered;
}

void MonitorList::RememberLayout()
{
    // Read before the lock is taken, so the enumeration does not hold up threads that use the
    // list.
    DisplayLayout now = ReadDisplayLayout();
    std::lock_guard<std::mutex> lock(lock_);
    remembered_ = std::move(now);
    layoutRemembered_ = true;
}

bool MonitorList::LayoutChanged(DisplayLayout& now)
{
    now = ReadDisplayLayout();
    std::lock_guard<std::mutex> lock(lock_);
    // The first call has nothing to compare with, so it takes what it read as the baseline and
    // reports no change.
    if (!layoutRemembered_) {
        remembered_ = now;
        layoutRemembered_ = true;
        return false;
    }
    // The remembered layout is left as it was, so a change is reported again until RememberLayout
    // or AdoptLayout takes it over.
    return !SameLayout(now, remembered_);
}

void MonitorList::AdoptLayout(const DisplayLayout& now)
{
    // The new records are made outside the lock (the DPI query loads a library).
    std::vector<MonitorRecord*> current = Records();
    std::vector<MonitorRecord*> next;
    std::vector<MonitorRecord*> made;
    // A record is reused, picture included, when device and rectangle both match. A monitor that
    // merely moved gets a new record without a picture, because a record's physical rectangle
    // cannot change.
    for (const DisplayMonitor& monitor : now) {
        auto kept = std::find_if(current.begin(), current.end(), [&](MonitorRecord* record) {
            return record->DeviceName() == monitor.device && EqualRect(&record->PhysicalRect(), &monitor.rect);
        });
        if (kept != current.end()) {
            (*kept)->SetMonitor(monitor.handle);
            next.push_back(*kept);
            // Taking the match out leaves in current just the records to retire.
            current.erase(kept);
            continue;
        }
        auto* record = new MonitorRecord(monitor.device, monitor.rect);
        record->SetLogicalRect(LogicalRectFor(monitor.handle, monitor.rect));
        record->SetMonitor(monitor.handle);
        next.push_back(record);
        made.push_back(record);
    }
    // What is left of the old list is gone or changed.
    for (MonitorRecord* record : current) record->SetImage(nullptr);
    std::lock_guard<std::mutex> lock(lock_);
    // Not deleted, because other threads may still hold these pointers; their pictures are already
    // dropped, so little memory stays in use.
    retired_.insert(retired_.end(), current.begin(), current.end());
    monitors_ = std::move(next);
    remembered_ = now;
    layoutRemembered_ = true;
}
