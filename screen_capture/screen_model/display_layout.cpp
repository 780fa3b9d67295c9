/*
 * Compares monitor layouts and picks where a capture continues, using only the values passed in. A
 * decision first looks for the covered monitor in the new layout, then falls back to the monitor
 * nearest the pointer among those with pixels, and finally moves the pointer onto that monitor.
 */
#include "display_layout.h"

#include <algorithm>

namespace {

bool Holds(const RECT& r, POINT p) { return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom; }

// Squared distance from p to the nearest point of r (0 inside).
long long DistanceSquared(const RECT& r, POINT p)
{
    // Per axis this is the gap to the closer edge, 0 between the edges. For (1930, 1100) and a
    // 1920 x 1080 monitor at the origin, dx is 10 and dy is 20, which gives 500.
    const long long dx = p.x < r.left ? r.left - p.x : p.x > r.right ? p.x - r.right : 0;
    const long long dy = p.y < r.top ? r.top - p.y : p.y > r.bottom ? p.y - r.bottom : 0;
    return dx * dx + dy * dy;
}

// p moved onto r's pixels (right and bottom exclusive).
POINT OntoPixels(const RECT& r, POINT p)
{
    return POINT{std::max<LONG>(r.left, std::min<LONG>(p.x, r.right - 1)),
                 std::max<LONG>(r.top, std::min<LONG>(p.y, r.bottom - 1))};
}

}  // namespace

bool SameMonitor(const DisplayMonitor& a, const DisplayMonitor& b)
{
    return a.device == b.device && EqualRect(&a.rect, &b.rect);
}

bool SameLayout(const DisplayLayout& a, const DisplayLayout& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameMonitor);
}

int MonitorNearest(const DisplayLayout& layout, POINT p)
{
    int nearest = -1;
    long long best = 0;
    for (size_t i = 0; i < layout.size(); ++i) {
        if (Holds(layout[i].rect, p)) return static_cast<int>(i);
        const long long d = DistanceSquared(layout[i].rect, p);
        // The strict comparison keeps the first of equally near monitors; nearest < 0 accepts the
        // first candidate whatever best holds.
        if (nearest < 0 || d < best) {
            nearest = static_cast<int>(i);
            best = d;
        }
    }
    return nearest;
}

LayoutDecision DecideAfterLayoutChange(const DisplayLayout& now, const DisplayMonitor& covered, POINT pointer)
{
    LayoutDecision decision;
    const auto kept =
        std::find_if(now.begin(), now.end(), [&](const DisplayMonitor& m) { return SameMonitor(m, covered); });
    if (kept != now.end()) return decision;
    // A monitor without pixels cannot show the capture.
    DisplayLayout usable;
    for (const DisplayMonitor& m : now)
        if (m.rect.right > m.rect.left && m.rect.bottom > m.rect.top) usable.push_back(m);
    const int target = MonitorNearest(usable, pointer);
    if (target < 0) {
        decision.answer = LayoutAnswer::End;
        return decision;
    }
    decision.answer = LayoutAnswer::Move;
    // target indexes usable, not now. The search counts the right and bottom edges as inside
    // although no pixel lies there: x = 1920 on a monitor spanning 0 to 1920 becomes 1919.
    decision.point = OntoPixels(usable[target].rect, pointer);
    return decision;
}
