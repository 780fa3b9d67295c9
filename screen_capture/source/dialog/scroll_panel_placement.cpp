#include "scroll_panel_placement.h"

#include <algorithm>
#include <cmath>

namespace {

RECT Clip(const RECT& r, const RECT& to)
{
    RECT c{std::max(r.left, to.left), std::max(r.top, to.top), std::min(r.right, to.right),
           std::min(r.bottom, to.bottom)};
    if (c.left >= c.right || c.top >= c.bottom) return RECT{};
    return c;
}

}  // namespace

std::array<RECT, 4> ScrollFrameStrips(const RECT& region, int width, const RECT& monitor)
{
    const RECT& r = region;
    const int w = width;
    return {Clip(RECT{r.left - w, r.top - w, r.right + w, r.top}, monitor),
            Clip(RECT{r.left - w, r.bottom, r.right + w, r.bottom + w}, monitor),
            Clip(RECT{r.left - w, r.top, r.left, r.bottom}, monitor),
            Clip(RECT{r.right, r.top, r.right + w, r.bottom}, monitor)};
}

ScrollPanelPlace PlaceScrollPanel(const RECT& region, const RECT& monitor, SIZE panel, int frame, int gap)
{
    ScrollPanelPlace place;
    place.take = region;
    // Right-aligned with the frame's outer edge, kept on the monitor.
    LONG left = region.right + frame - panel.cx;
    left = std::max<LONG>(monitor.left, std::min<LONG>(left, monitor.right - panel.cx));
    const LONG below = region.bottom + frame + gap;
    const LONG above = region.top - frame - gap - panel.cy;
    LONG top;
    if (below + panel.cy <= monitor.bottom) {
        top = below;
    } else if (above >= monitor.top) {
        top = above;
    } else {
        // No room around the region: inside its bottom edge, and the takes stop above it.
        place.inside = true;
        top = std::max<LONG>(region.top, region.bottom - gap - panel.cy);
        place.take.bottom = std::max<LONG>(region.top, top - gap);
    }
    place.panel = RECT{left, top, left + panel.cx, top + panel.cy};
    return place;
}

int ScrollFrameWidth(float scale) { return std::max(1, (int)std::lround(2 * scale)); }
int ScrollPanelGap(float scale) { return std::max(1, (int)std::lround(4 * scale)); }
