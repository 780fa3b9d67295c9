#include "window_tree.h"

#include "monitor_list.h"
#include "rect_helpers.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Writers and the hit test exclude each other through one atomic word: a hit test may set
// BUSY only while READY is set, in the same compare-exchange, and a writer clears READY
// and then waits for BUSY to drop. No writer can slip between a reader's check and its
// mark. Writers among themselves (the builder, sweeps, refreshes) take g_writerMutex.
constexpr unsigned kReady = 1;
constexpr unsigned kBusy = 2;
std::atomic<unsigned> g_state{0};
std::mutex g_writerMutex;

WindowNode g_desktop;

bool BeginQuery()
{
    unsigned state = g_state.load();
    for (;;) {
        if (!(state & kReady)) return false;
        if (g_state.compare_exchange_weak(state, state | kBusy)) return true;
    }
}

void EndQuery() { g_state.fetch_and(~kBusy); }

// Holds the tree still for a writer that changes it in place: not ready, no hit test.
class ExclusiveChange {
public:
    ExclusiveChange()
    {
        wasReady_ = (g_state.fetch_and(~kReady) & kReady) != 0;
        while (g_state.load() & kBusy) std::this_thread::yield();
    }
    ~ExclusiveChange()
    {
        if (wasReady_) g_state.fetch_or(kReady);
    }
    ExclusiveChange(const ExclusiveChange&) = delete;
    ExclusiveChange& operator=(const ExclusiveChange&) = delete;

private:
    bool wasReady_ = false;
};

RECT WindowRectOf(HWND w)
{
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

HWND RootAt(POINT p) { return GetAncestor(WindowFromPoint(p), GA_ROOT); }

BOOL CALLBACK AddTopLevel(HWND w, LPARAM)
{
    if (!IsExcludedWindow(w)) g_desktop.children.emplace_back(w, WindowRectOf(w), IsWindowShowing(w));
    return TRUE;
}

void CollectChildren(WindowNode& node)
{
    HWND first = GetWindow(node.window, GW_CHILD);
    if (!first) return;
    HWND last = GetWindow(first, GW_HWNDLAST);
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::milliseconds(10);
    for (HWND child = first; child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsExcludedWindow(child)) {
            node.children.emplace_back(child, WindowRectOf(child), true);
            if (std::chrono::steady_clock::now() - start > budget) break;
        }
        if (child == last) break;
    }
    for (WindowNode& child : node.children) CollectChildren(child);
}

// A second chance for top-level windows that no probe found: the first point of a 5-pixel
// grid over the window that no window above it covers, asked of the window manager.
void ResolveHiddenWindows()
{
    auto& nodes = g_desktop.children;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].selectable) continue;
        const RECT r = WindowRectOf(nodes[i].window);
        std::vector<RECT> coverers;
        for (size_t j = 0; j < i; ++j)
            if (CornersOverlap(r, nodes[j].rect)) coverers.push_back(IntersectOrEmpty(r, nodes[j].rect));
        bool found = false;
        POINT free{};
        for (LONG x = r.left; x < r.right && !found; x += 5) {
            for (LONG y = r.top; y < r.bottom; y += 5) {
                const POINT p{x, y};
                if (std::none_of(coverers.begin(), coverers.end(),
                                 [&](const RECT& c) { return PointInRectInclusive(p, c); })) {
                    free = p;
                    found = true;
                    break;
                }
            }
        }
        if (found && RootAt(free) == GetAncestor(nodes[i].window, GA_ROOT)) nodes[i].selectable = true;
    }
}

RECT Search(const WindowNode& node, POINT p)
{
    for (const WindowNode& child : node.children) {
        if (!PtInRect(&child.rect, p) || !child.selectable) continue;
        if (child.children.empty()) return child.rect;
        const RECT deeper = Search(child, p);
        return IsAllZero(deeper) ? child.rect : deeper;
    }
    return RECT{};
}

bool HoldsTopLevel(HWND h)
{
    return std::any_of(g_desktop.children.begin(), g_desktop.children.end(),
                       [h](const WindowNode& n) { return n.window == h; });
}

void InsertTopLevelWindow(HWND h, size_t position)
{
    WindowNode node(h, WindowRectOf(h), true);
    ExclusiveChange change;
    auto& nodes = g_desktop.children;
    nodes.insert(nodes.begin() + static_cast<ptrdiff_t>(std::min(position, nodes.size())), node);
}

void RefreshChildren(WindowNode& node)
{
    for (WindowNode& child : node.children) {
        const RECT r = WindowRectOf(child.window);
        if (!EqualRect(&r, &child.rect)) child.rect = r;
        RefreshChildren(child);
    }
}

}  // namespace

WindowNode& DesktopNode() { return g_desktop; }

