/*
 * Turns layout descriptions into child rectangles and into the size a container needs for its
 * content. ArrangeChildren chooses box, grid or absolute placement and writes each placed child's
 * result, while MeasureChildren works from the same specs without a parent size. Both reduce width
 * and height specs to pixels through SpecSize, and both use ResolvePos for absolute children.
 * There is no shared state: input comes through the arguments, and item order matters because
 * boxes and grids fill in sequence and absolute children can refer to the previous one.
 */
#include "SLayoutCalc.h"
#include <algorithm>

namespace SOUI {

// One value serves both axes, which is why "right" and "bottom" give the same result. Text that
// matches no name, including empty text, falls back to GRAVITY_START instead of reporting an
// error.
Gravity ParseGravity(const SStringW& s)
{
    SStringW t = TrimString(s);
    if (EqualsNoCase(t, L"center") || EqualsNoCase(t, L"centre")) return GRAVITY_CENTER;
    if (EqualsNoCase(t, L"right") || EqualsNoCase(t, L"bottom") || EqualsNoCase(t, L"end")) return GRAVITY_END;
    return GRAVITY_START;
}

// Unrecognised text selects absolute placement, so a misspelt kind is not reported to the caller.
LayoutKind ParseLayoutKind(const SStringW& s)
{
    SStringW t = TrimString(s);
    if (EqualsNoCase(t, L"hbox") || EqualsNoCase(t, L"horizontal")) return LAYOUT_HBOX;
    if (EqualsNoCase(t, L"vbox") || EqualsNoCase(t, L"vertical")) return LAYOUT_VBOX;
    if (EqualsNoCase(t, L"grid") || EqualsNoCase(t, L"gridlayout")) return LAYOUT_GRID;
    return LAYOUT_ABSOLUTE;
}

namespace {

// One coordinate against the parent and the previous sibling, on one axis.
int ResolveCoord(const SPosItem& it, int pStart, int pEnd, int prevStart, int prevEnd)
{
    switch (it.type) {
    case POS_START: return pStart + it.value;
    // The offset counts inwards from the far edge: value 10 in a parent ending at 200 gives 190.
    case POS_END: return pEnd - it.value;
    case POS_CENTER: return (pStart + pEnd) / 2 + it.value;
    case POS_PREV_END: return prevEnd + it.value;
    case POS_PREV_START: return prevStart + it.value;
    case POS_SIZE: return pStart + it.value;  // a size in the place of a coordinate
    }
    return pStart;
}

// A spec of zero or more is a pixel size, SIZE_MATCH_PARENT takes the available space, and other
// negative specs use the desired size. Negative available space becomes 0, but fixed and desired
// sizes are not limited to the space.
int SpecSize(int spec, int desired, int available)
{
    if (spec >= 0) return spec;
    if (spec == SIZE_MATCH_PARENT) return available > 0 ? available : 0;
    return desired;
}

// A size larger than the space gives a negative offset: centring 140 in 100 starts 20 before the
// area, so the overhang is split between both sides.
int Align(Gravity g, int start, int space, int size)
{
    if (g == GRAVITY_CENTER) return start + (space - size) / 2;
    if (g == GRAVITY_END) return start + space - size;
    return start;
}

}  // namespace

// Four position items describe the edges, two describe a point combined with the size specs, and
// any other count puts the item at the parent's top left. prev matters only for items positioned
// relative to the previous sibling.
CRect ResolvePos(const LayoutItem& item, const CRect& parent, const CRect& prev)
{
    const SPosDesc& p = item.pos;
    if (p.count == 4) {
        CRect r;
        r.left = ResolveCoord(p.item[0], parent.left, parent.right, prev.left, prev.right);
        r.top = ResolveCoord(p.item[1], parent.top, parent.bottom, prev.top, prev.bottom);
        // Left and top must already be resolved, because a size in the third or fourth place is
        // measured from them: left 20 with size 50 gives right 70.
        r.right = p.item[2].type == POS_SIZE
                      ? r.left + p.item[2].value
                      : ResolveCoord(p.item[2], parent.left, parent.right, prev.left, prev.right);
        r.bottom = p.item[3].type == POS_SIZE
                       ? r.top + p.item[3].value
                       : ResolveCoord(p.item[3], parent.top, parent.bottom, prev.top, prev.bottom);
        // Crossed edges collapse to zero width or height at the left or top edge, so the rectangle
        // is never inverted.
        if (r.right < r.left) r.right = r.left;
        if (r.bottom < r.top) r.bottom = r.top;
        return r;
    }
    if (p.count == 2) {
        // A point and a size: "-n" puts the far edge n from the parent's far edge and
        // "|n" centres the widget n away from the parent's centre.
        int coords[2];
        int sizes[2];
        for (int axis = 0; axis < 2; ++axis) {
            const SPosItem& it = p.item[axis];
            int ps = axis ? parent.top : parent.left, pe = axis ? parent.bottom : parent.right;
            int qs = axis ? prev.top : prev.left, qe = axis ? prev.bottom : prev.right;
            int anchor = ResolveCoord(it, ps, pe, qs, qe);
            // Match-parent grows away from the anchor: back to the parent's start for an
            // end-anchored item, otherwise on to its end. With a parent of 0 to 200 and an end
            // offset of 10, the anchor is 190 and so is the available space; a fixed width of 50
            // would span 140 to 190.
            int avail = it.type == POS_END ? anchor - ps : pe - anchor;
            int sz = SpecSize(axis ? item.heightSpec : item.widthSpec, axis ? item.desired.cy : item.desired.cx, avail);
            sizes[axis] = sz;
            if (it.type == POS_END)
                coords[axis] = anchor - sz;
            else if (it.type == POS_CENTER)
                coords[axis] = anchor - sz / 2;
            else
                coords[axis] = anchor;
        }
        return CRect(coords[0], coords[1], coords[0] + sizes[0], coords[1] + sizes[1]);
    }
    int w = SpecSize(item.widthSpec, item.desired.cx, parent.Width());
    int h = SpecSize(item.heightSpec, item.desired.cy, parent.Height());
    return CRect(parent.left, parent.top, parent.left + w, parent.top + h);
}

// Two passes are needed because a match-parent child's size depends on every other child,
// including later ones. The main axis runs along the box and the cross axis over it; gravity
// applies only to the cross axis.
static void ArrangeBox(bool vertical, const LayoutParams& lp, const CRect& parent, std::vector<LayoutItem>& items)
{
    int mainStart = vertical ? parent.top : parent.left;
    int mainSpace = vertical ? parent.Height() : parent.Width();
    int crossStart = vertical ? parent.left : parent.top;
    int crossSpace = vertical ? parent.Width() : parent.Height();
    // Fixed and wrapped children first; match-parent children share what is left.
    int used = 0, fills = 0, placed = 0;
    for (auto& it : items) {
        if (!it.takesSpace || it.floating) continue;
        // The gap is counted before each placed child except the first, matching the positions
        // given in the second pass.
        if (placed++) used += lp.interval;
        int spec = vertical ? it.heightSpec : it.widthSpec;
        if (spec == SIZE_MATCH_PARENT)
            ++fills;
        else
            used += SpecSize(spec, vertical ? it.desired.cy : it.desired.cx, 0);
    }
    // With 300 pixels, gaps of 10 and children of 50, fill and fill, used is 70 and each fill gets
    // 115. The division rounds down, so a remainder stays unused at the end; overfull boxes give
    // fills 0.
    int fillSize = fills ? std::max(0, (mainSpace - used) / fills) : 0;
    int pos = mainStart;
    bool first = true;
    for (auto& it : items) {
        // Floating children keep whatever result they already had and use up no space or gap.
        if (it.floating) continue;
        if (!it.takesSpace) {
            it.result = CRect();
            continue;
        }
        if (!first) pos += lp.interval;
        first = false;
        int mspec = vertical ? it.heightSpec : it.widthSpec;
        int cspec = vertical ? it.widthSpec : it.heightSpec;
        int msize =
            mspec == SIZE_MATCH_PARENT ? fillSize : SpecSize(mspec, vertical ? it.desired.cy : it.desired.cx, 0);
        int csize = SpecSize(cspec, vertical ? it.desired.cx : it.desired.cy, crossSpace);
        int c = Align(lp.gravity, crossStart, crossSpace, csize);
        it.result = vertical ? CRect(c, pos, c + csize, pos + msize) : CRect(pos, c, pos + msize, c + csize);
        pos += msize;
    }
}

// Finds the largest width and height among the placed children, taken separately, so they may come
// from different ones. Match-parent counts as 0 here because no cell size exists yet.
static CSize CellSize(std::vector<LayoutItem>& items)
{
    CSize cell;
    for (auto& it : items) {
        if (!it.takesSpace || it.floating) continue;
        cell.cx = std::max<LONG>(cell.cx, SpecSize(it.widthSpec, it.desired.cx, 0));
        cell.cy = std::max<LONG>(cell.cy, SpecSize(it.heightSpec, it.desired.cy, 0));
    }
    return cell;
}

static void ArrangeGrid(const LayoutParams& lp, const CRect& parent, std::vector<LayoutItem>& items)
{
    // At least one column and row are assumed, which also keeps the divisions below from dividing
    // by zero.
    int cols = std::max(1, lp.columns), rows = std::max(1, lp.rows);
    // Cells share the parent evenly; the gaps come off first.
    int cellW = std::max(0, (parent.Width() - (cols - 1) * lp.xInterval) / cols);
    int cellH = std::max(0, (parent.Height() - (rows - 1) * lp.yInterval) / rows);
    int index = 0;
    for (auto& it : items) {
        if (it.floating) continue;
        if (!it.takesSpace) {
            it.result = CRect();
            continue;
        }
        // Only placed children advance the index, so hidden ones leave no hole. With 3 columns,
        // index 4 lands in column 1 of row 1; at cell width 100 and gap 10 it starts 110 from the
        // left.
        int col = index % cols, row = index / cols;
        ++index;
        int x0 = parent.left + col * (cellW + lp.xInterval);
        int y0 = parent.top + row * (cellH + lp.yInterval);
        int w = SpecSize(it.widthSpec, it.desired.cx, cellW);
        int h = SpecSize(it.heightSpec, it.desired.cy, cellH);
        int x = Align(lp.gravity, x0, cellW, w), y = Align(lp.gravity, y0, cellH, h);
        it.result = CRect(x, y, x + w, y + h);
    }
}

void ArrangeChildren(const LayoutParams& lp, const CRect& parent, std::vector<LayoutItem>& items)
{
    switch (lp.kind) {
    case LAYOUT_HBOX: ArrangeBox(false, lp, parent, items); return;
    case LAYOUT_VBOX: ArrangeBox(true, lp, parent, items); return;
    case LAYOUT_GRID: ArrangeGrid(lp, parent, items); return;
    case LAYOUT_ABSOLUTE: break;
    }
    // An empty rectangle at the parent's corner stands in for the first child's previous sibling,
    // so prev-relative coordinates begin there.
    CRect prev(parent.left, parent.top, parent.left, parent.top);
    for (auto& it : items) {
        // A hidden child that takes no space is as if it were not there.
        if (!it.takesSpace) continue;
        if (!it.floating) it.result = ResolvePos(it, parent, prev);
        // A floating child is not moved, yet its existing rectangle still becomes the reference
        // for the next sibling.
        prev = it.result;
    }
}

// Match-parent children add 0 to the measurement along that axis, since their size would depend on
// the answer being computed. In a box they still count for the gaps.
CSize MeasureChildren(const LayoutParams& lp, std::vector<LayoutItem>& items)
{
    CSize sz;
    if (lp.kind == LAYOUT_HBOX || lp.kind == LAYOUT_VBOX) {
        bool vertical = lp.kind == LAYOUT_VBOX;
        int n = 0;
        for (auto& it : items) {
            if (!it.takesSpace || it.floating) continue;
            int w = SpecSize(it.widthSpec, it.desired.cx, 0), h = SpecSize(it.heightSpec, it.desired.cy, 0);
            if (vertical) {
                // Sizes add up along the box and the largest one decides across it: heights 20 and
                // 30 with interval 5 give 55.
                sz.cy += h + (n ? lp.interval : 0);
                sz.cx = std::max<int>(sz.cx, w);
            } else {
                sz.cx += w + (n ? lp.interval : 0);
                sz.cy = std::max<int>(sz.cy, h);
            }
            ++n;
        }
        return sz;
    }
    if (lp.kind == LAYOUT_GRID) {
        CSize cell = CellSize(items);
        int cols = std::max(1, lp.columns), rows = std::max(1, lp.rows);
        return CSize(cols * cell.cx + (cols - 1) * lp.xInterval, rows * cell.cy + (rows - 1) * lp.yInterval);
    }
    // Absolute: the bounding box of the children placed in a parent of no size.
    CRect origin;
    CRect prev;
    for (auto& it : items) {
        if (it.floating || !it.takesSpace) continue;
        bool fromEnd = false;
        for (int i = 0; i < it.pos.count; ++i)
            if (it.pos.item[i].type == POS_END || it.pos.item[i].type == POS_CENTER) fromEnd = true;
        if (fromEnd) continue;  // depends on the parent's size, not the other way round
        CRect r = ResolvePos(it, origin, prev);
        prev = r;
        // Since the origin is zero, the right and bottom edges are themselves the extent needed;
        // parts at negative coordinates add nothing.
        sz.cx = std::max<int>(sz.cx, r.right);
        sz.cy = std::max<int>(sz.cy, r.bottom);
    }
    return sz;
}

}  // namespace SOUI
