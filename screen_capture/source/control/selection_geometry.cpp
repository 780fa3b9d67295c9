/*
 * Pure functions for the capture region: where its handles lie, what a press would start, the next
 * rectangle of a drag and the cursor to show. An edge table indexed by handle number ties them
 * together: a resize step looks up which edges the handle moves, swaps the flags when the pointer
 * crosses the opposite edge, and turns the flags back into a handle number. Nothing is kept
 * between calls, so a flipped drag goes on correctly only if the returned rectangle and mode both
 * go into the next step.
 */
#include "selection_geometry.h"

#include <algorithm>

namespace {

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Which edges a handle moves.
struct Edges {
    bool left, top, right, bottom;
};
// The row number is the drag mode, so the rows must stay in the order of kDragTopLeft (0) to
// kDragLeft (7).
constexpr Edges kHandleEdges[8] = {
    {true, true, false, false}, {false, true, false, false}, {false, true, true, false}, {false, false, true, false},
    {false, false, true, true}, {false, false, false, true}, {true, false, false, true}, {true, false, false, false},
};

int HandleFor(bool left, bool top, bool right, bool bottom)
{
    for (int i = 0; i < 8; ++i) {
        const Edges& e = kHandleEdges[i];
        if (e.left == left && e.top == top && e.right == right && e.bottom == bottom) return i;
    }
    return kDragNone;
}

}  // namespace

std::array<RECT, 8> HandleSquares(const RECT& selection)
{
    // For a selection of 100,100 to 200,180 the corners are 99,99 and 201,181, the middles 150 and
    // 140, and the top-left square runs from 96 to 102 both ways.
    const LONG l = selection.left - 1, t = selection.top - 1, r = selection.right + 1, b = selection.bottom + 1;
    const LONG mx = (l + r) / 2, my = (t + b) / 2;
    const POINT centres[8] = {{l, t}, {mx, t}, {r, t}, {r, my}, {r, b}, {mx, b}, {l, b}, {l, my}};
    std::array<RECT, 8> squares{};
    for (int i = 0; i < 8; ++i)
        squares[i] = RECT{centres[i].x - 3, centres[i].y - 3, centres[i].x + 3, centres[i].y + 3};
    return squares;
}

namespace {

// The selector's hover codes: the move cursor over an annotation, sizing cursors over its
// corner and edge handles; `otherwise` for a corner code it does not know.
int ByHover(const HitContext& c, int otherwise)
{
    switch (c.hoverKind) {
    case 200:
    case -1: return kDragMoveAnnotation;
    case 201:
        if (c.cornerCode == 201 || c.cornerCode == 205) return kDragTopLeft;
        if (c.cornerCode == 203 || c.cornerCode == 207) return kDragBottomLeft;
        return otherwise;
    // Every edge code other than 201 and 203 counts as the left edge; left and right share one
    // cursor.
    case 202: return (c.edgeCode == 201 || c.edgeCode == 203) ? kDragTop : kDragLeft;
    default: return kDragShapeTool;
    }
}

}  // namespace

int HitTestSelection(const HitContext& c, POINT p)
{
    if (!c.regionPending) {
        // The first match wins, so where the squares of a tiny selection overlap, the lower handle
        // number takes the press. Each 6 x 6 square is tested as 10 x 10.
        for (int i = 0; i < 8; ++i) {
            RECT grown = c.handles[i];
            InflateRect(&grown, 2, 2);
            if (Inside(grown, p)) return i;
        }
        // Over an annotation with no tool chosen, its handles' cursors rather than the
        // region's move cursor: the selector takes that press.
        if (Inside(c.selection, p) && !c.toolActive) return c.selectorHover ? ByHover(c, kDragMove) : kDragMove;
    }
    // A stroke in progress keeps its mode when the pointer leaves the selection.
    if (!c.drawing && !Inside(c.selection, p)) return kDragNone;

    if (!c.selectorHover) return c.toolDrag;
    return ByHover(c, c.toolDrag);
}

