// The process-wide list of monitors: one record per display device attached to the desktop
// with current settings, in inventory order, each with its physical rectangle (from the
// device's current mode) and its logical rectangle (as the system reports it to this process
// before the process becomes per-monitor DPI aware). Physical width / logical width is the
// monitor's scale. When the monitor layout changes during a capture the list follows it
// (AdoptDisplayLayout).
#pragma once

#include "display_layout.h"

#include <windows.h>

#include <souistd.h>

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
};

// Fills the list from the display devices when it is empty; does nothing otherwise.
void InventoryMonitors();

// Releases every record's image, frees the records (those a layout change retired as well)
// and empties the list (teardown; tests re-run the inventory after it).
void ReleaseMonitorList();

// The records in inventory order (a copy of the list: other threads read it while the main
// thread may follow a layout change). Filled first when empty. A record stays valid until
// ReleaseMonitorList, even after a layout change has retired it.
std::vector<MonitorRecord*> Monitors();

// ---- layout changes ----

// The monitors as the system lists them now (after the process became per-monitor DPI
// aware: physical rectangles), in the order of their display devices.
DisplayLayout ReadDisplayLayout();

// Notes the layout the list stands for, to compare later reads with (start-up, once the
// process is per-monitor DPI aware).
void RememberDisplayLayout();

// Reads the layout into now; true when it differs from the remembered one. The first call
// without a remembered layout remembers this one and answers false.
bool DisplayLayoutChanged(DisplayLayout& now);

// Makes the list stand for `now` and remembers it. A monitor still there with the same
// device and rectangle keeps its record (picture, logical rectangle); the others get new
// records (logical rectangle from the monitor's DPI where the system tells it, else the
// physical one). Records of monitors that are gone or changed lose their pictures and are
// retired: kept, unlisted, until ReleaseMonitorList, since another thread may hold one.
void AdoptDisplayLayout(const DisplayLayout& now);

// Index of the first monitor whose physical rectangle holds (x, y), all four edges
// inclusive, or -1. Does not fill the list.
int MonitorIndexAt(int x, int y);

// The record at p, or null. Fills the list first when it is empty.
MonitorRecord* MonitorAt(POINT p);

// The physical rectangle of the monitor at p, or all zero.
RECT MonitorRectAt(POINT p);

// Bounding rectangle of all physical rectangles (all zero when there are none).
RECT DesktopBounds();

// Physical width / logical width of the monitor at p; 1.0 where that cannot be computed
// (no monitor there, or a logical rectangle without width).
float ScaleAt(POINT p);

// relative: physical width of the monitor at the capture point / 1920, 0 when no monitor
// holds it; otherwise ScaleAt(capture point).
float CurrentScale(bool relative);

// 2.0 at scale 1.5 and above, 1.25 at 1.25 and above, else 1.0.
float ScaleStep(float scale);
