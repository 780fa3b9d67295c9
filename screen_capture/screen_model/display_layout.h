// The monitor layout as the system lists it, and what a change of it means for a capture:
// whether the monitor the capture dialog covers is still there as it was, and where the
// capture goes on when it is not. Plain data and arithmetic; monitor_list.h reads the layout.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// One monitor: its display device and its rectangle in desktop pixels. The handle is what
// the system gave it this time; it takes no part in comparisons.
struct DisplayMonitor {
    std::wstring device;
    RECT rect{};
    HMONITOR handle = nullptr;
};

// The monitors in the order of their display devices.
using DisplayLayout = std::vector<DisplayMonitor>;

// The same monitor: the same device with the same rectangle.
bool SameMonitor(const DisplayMonitor& a, const DisplayMonitor& b);
// The same monitors in the same order.
bool SameLayout(const DisplayLayout& a, const DisplayLayout& b);

// The first monitor that holds p (all four edges inclusive), else the one nearest to p
// (the first of equally near ones); -1 when the layout is empty.
int MonitorNearest(const DisplayLayout& layout, POINT p);

// What the capture does after the layout changed to `now`:
//   Keep  the covered monitor is there as it was: the capture goes on undisturbed;
//   Move  it is gone or changed: the capture starts over on the monitor under the pointer
//         (or the one nearest to it), at `point`, the pointer moved onto that monitor;
//   End   no monitor is left to show the capture on.
enum class LayoutAnswer { Keep, Move, End };
struct LayoutDecision {
    LayoutAnswer answer = LayoutAnswer::Keep;
    POINT point{};
};
LayoutDecision DecideAfterLayoutChange(const DisplayLayout& now, const DisplayMonitor& covered, POINT pointer);
