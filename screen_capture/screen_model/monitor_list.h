// The list of monitors: one record per display device attached to the desktop with current
// settings, in inventory order, each with its physical rectangle (from the device's current
// mode) and its logical rectangle (as the system reports it to this process before the
// process becomes per-monitor DPI aware). Physical width / logical width is the monitor's
// scale. When the monitor layout changes during a capture the list follows it (AdoptLayout).
#pragma once

#include "display_layout.h"

#include <windows.h>

#include <souistd.h>

#include <mutex>
#include <string>
#include <vector>

class MonitorRecord {
public:
    MonitorRecord(std::wstring deviceName, RECT physical);

    const std::wstring& DeviceName() const { return deviceName_; }
    const RECT& PhysicalRect() const { return physical_; }

    // The logical rectangle may be rewritten by the watcher thread's scale check while the
    // main thread reads it: both sides go through one lock, so a reader never sees half.
    RECT LogicalRect() const;
    void SetLogicalRect(const RECT& r);

    HMONITOR Monitor() const;
    void SetMonitor(HMONITOR m);

    // The frozen picture of this monitor, null until a capture of it has been converted.
    SOUI::SAutoRefPtr<SOUI::IBitmapS> Image() const;
    void SetImage(SOUI::IBitmapS* image);

private:
    std::wstring deviceName_;
    RECT physical_;
    RECT logical_{};
    HMONITOR monitor_ = nullptr;
    SOUI::SAutoRefPtr<SOUI::IBitmapS> image_;
    mutable std::mutex lock_;  // guards the logical rectangle, the handle and the image
};

// The monitors of the desktop, in inventory order. Other threads (the watcher, the window
// list) read it while the main thread may follow a layout change: every answer is taken under
// one lock, and a record stays valid for the list's life, even after a layout change has
// retired it. The records (retired ones too) are freed with the list.
class MonitorList {
public:
    MonitorList() = default;
    ~MonitorList();
    MonitorList(const MonitorList&) = delete;
    MonitorList& operator=(const MonitorList&) = delete;

    // Fills the list from the display devices when it is empty; does nothing otherwise.
    void Inventory();

    // The records in inventory order (a copy of the list). Filled first when empty.
    std::vector<MonitorRecord*> Records();

    // Index of the first monitor whose physical rectangle holds (x, y), all four edges
    // inclusive, or -1. Does not fill the list.
    int IndexAt(int x, int y) const;
    // The record at p, or null. Fills the list first when it is empty.
    MonitorRecord* At(POINT p);
    // The physical rectangle of the monitor at p, or all zero.
    RECT RectAt(POINT p);
    // Bounding rectangle of all physical rectangles (all zero when there are none).
    RECT DesktopBounds() const;
    // Physical width / logical width of the monitor at p; 1.0 where that cannot be computed
    // (no monitor there, or a logical rectangle without width).
    float ScaleAt(POINT p);
    // r in pixels of the monitor that holds its centre, when it lies wholly inside that
    // monitor (edges inclusive); otherwise r unchanged.
    RECT ScreenToMonitorRect(const RECT& r);

    // ---- layout changes ----

    // Notes the layout the list stands for, to compare later reads with (start-up, once the
    // process is per-monitor DPI aware).
    void RememberLayout();
    // Reads the layout into now; true when it differs from the remembered one. The first call
    // without a remembered layout remembers this one and answers false.
    bool LayoutChanged(DisplayLayout& now);
    // Makes the list stand for `now` and remembers it. A monitor still there with the same
    // device and rectangle keeps its record (picture, logical rectangle); the others get new
    // records (logical rectangle from the monitor's DPI where the system tells it, else the
    // physical one). Records of monitors that are gone or changed lose their pictures and are
    // retired: kept, unlisted, until the list goes, since another thread may hold one.
    void AdoptLayout(const DisplayLayout& now);

private:
    void InventoryLocked();
    int IndexAtLocked(int x, int y) const;

    // Guards the list, the retired records and the remembered layout.
    mutable std::mutex lock_;
    std::vector<MonitorRecord*> monitors_;
    std::vector<MonitorRecord*> retired_;  // records of monitors a layout change took away
    DisplayLayout remembered_;
    bool layoutRemembered_ = false;
};

// The monitors as the system lists them now (after the process became per-monitor DPI
// aware: physical rectangles), in the order of their display devices.
DisplayLayout ReadDisplayLayout();

// 2.0 at scale 1.5 and above, 1.25 at 1.25 and above, else 1.0.
float ScaleStep(float scale);
