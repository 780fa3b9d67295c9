// The tree of windows visible on the desktop, built once before the capture dialog opens,
// so that "which window lies under this point" is a walk over memory while the picture on
// screen is frozen. The root is the desktop; its children are the top-level windows from
// the topmost down, and each node's children are its child windows.
#pragma once

#include <windows.h>

#include <atomic>
#include <future>
#include <vector>

struct WindowNode {
    HWND window = nullptr;
    RECT rect{};
    std::vector<WindowNode> children;
    std::atomic<bool> selectable{true};

    WindowNode() = default;
    WindowNode(HWND w, const RECT& r, bool isSelectable) : window(w), rect(r), selectable(isSelectable) {}
    WindowNode(const WindowNode& other) { *this = other; }
    WindowNode& operator=(const WindowNode& other)
    {
        window = other.window;
        rect = other.rect;
        children = other.children;
        selectable = other.selectable.load();
        return *this;
    }
};

// Waits for the future (the monitor list exists), then builds the tree from the windows on
// screen. Returns true.
bool BuildWindowTree(std::shared_future<bool> screenReady);

// The rectangle of the deepest selectable window under p (desktop pixels), the whole
// desktop where no window is, or all zero outside the desktop. While a writer changes the
// tree the answer is the whole desktop.
RECT WindowRectAt(POINT p);

// Adds the top-level windows found on monitor rectangle m that the tree lacks.
void SweepMonitor(RECT m);

// Re-reads the rectangles of node's descendants (the desktop node when null); for the
// desktop node also its own rectangle, the bounds of the monitors now.
void RefreshWindowRects(WindowNode* node = nullptr);

// The root of the tree.
WindowNode& DesktopNode();

// The decisions the builder makes about one window.
bool IsExcludedWindow(HWND w);
bool IsWindowShowing(HWND w);

// The points IsWindowShowing probes for a root window with rectangle r, in order.
std::vector<POINT> ShowingProbePoints(const RECT& r);

// Empties the tree and marks it not ready (tests).
void ResetWindowTree();
