// The screen as a capture sees it: the monitors and the tree of windows on them. The entry
// point makes one and hands it to the capture session; the tests make their own.
#pragma once

#include "monitor_list.h"
#include "window_tree.h"

class ScreenModel {
public:
    ScreenModel() = default;
    ScreenModel(const ScreenModel&) = delete;
    ScreenModel& operator=(const ScreenModel&) = delete;

    MonitorList& Monitors() { return monitors_; }
    WindowTree& Windows() { return windows_; }

private:
    MonitorList monitors_;
    WindowTree windows_{monitors_};
};