bool IsExcludedWindow(HWND w)
{
    if (!IsWindowVisible(w) || !IsWindow(w)) return true;
    // The title as stored: GetWindowText would send WM_GETTEXT to a window of this process,
    // and the main thread makes the capture dialog while the list is built, not answering.
    wchar_t title[1024] = L"";
    wchar_t className[1024] = L"";
    InternalGetWindowText(w, title, 1024);
    GetClassNameW(w, className, 1024);
    if (std::wstring(title) == L"screenshotdlg" && std::wstring(className) == L"screen_capture") return true;
    if (std::wstring(className) == L"Windows.UI.Core.CoreWindow") return true;
    if (IsIconic(w)) return true;
    const RECT bounds = DesktopBounds();
    RECT r = WindowRectOf(w);
    if (!(r.right >= bounds.left && r.bottom >= bounds.top && bounds.right >= r.left && bounds.bottom >= r.top))
        return true;
    r = WindowRectOf(w);
    if (IsAllZero(r) || r.right == r.left || r.bottom == r.top) return true;
    return false;
}

std::vector<POINT> ShowingProbePoints(const RECT& r)
{
    const LONG w = r.right - r.left;
    const LONG h = r.bottom - r.top;
    if (w >= 80 && h >= 80)
        return {{r.left + 20, r.top + 20},
                {r.right - 20, r.top + 20},
                {r.left + w / 2, r.top + h / 2},
                {r.left + 20, r.bottom - 20},
                {r.right - 20, r.bottom - 20}};
    if (w < 30 && h < 30) return {{(r.left + r.right) / 2, (r.top + r.bottom) / 2}};
    if (h < w) return {{r.left + 10, r.top + h / 2}, {r.right - 10, r.top + h / 2}};
    return {{r.left + w / 2, r.top + 10}, {r.left + w / 2, r.bottom - 10}};
}

bool IsWindowShowing(HWND w)
{
    HWND root = GetAncestor(w, GA_ROOT);
    for (const POINT& p : ShowingProbePoints(WindowRectOf(root)))
        if (RootAt(p) == root) return true;
    return false;
}

bool BuildWindowTree(std::shared_future<bool> screenReady)
{
    if (screenReady.valid()) screenReady.get();
    std::lock_guard<std::mutex> writer(g_writerMutex);
    {
        ExclusiveChange change;
        g_desktop.window = GetDesktopWindow();
        g_desktop.rect = DesktopBounds();
        g_desktop.selectable = true;
        g_desktop.children.clear();
        EnumWindows(AddTopLevel, 0);
        for (WindowNode& node : g_desktop.children) CollectChildren(node);
    }
    g_state.fetch_or(kReady);
    ResolveHiddenWindows();
    return true;
}

RECT WindowRectAt(POINT p)
{
    if (!BeginQuery()) return g_desktop.rect;
    RECT result{};
    if (PtInRect(&g_desktop.rect, p)) {
        result = Search(g_desktop, p);
        if (IsAllZero(result)) result = g_desktop.rect;
    }
    EndQuery();
    return result;
}

void SweepMonitor(RECT m)
{
    std::lock_guard<std::mutex> writer(g_writerMutex);
    const LONG mw = m.right - m.left;
    const LONG mh = m.bottom - m.top;
    const HWND desktop = GetDesktopWindow();
    std::vector<HWND> found;
    HWND lastAdded = nullptr;
    for (LONG x = m.left + 35; x <= m.right; x += 70) {
        for (LONG y = m.top + 35; y <= m.bottom; y += 70) {
            HWND h = RootAt(POINT{x, y});
            if (!h || h == lastAdded || h == desktop || HoldsTopLevel(h)) continue;
            const RECT r = WindowRectOf(h);
            if (r.bottom - r.top >= mh && r.right - r.left >= mw) continue;
            // The list may already have h from a column before; adding it again would
            // give it two nodes.
            if (std::find(found.begin(), found.end(), h) != found.end()) continue;
            found.push_back(h);
            lastAdded = h;
        }
    }
    for (HWND h : found) {
        const RECT r = WindowRectOf(h);
        size_t position = 0;
        const auto& nodes = g_desktop.children;
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (!CornersOverlap(r, nodes[i].rect)) continue;
            const RECT overlap = IntersectOrEmpty(r, nodes[i].rect);
            const POINT centre{(overlap.left + overlap.right) / 2, (overlap.top + overlap.bottom) / 2};
            if (RootAt(centre) != h) position = i + 1;
        }
        InsertTopLevelWindow(h, position);
    }
}

void RefreshWindowRects(WindowNode* node)
{
    std::lock_guard<std::mutex> writer(g_writerMutex);
    ExclusiveChange change;
    WindowNode& refreshed = node ? *node : g_desktop;
    // The desktop's own rectangle follows the monitor layout, which may have changed since.
    if (&refreshed == &g_desktop && !IsAllZero(g_desktop.rect)) g_desktop.rect = DesktopBounds();
    RefreshChildren(refreshed);
}

void ResetWindowTree()
{
    std::lock_guard<std::mutex> writer(g_writerMutex);
    g_state.fetch_and(~kReady);
    while (g_state.load() & kBusy) std::this_thread::yield();
    g_desktop.children.clear();
    g_desktop.rect = RECT{};
}