DragStep MoveOrResize(int mode, const RECT& selection, POINT p, POINT grab, const RECT& bounds)
{
    RECT s = selection;
    if (mode == kDragMove) {
        const LONG w = s.right - s.left, h = s.bottom - s.top;
        // With bounds 0 to 1920, a width of 300, the pointer at 1800 and a grab of 50, x would be
        // 1750 and is held at 1620. The outer max lets the left bound win if the region is wider
        // than the bounds.
        LONG x = std::max(bounds.left, std::min(p.x - grab.x, bounds.right - w));
        LONG y = std::max(bounds.top, std::min(p.y - grab.y, bounds.bottom - h));
        return {RECT{x, y, x + w, y + h}, mode};
    }
    // This also guards the table lookup below, which is valid for 0 to 7 only.
    if (mode < kDragTopLeft || mode > kDragLeft) return {s, mode};

    const LONG px = std::max(bounds.left, std::min(p.x, bounds.right));
    const LONG py = std::max(bounds.top, std::min(p.y, bounds.bottom));
    Edges e = kHandleEdges[mode];

    // Horizontal: the moving edge follows the pointer; past the opposite edge the old
    // opposite edge stays put and the pointer becomes the other side.
    if (e.left) {
        // Dragging the left edge of 100 to 200 to 230 gives 200 to 230, with the right edge now
        // moving. At exactly 200 the width becomes zero, which the collapse step below repairs.
        if (px > s.right) {
            s.left = s.right;
            s.right = px;
            e.left = false;
            e.right = true;
        } else
            s.left = px;
    } else if (e.right) {
        if (px < s.left) {
            s.right = s.left;
            s.left = px;
            e.right = false;
            e.left = true;
        } else
            s.right = px;
    }
    if (e.top) {
        if (py > s.bottom) {
            s.top = s.bottom;
            s.bottom = py;
            e.top = false;
            e.bottom = true;
        } else
            s.top = py;
    } else if (e.bottom) {
        if (py < s.top) {
            s.bottom = s.top;
            s.top = py;
            e.bottom = false;
            e.top = true;
        } else
            s.bottom = py;
    }

    // Never collapse: an edge that met its opposite moves one pixel outward.
    if (s.left == s.right) {
        if (e.left)
            --s.left;
        else if (e.right)
            ++s.right;
    }
    if (s.top == s.bottom) {
        if (e.top)
            --s.top;
        else if (e.bottom)
            ++s.bottom;
    }
    // A flip swaps the two flags of an axis and never sets both, so the lookup finds a handle:
    // top-left flipped horizontally becomes top-right.
    return {s, HandleFor(e.left, e.top, e.right, e.bottom)};
}

RECT DragSelectionRect(POINT press, POINT p, const RECT& monitor)
{
    // Clamped in desktop coordinates, then moved back: on a monitor from 1920 to 3840, p.x = 2000
    // becomes 3920, is cut to 3840 and ends as 1920. The press point is not clamped.
    LONG x = std::max(monitor.left, std::min(p.x + monitor.left, monitor.right)) - monitor.left;
    LONG y = std::max(monitor.top, std::min(p.y + monitor.top, monitor.bottom)) - monitor.top;
    return RECT{std::min(press.x, x), std::min(press.y, y), std::max(press.x, x), std::max(press.y, y)};
}

const wchar_t* DragCursorName(int mode, int penSize)
{
    switch (mode) {
    case kDragTopLeft:
    case kDragBottomRight: return L"sizenwse";
    case kDragTop:
    case kDragBottom: return L"sizens";
    case kDragTopRight:
    case kDragBottomLeft: return L"sizenesw";
    case kDragRight:
    case kDragLeft: return L"sizewe";
    case kDragMove:
    case kDragMoveAnnotation: return L"sizeall";
    case kDragShapeTool:
    case kDragPenTool: return L"arrow";
    case kDragMosaicTool: return ByPenSize(penSize, L"opt3_1", L"opt3_2", L"opt3_3");
    default: return nullptr;
    }
}
