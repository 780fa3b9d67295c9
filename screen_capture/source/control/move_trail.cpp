#include "move_trail.h"

#include <algorithm>

namespace {

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

LONG Unwrap16(int v) { return v > 32767 ? v - 65536 : v; }

// Message times wrap around after about 49 days: compare by difference.
bool OlderThan(DWORD time, DWORD reference) { return static_cast<LONG>(time - reference) < 0; }

POINT Minus(POINT p, POINT origin) { return POINT{p.x - origin.x, p.y - origin.y}; }

}  // namespace

POINT FromDisplayPoint(const MOUSEMOVEPOINT& entry) { return POINT{Unwrap16(entry.x), Unwrap16(entry.y)}; }

MOUSEMOVEPOINT DisplayQuery(const MoveStamp& stamp)
{
    MOUSEMOVEPOINT query{};
    query.x = stamp.screen.x & 0xFFFF;
    query.y = stamp.screen.y & 0xFFFF;
    query.time = stamp.time;
    return query;
}

std::vector<POINT> MoveTrail::Take(const MoveStamp& current, const MOUSEMOVEPOINT* history, int count, POINT origin)
{
    const MoveStamp last = last_;
    last_ = current;
    std::vector<POINT> newer;
    if (history && count > 0 && SamePoint(FromDisplayPoint(history[0]), current.screen)) {
        for (int i = 0; i < std::min(count, kMoveHistorySize); ++i) {
            const POINT p = FromDisplayPoint(history[i]);
            // The last point taken, or anything before it (the history runs further back than
            // this stroke when the last point is not in it).
            if ((SamePoint(p, last.screen) && history[i].time == last.time) || OlderThan(history[i].time, last.time))
                break;
            newer.push_back(p);
        }
    } else {
        newer.push_back(current.screen);
    }
    std::vector<POINT> points;
    POINT previous = last.screen;
    for (auto it = newer.rbegin(); it != newer.rend(); ++it) {
        if (SamePoint(*it, previous)) continue;
        previous = *it;
        points.push_back(Minus(*it, origin));
    }
    return points;
}
