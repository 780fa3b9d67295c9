#include "shift_region_drag.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The way an extent goes from an anchor: its sign, or for 0 the way with more room.
int Direction(LONG extent, LONG roomBefore, LONG roomAfter)
{
    if (extent != 0) return extent < 0 ? -1 : 1;
    return roomBefore > roomAfter ? -1 : 1;
}

LONG Room(int direction, LONG anchor, LONG low, LONG high) { return direction < 0 ? anchor - low : high - anchor; }

// length * numerator / denominator, rounded to the nearest pixel.
LONG Proportional(LONG length, LONG numerator, LONG denominator)
{
    return static_cast<LONG>((2LL * length * numerator + denominator) / (2LL * denominator));
}

RECT Spanned(POINT anchor, int sx, LONG w, int sy, LONG h)
{
    const LONG x2 = anchor.x + sx * w, y2 = anchor.y + sy * h;
    return RECT{std::min(anchor.x, x2), std::min(anchor.y, y2), std::max(anchor.x, x2), std::max(anchor.y, y2)};
}

struct CornerOf {
    int mode;
    bool left, top;
};
constexpr CornerOf kCorners[] = {
    {kDragTopLeft, true, true},
    {kDragTopRight, false, true},
    {kDragBottomRight, false, false},
    {kDragBottomLeft, true, false},
};

const CornerOf* FindCorner(int mode)
{
    for (const CornerOf& c : kCorners)
        if (c.mode == mode) return &c;
    return nullptr;
}

int CornerMode(bool left, bool top)
{
    for (const CornerOf& c : kCorners)
        if (c.left == left && c.top == top) return c.mode;
    return kDragNone;
}

}  // namespace

RECT SquareDragSelectionRect(POINT press, POINT p, const RECT& monitor)
{
    const LONG width = monitor.right - monitor.left, height = monitor.bottom - monitor.top;
    const LONG dx = p.x - press.x, dy = p.y - press.y;
    const int sx = Direction(dx, press.x, width - press.x);
    const int sy = Direction(dy, press.y, height - press.y);
    LONG side = std::max(std::labs(dx), std::labs(dy));
    side = std::min({side, Room(sx, press.x, 0, width), Room(sy, press.y, 0, height)});
    return Spanned(press, sx, std::max(side, 0L), sy, std::max(side, 0L));
}

DragStep ProportionalCornerResize(int corner, const RECT& atPress, POINT p, const RECT& bounds)
{
    const CornerOf* dragged = FindCorner(corner);
    const LONG w0 = atPress.right - atPress.left, h0 = atPress.bottom - atPress.top;
    if (!dragged || w0 <= 0 || h0 <= 0) return {atPress, corner};

    // The opposite corner stays; the pointer, kept in bounds, says how far and which way.
    const POINT anchor{dragged->left ? atPress.right : atPress.left, dragged->top ? atPress.bottom : atPress.top};
    const LONG px = std::clamp(p.x, bounds.left, bounds.right), py = std::clamp(p.y, bounds.top, bounds.bottom);
    const LONG dx = px - anchor.x, dy = py - anchor.y;
    const int sx = dx != 0 ? (dx < 0 ? -1 : 1) : (dragged->left ? -1 : 1);
    const int sy = dy != 0 ? (dy < 0 ? -1 : 1) : (dragged->top ? -1 : 1);

    // The extent that is larger against the region's own side drives the other.
    LONG w, h;
    if (std::labs(dx) * h0 >= std::labs(dy) * w0) {
        w = std::labs(dx);
        h = Proportional(w, h0, w0);
    } else {
        h = std::labs(dy);
        w = Proportional(h, w0, h0);
    }
    const LONG roomX = Room(sx, anchor.x, bounds.left, bounds.right);
    const LONG roomY = Room(sy, anchor.y, bounds.top, bounds.bottom);
    if (w > roomX) {
        w = roomX;
        h = Proportional(w, h0, w0);
    }
    if (h > roomY) {
        h = roomY;
        w = std::min(Proportional(h, w0, h0), roomX);
    }
    // Never collapse: one pixel at least, towards the pointer where there is room, else back.
    const int fx = w < 1 && roomX < 1 ? -sx : sx, fy = h < 1 && roomY < 1 ? -sy : sy;
    w = std::max(w, 1L);
    h = std::max(h, 1L);
    return {Spanned(anchor, fx, w, fy, h), CornerMode(fx < 0, fy < 0)};
}
