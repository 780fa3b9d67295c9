// The monitors as the system has them now, and a watch that tells a window when they may have
// changed where the system itself does not.
//
// Windows sends every top-level window WM_DISPLAYCHANGE when a monitor comes or goes or
// changes its mode. Wine (8.0, without a window manager) sends no window anything when the X
// server's outputs change (xrandr, a cable pulled): no WM_DISPLAYCHANGE, no WM_SETTINGCHANGE,
// no WM_DEVICECHANGE, no move of a window left off the screen. Its desktop process only
// rewrites the display devices in the registry, under HKLM\HARDWARE\DEVICEMAP\VIDEO (twice
// for one change, the new layout readable at the first), and the monitor calls answer the new
// layout from then on. The watch waits for changes of that key on a thread of its own and
// posts a message to the window at each; it costs nothing while nothing changes.
#pragma once

#include <windows.h>

#include <thread>
#include <vector>

// The monitors' whole areas (EnumDisplayMonitors), in the system's order.
std::vector<RECT> CurrentMonitorRects();

class DisplayChangeWatch {
public:
    DisplayChangeWatch() = default;
    ~DisplayChangeWatch();
    DisplayChangeWatch(const DisplayChangeWatch&) = delete;
    DisplayChangeWatch& operator=(const DisplayChangeWatch&) = delete;

    // Posts `message` (wParam and lParam 0) to the window after every change of the display
    // devices' key. False, and nothing watched, when the key cannot be opened or watched.
    bool Start(HWND window, UINT message);
    // Ends the watch and its thread; nothing is posted after it returns.
    void Stop();
    bool Running() const { return thread_.joinable(); }

private:
    void Run(HWND window, UINT message);

    HKEY key_ = nullptr;
    HANDLE changed_ = nullptr;
    HANDLE stop_ = nullptr;
    std::thread thread_;
};
