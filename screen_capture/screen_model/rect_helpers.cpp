/*
 * Rectangle and point arithmetic without shared state, in which four zeros stand for no rectangle.
 */
#include "rect_helpers.h"

#include <algorithm>

RECT IntersectOrEmpty(const RECT& a, const RECT& b)
{
    RECT out{};
    if (!IntersectRect(&out, &a, &b)) return RECT{};
    return out;
}

bool IsAllZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

RECT UnionOfNonZero(const RECT& a, const RECT& b)
{
    // Without these tests a zero rectangle would stretch the union to the origin: (100, 100, 200,
    // 200) would become (0, 0, 200, 200).
    if (IsAllZero(a)) return b;
    if (IsAllZero(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool PointInRectInclusive(const POINT& p, const RECT& r)
{
    return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

// Only the corners of a are tested against b, so swapping the arguments can change the answer.
bool CornersOverlap(const RECT& a, const RECT& b)
{
    const POINT corners[] = {{a.left, a.top}, {a.right, a.bottom}, {a.right, a.top}, {a.left, a.bottom}};
    for (const POINT& c : corners)
        if (PointInRectInclusive(c, b)) return true;
    return false;
}

bool RectInsideRect(const RECT& a, const RECT& b)
{
    // Two opposite corners are enough, provided that left <= right and top <= bottom in a.
    return PointInRectInclusive(POINT{a.left, a.top}, b) && PointInRectInclusive(POINT{a.right, a.bottom}, b);
}

std::vector<POINT> OffsetPoints(const std::vector<POINT>& points, int dx, int dy)
{
    std::vector<POINT> out(points.size());
    for (size_t i = 0; i < points.size(); ++i) out[i] = POINT{points[i].x + dx, points[i].y + dy};
    return out;
}

RECT PointsBounds(const std::vector<POINT>& points)
{
    if (points.empty()) return RECT{};
    // Right and bottom are the largest coordinates themselves, so a single point gives a rectangle
    // of zero width and height.
    RECT r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const POINT& p : points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

RECT InflateAndClamp(const RECT& r, int margin, const RECT& bounds)
{
    // With margin 10 and bounds (0, 0, 1920, 1080), (5, 5, 100, 100) becomes (0, 0, 110, 110):
    // only the sides that cross the bounds are cut.
    return RECT{std::max(r.left - margin, bounds.left), std::max(r.top - margin, bounds.top),
                std::min(r.right + margin, bounds.right), std::min(r.bottom + margin, bounds.bottom)};
}
