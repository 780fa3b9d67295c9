#include "pin_placement.h"

#include "pin_zoom.h"

#include <algorithm>

namespace pin_placement {

namespace {

// The shadow on the right and at the bottom (the margins less the shadow on the left and at
// the top).
constexpr int kShadowRight = pin_zoom::kMarginWidth - pin_zoom::kShadowLeft;
constexpr int kShadowBottom = pin_zoom::kMarginHeight - pin_zoom::kShadowTop;

long long Area(const RECT& r)
{
    // Intersection returns an inverted rectangle for two that do not meet; counting it as 0 here
    // is what makes that work.
    if (r.right <= r.left || r.bottom <= r.top) return 0;
    return (long long)(r.right - r.left) * (r.bottom - r.top);
}

RECT Intersection(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// The squared distance from p to the nearest point of r.
long long DistanceSquared(POINT p, const RECT& r)
{
    // 0 while p lies within the rectangle's span: for one from 0 to 1920, x = 2000 gives 80 and x
    // = 500 gives 0.
    const long long dx = p.x < r.left ? r.left - p.x : p.x > r.right ? p.x - r.right : 0;
    const long long dy = p.y < r.top ? r.top - p.y : p.y > r.bottom ? p.y - r.bottom : 0;
    return dx * dx + dy * dy;
}

// One axis of FitOnMonitor.
LONG Fit(LONG start, LONG length, LONG low, LONG high)
{
    // Also keeps std::clamp valid, which needs its lower bound not above its upper. A length of
    // 300 starting at 1800 on 0 to 1920 is moved to 1620.
    if (length >= high - low) return low;
    return std::clamp(start, low, high - length);
}

}  // namespace

RECT PictureRect(const RECT& window)
{
    return RECT{window.left + pin_zoom::kShadowLeft, window.top + pin_zoom::kShadowTop, window.right - kShadowRight,
                window.bottom - kShadowBottom};
}

long long VisibleArea(const RECT& r, const std::vector<RECT>& monitors)
{
    if (Area(r) == 0) return 0;
    // Cut r along every monitor edge inside it; each cell is then wholly shown or not.
    std::vector<LONG> xs{r.left, r.right}, ys{r.top, r.bottom};
    for (const RECT& m : monitors) {
        for (LONG x : {m.left, m.right})
            if (x > r.left && x < r.right) xs.push_back(x);
        for (LONG y : {m.top, m.bottom})
            if (y > r.top && y < r.bottom) ys.push_back(y);
    }
    // Sorted first, since unique drops only neighbouring duplicates.
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    long long shown = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            const RECT cell{xs[i], ys[j], xs[i + 1], ys[j + 1]};
            // One covering monitor is enough, so mirrored ones add a cell once. With r from 0 to
            // 100 and monitors meeting at 60, the columns are 0 to 60 and 60 to 100, each inside
            // one monitor.
            const bool covered = std::any_of(monitors.begin(), monitors.end(), [&](const RECT& m) {
                return cell.left >= m.left && cell.right <= m.right && cell.top >= m.top && cell.bottom <= m.bottom;
            });
            if (covered) shown += Area(cell);
        }
    return shown;
}

int NearestMonitor(const RECT& r, const std::vector<RECT>& monitors)
{
    int best = -1;
    long long bestShown = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const long long shown = Area(Intersection(r, monitors[i]));
        // Strictly more, so a tie keeps the earlier monitor and one showing nothing is not chosen
        // here.
        if (shown > bestShown) {
            best = (int)i;
            bestShown = shown;
        }
    }
    if (best >= 0) return best;
    const POINT centre{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
    long long bestDistance = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const long long d = DistanceSquared(centre, monitors[i]);
        if (best < 0 || d < bestDistance) {
            best = (int)i;
            bestDistance = d;
        }
    }
    return best;
}

RECT FitOnMonitor(const RECT& window, const RECT& monitor)
{
    const LONG width = window.right - window.left, height = window.bottom - window.top;
    const LONG left = Fit(window.left, width, monitor.left, monitor.right);
    const LONG top = Fit(window.top, height, monitor.top, monitor.bottom);
    return RECT{left, top, left + width, top + height};
}

RECT AfterDisplayChange(const RECT& window, const std::vector<RECT>& before, const std::vector<RECT>& after)
{
    const RECT picture = PictureRect(window);
    const long long area = Area(picture);
    if (after.empty() || area == 0) return window;
    const long long shown = VisibleArea(picture, after);
    const long long shownBefore = before.empty() ? area : VisibleArea(picture, before);
    // For an area of 100000 that was all shown, 50000 left keeps the window in place and 40000
    // moves it.
    if (shown >= shownBefore || shown * 2 >= area) return window;
    // The index is valid: `after` is not empty, so NearestMonitor finds one.
    return FitOnMonitor(window, after[NearestMonitor(picture, after)]);
}

RECT MonitorHolding(const std::vector<RECT>& monitors, POINT p)
{
    // On a shared edge the earlier monitor wins: x = 1920 belongs to both 0 to 1920 and 1920 to
    // 3840.
    for (const RECT& m : monitors)
        if (p.x >= m.left && p.x <= m.right && p.y >= m.top && p.y <= m.bottom) return m;
    return RECT{};
}

RECT CentredOnPointer(SIZE picture, POINT pointer, const std::vector<RECT>& monitors)
{
    const LONG left = pointer.x - picture.cx / 2, top = pointer.y - picture.cy / 2;
    const RECT centred{left, top, left + picture.cx, top + picture.cy};
    const RECT monitor = MonitorHolding(monitors, pointer);
    if (monitor.right <= monitor.left || monitor.bottom <= monitor.top) return centred;
    return PictureRect(FitOnMonitor(pin_zoom::PinWindowRect(centred), monitor));
}

}  // namespace pin_placement
