#include "window_tree.h"

#include "monitor_list.h"
#include "rect_helpers.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr unsigned kReady = 1;
constexpr unsigned kBusy = 2;

RECT WindowRectOf(HWND w)
{
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

// Going up to the root lets a hit on a child control count for its top-level window.
HWND RootAt(POINT p) { return GetAncestor(WindowFromPoint(p), GA_ROOT); }

// The first selectable child containing p decides; siblings below it are not tried. An
// unselectable child is skipped with its whole subtree. All zero from the recursion means no
// grandchild matched, so the child's own rectangle is the answer.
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

// Changes rectangles only: nodes are neither added nor removed, and selectable keeps its value.
void RefreshChildren(WindowNode& node)
{
    for (WindowNode& child : node.children) {
        const RECT r = WindowRectOf(child.window);
        if (!EqualRect(&r, &child.rect)) child.rect = r;
        RefreshChildren(child);
    }
}

}  // namespace

// Holds the tree still for a writer that changes it in place: not ready, no hit test.
class ExclusiveChange {
public:
    explicit ExclusiveChange(WindowTree& tree) : state_(tree.state_)
    {
        wasReady_ = (state_.fetch_and(~kReady) & kReady) != 0;
        while (state_.load() & kBusy) std::this_thread::yield();
    }
    ~ExclusiveChange()
    {
        if (wasReady_) state_.fetch_or(kReady);
    }
    ExclusiveChange(const ExclusiveChange&) = delete;
    ExclusiveChange& operator=(const ExclusiveChange&) = delete;

private:
    std::atomic<unsigned>& state_;
    bool wasReady_ = false;
};

bool WindowTree::BeginQuery()
{
    unsigned state = state_.load();
    for (;;) {
        if (!(state & kReady)) return false;
        if (state_.compare_exchange_weak(state, state | kBusy)) return true;
    }
}

void WindowTree::EndQuery() { state_.fetch_and(~kBusy); }

BOOL CALLBACK WindowTree::AddTopLevel(HWND w, LPARAM data)
{
    auto* tree = reinterpret_cast<WindowTree*>(data);
    if (!tree->IsExcludedWindow(w)) tree->desktop_.children.emplace_back(w, WindowRectOf(w), IsWindowShowing(w));
    return TRUE;
}

void WindowTree::CollectChildren(WindowNode& node)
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
void WindowTree::ResolveHiddenWindows()
{
    auto& nodes = desktop_.children;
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

bool WindowTree::HoldsTopLevel(HWND h) const
{
    return std::any_of(desktop_.children.begin(), desktop_.children.end(),
                       [h](const WindowNode& n) { return n.window == h; });
}

void WindowTree::InsertTopLevelWindow(HWND h, size_t position)
{
    WindowNode node(h, WindowRectOf(h), true);
    ExclusiveChange change(*this);
    auto& nodes = desktop_.children;
    nodes.insert(nodes.begin() + static_cast<ptrdiff_t>(std::min(position, nodes.size())), node);
}

bool WindowTree::IsExcludedWindow(HWND w) const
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
    const RECT bounds = monitors_.DesktopBounds();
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
    // Past this line the longer side is at least 30, so points 10 pixels in from its ends stay
    // inside. A 100 x 40 window at the origin is probed at (10,20) and (90,20), a 20 x 20 one only
    // at its centre (10,10).
    if (w < 30 && h < 30) return {{(r.left + r.right) / 2, (r.top + r.bottom) / 2}};
    if (h < w) return {{r.left + 10, r.top + h / 2}, {r.right - 10, r.top + h / 2}};
    return {{r.left + w / 2, r.top + 10}, {r.left + w / 2, r.bottom - 10}};
}

// One probe that reaches the root is enough, so a partly covered window counts as showing. A child
// window is judged by its root.
bool IsWindowShowing(HWND w)
{
    HWND root = GetAncestor(w, GA_ROOT);
    for (const POINT& p : ShowingProbePoints(WindowRectOf(root)))
        if (RootAt(p) == root) return true;
    return false;
}

bool WindowTree::Build(std::shared_future<bool> screenReady)
{
    if (screenReady.valid()) screenReady.get();
    std::lock_guard<std::mutex> writer(writerLock_);
    {
        ExclusiveChange change(*this);
        desktop_.window = GetDesktopWindow();
        desktop_.rect = monitors_.DesktopBounds();
        desktop_.selectable = true;
        desktop_.children.clear();
        EnumWindows(AddTopLevel, reinterpret_cast<LPARAM>(this));
        for (WindowNode& node : desktop_.children) CollectChildren(node);
    }
    state_.fetch_or(kReady);
    ResolveHiddenWindows();
    return true;
}

RECT WindowTree::WindowRectAt(POINT p)
{
    if (!BeginQuery()) return desktop_.rect;
    RECT result{};
    if (PtInRect(&desktop_.rect, p)) {
        result = Search(desktop_, p);
        if (IsAllZero(result)) result = desktop_.rect;
    }
    EndQuery();
    return result;
}

void WindowTree::SweepMonitor(RECT m)
{
    std::lock_guard<std::mutex> writer(writerLock_);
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
        const auto& nodes = desktop_.children;
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (!CornersOverlap(r, nodes[i].rect)) continue;
            const RECT overlap = IntersectOrEmpty(r, nodes[i].rect);
            const POINT centre{(overlap.left + overlap.right) / 2, (overlap.top + overlap.bottom) / 2};
            if (RootAt(centre) != h) position = i + 1;
        }
        InsertTopLevelWindow(h, position);
    }
}

void WindowTree::RefreshWindowRects(WindowNode* node)
{
    std::lock_guard<std::mutex> writer(writerLock_);
    ExclusiveChange change(*this);
    WindowNode& refreshed = node ? *node : desktop_;
    // The desktop's own rectangle follows the monitor layout, which may have changed since.
    if (&refreshed == &desktop_ && !IsAllZero(desktop_.rect)) desktop_.rect = monitors_.DesktopBounds();
    RefreshChildren(refreshed);
}
