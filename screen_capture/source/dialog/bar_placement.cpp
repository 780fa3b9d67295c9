#include "bar_placement.h"

#include <algorithm>

namespace {

constexpr int kGapBelow = 10;  // between the region and an operate bar below it
constexpr int kGap = 4;        // other gaps around the operate bar
constexpr int kAttrGap = 2;    // between the two bars

int Height(const RECT& r) { return r.bottom - r.top; }
int Width(const RECT& r) { return r.right - r.left; }

}  // namespace

POINT OperateBarPosition(const RECT& s, const RECT& c, const RECT& t, SIZE bar)
{
    const int w = bar.cx, h = bar.cy;
    POINT p;
    p.x = std::max<LONG>(s.right - w, 0);
    const int labelHeight = Height(t);
    // Below needs the 10-pixel gap as well as the bar: a bar placed 10 pixels down with only
    // 4 to spare would reach past the monitor's bottom edge.
    if (h + kGapBelow < c.bottom - s.bottom - kGap)
        p.y = s.bottom + kGapBelow;
    else if (h < s.top - c.top - kGap && t.right < p.x)
        p.y = s.top - h - kGap;  // above, beside the label
    else if (s.top - labelHeight - c.top - kGap <= h || t.right <= p.x)
        p.y = s.bottom - h - kGap;  // inside the region's bottom edge
    else
        p.y = s.top - labelHeight - h - kGap;  // above the label
    return p;
}

POINT AttrBarPosition(const RECT& o, const RECT& a, const RECT& t, const RECT& s, const RECT& d, int fallbackHeight)
{
    const int height = Height(a) > 0 ? Height(a) : fallbackHeight;
    const int width = Width(a);
    POINT p{o.left, o.top - height - kAttrGap};
    if (o.bottom < t.top) {
        // The operate bar sits above the size label.
        if (o.top - kAttrGap <= height) {
            p.y = o.bottom + kAttrGap;
            p.x = (width > 0 && t.left - o.left > width - kAttrGap) ? o.left : t.right + kAttrGap;
        }
    } else if (o.bottom < s.top) {
        if (o.top <= height) p.y = o.bottom + kAttrGap;
    } else if (o.top > s.bottom) {
        // Below the region: below the operate bar when there is room.
        if (d.bottom - o.bottom > height) p.y = o.bottom + kAttrGap;
    }
    // A bar wider than the operate bar, next to a region at the monitor's edge, would reach
    // past it: keep the whole bar on the dialog.
    if (width > 0) p.x = std::min<LONG>(p.x, d.right - width);
    p.x = std::max<LONG>(p.x, d.left);
    p.y = std::min<LONG>(p.y, d.bottom - height);
    p.y = std::max<LONG>(p.y, d.top);
    return p;
}

POINT PinBarsPosition(const RECT& p, const RECT& m, SIZE bars)
{
    // Below the pin's shadow and frame (10 pixels under the picture), as the capture's bar
    // goes below its region.
    POINT at{p.right - bars.cx, p.bottom + kGapBelow};
    if (at.y + bars.cy > m.bottom) {
        at.y = p.top - kGapBelow - bars.cy;
        if (at.y < m.top) at.y = p.bottom - kGap - bars.cy;
    }
    at.x = std::max<LONG>(std::min<LONG>(at.x, m.right - bars.cx), m.left);
    at.y = std::max<LONG>(std::min<LONG>(at.y, m.bottom - bars.cy), m.top);
    return at;
}

POINT SizeLabelPosition(const RECT& s, int labelHeight)
{
    int y = s.top - 1 - labelHeight;
    if (y < 0) y = s.top;
    return POINT{s.left, y};
}

bool TypedSelection(int x, int y, int w, int h, int monitorWidth, int monitorHeight, RECT* out)
{
    if (w == 0 || h == 0) return false;
    // In 64 bits: typed numbers may be as large as an int holds.
    long long left = x, top = y, right = (long long)x + w, bottom = (long long)y + h;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    left = std::max(left, 0LL);
    top = std::max(top, 0LL);
    right = std::min(right, (long long)monitorWidth);
    bottom = std::min(bottom, (long long)monitorHeight);
    if (right <= left || bottom <= top) return false;
    *out = RECT{(LONG)left, (LONG)top, (LONG)right, (LONG)bottom};
    return true;
}
