/*
 * Moves a selection owned elsewhere through hover, drag and release, saving the rectangle it
 * replaces so that a repaint can cover both. DragTo and Fix clear the candidate flag as they
 * report it, so one candidate is reported gone only once.
 */
#include "region_pick.h"

#include "selection_geometry.h"
#include "shift_region_drag.h"

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

}  // namespace

void RegionPick::Hover(const RECT& window, const RECT& screen)
{
    candidate_ = true;
    RECT onScreen{};
    IntersectRect(&onScreen, &window, &screen);
    OffsetRect(&onScreen, -screen.left, -screen.top);
    if (!Same(onScreen, sel_.current)) {
        sel_.changed = true;
        sel_.previous = sel_.current;
        sel_.current = onScreen;
    }
}

bool RegionPick::DragTo(POINT press, POINT p, const RECT& monitor, bool square)
{
    bool candidateGone = false;
    if (!IsEmpty(sel_.current)) {
        sel_.previous = sel_.current;
        sel_.current = RECT{};
        candidateGone = candidate_;
        candidate_ = false;
    }
    const RECT next = square ? SquareDragSelectionRect(press, p, monitor) : DragSelectionRect(press, p, monitor);
    if (!Same(next, sel_.current)) {
        // The current rectangle is empty by now, so the previous one keeps what was saved above
        // instead of being overwritten with nothing.
        sel_.previous = IsEmpty(sel_.current) ? sel_.previous : sel_.current;
        sel_.current = next;
        sel_.changed = true;
    }
    return candidateGone;
}

bool RegionPick::Fix()
{
    if (IsEmpty(sel_.current)) return false;
    sel_.previous = sel_.current;
    const bool candidateGone = candidate_;
    candidate_ = false;
    return candidateGone;
}

RECT RegionPick::ChangedArea() const
{
    if (IsEmpty(sel_.previous)) return sel_.current;
    RECT area{};
    // Moving from 100-200 to 150-260 along one axis repaints 95-265.
    UnionRect(&area, &sel_.previous, &sel_.current);
    InflateRect(&area, 5, 5);
    return area;
}
