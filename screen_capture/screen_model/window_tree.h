// The tree of windows visible on the desktop, built once before the capture dialog opens,
// so that "which window lies under this point" is a walk over memory while the picture on
// screen is frozen. The root is the desktop; its children are the top-level windows from
// the topmost down, and each node's children are its child windows.
#pragma once

#include <windows.h>

#include <atomic>
#include <future>
#include <mutex>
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

class MonitorList;

class WindowTree {
public:
    // The desktop's bounds come from the monitor list.
    explicit WindowTree(MonitorList& monitors) : monitors_(monitors) {}
    WindowTree(const WindowTree&) = delete;
    WindowTree& operator=(const WindowTree&) = delete;

    // Waits for the future (the monitor list exists), then builds the tree from the windows
    // on screen. Returns true.
    bool Build(std::shared_future<bool> screenReady);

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
    WindowNode& Desktop() { return desktop_; }

    // Whether the builder leaves a window out (hidden, minimised, ours, off the desktop).
    bool IsExcludedWindow(HWND w) const;

private:
    static BOOL CALLBACK AddTopLevel(HWND w, LPARAM tree);
    void CollectChildren(WindowNode& node);
    void ResolveHiddenWindows();
    bool HoldsTopLevel(HWND h) const;
    void InsertTopLevelWindow(HWND h, size_t position);
    bool BeginQuery();
    void EndQuery();
    friend class ExclusiveChange;

    MonitorList& monitors_;
    // Writers and the hit test exclude each other through one atomic word: a hit test may set
    // BUSY only while READY is set, in the same compare-exchange, and a writer clears READY
    // and then waits for BUSY to drop. No writer can slip between a reader's check and its
    // mark. Writers among themselves (the builder, sweeps, refreshes) take writerLock_.
    std::atomic<unsigned> state_{0};
    std::mutex writerLock_;
    WindowNode desktop_;
};

// Whether a window shows on the screen at one of its probe points.
bool IsWindowShowing(HWND w);

// The points IsWindowShowing probes for a root window with rectangle r, in order.
std::vector<POINT> ShowingProbePoints(const RECT& r);
