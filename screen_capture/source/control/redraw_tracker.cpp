/*
 * Collects repaint requests into one pending rectangle and hands it out on Flush. AddDirtyRect
 * merges areas between flushes; Flush returns the merged area, or works one out from the selection
 * and the loupe when nothing was added, then empties it and clears the selection's changed flag.
 * BandsAround is separate and keeps no state.
 */
#include "redraw_tracker.h"

#include "rect_helpers.h"

namespace {
// How far the border and the handle dots reach from a selection's edges.
constexpr int kEdgeReach = 8;
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT Union(const RECT& a, const RECT& b)
{
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    RECT u;
    UnionRect(&u, &a, &b);
    return u;
}
}  // namespace

void RedrawTracker::AddDirtyRect(RECT rect, int mode, const CanvasSelection& selection)
{
    if (IsEmpty(selection.current)) dirty_ = canvas_;
    if (!IsEmpty(dirty_)) rect = Union(dirty_, rect);
    dirty_ = rect;
    if (mode == 0 && selection.changed) {
        if (!IsEmpty(selection.previous))
            dirty_ = InflateAndClamp(Union(Union(selection.previous, selection.current), dirty_), 45, canvas_);
        else
            dirty_ = canvas_;
    }
}

RECT RedrawTracker::Flush(CanvasSelection& selection, bool& fullRedraw, const RECT& loupe, int margin, RECT* unchanged)
{
    if (unchanged) *unchanged = RECT{};
    if (IsEmpty(dirty_)) {
        // Only the selection changed: inside both selections the undimmed picture stays; the
        // borders and handle dots reach 8 pixels in from the edges.
        // Without a loupe to follow, nothing of the canvas changes further out than that either.
        RECT both{};
        if (unchanged && !fullRedraw && IsEmpty(loupe) && !IsEmpty(selection.previous) &&
            IntersectRect(&both, &selection.current, &selection.previous)) {
            // Two selections overlapping from 100 to 300 leave 108 to 292 as unchanged. An overlap
            // of 16 pixels or less shrinks to nothing and falls through to the wider repaint
            // below.
            InflateRect(&both, -kEdgeReach, -kEdgeReach);
            if (!IsEmpty(both)) {
                *unchanged = both;
                dirty_ = InflateAndClamp(Union(selection.current, selection.previous), kEdgeReach, canvas_);
            }
        }
        if (IsEmpty(dirty_)) {
            RECT area = Union(selection.current, selection.previous);
            area = Union(area, loupe);
            dirty_ = InflateAndClamp(area, 90, canvas_);
        }
    }
    if (fullRedraw) {
        fullRedraw = false;
        dirty_ = canvas_;
    }
    // The previous area is merged in and the margin applied twice, so the remembered area keeps
    // widening over successive flushes until it is set or cleared. The returned rectangle gets no
    // such margin.
    RECT grown = InflateAndClamp(Union(lastInvalidated_, dirty_), margin, canvas_);
    lastInvalidated_ = InflateAndClamp(grown, margin, canvas_);
    const RECT result = dirty_;
    dirty_ = RECT{};
    selection.changed = false;
    return result;
}

std::vector<RECT> BandsAround(const RECT& outer, const RECT& inner)
{
    if (inner.right <= inner.left || inner.bottom <= inner.top) return {outer};
    // The upper and lower bands take the full width and the side ones only the inner height, so
    // none overlap and a translucent fill darkens each pixel once.
    const RECT bands[4] = {{outer.left, outer.top, outer.right, inner.top},
                           {outer.left, inner.bottom, outer.right, outer.bottom},
                           {outer.left, inner.top, inner.left, inner.bottom},
                           {inner.right, inner.top, outer.right, inner.bottom}};
    std::vector<RECT> out;
    for (const RECT& b : bands)
        if (b.right > b.left && b.bottom > b.top) out.push_back(b);
    return out;
}
