// The canvas's region geometry: handle hit test, moving and resizing with flips and
// clamping, drag selection, the region before it is fixed, and the redraw bookkeeping.
#include "redraw_tracker.h"
#include "region_pick.h"
#include "selection_geometry.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Right and bottom are exclusive, as usual for a RECT: a region may end at 1920 and 1080, and the
// clamped rows below expect exactly those edges.
const RECT kBounds{0, 0, 1920, 1080};

// One step of a handle drag. The mode matters on both sides of the call: once an edge has crossed
// its opposite one, the pointer holds a different handle, and modeAfter names the one the drag
// goes on with.
struct ResizeCase {
    const char* what;
    int mode;
    RECT before;
    POINT pointer;
    RECT after;
    int modeAfter;
};

class Resize : public testing::TestWithParam<ResizeCase> {};

// The rows run in canvas pixels, and the outcome has two parts that must agree. A rectangle that
// flipped under an unchanged mode would make the next pointer move pull the wrong edge.
TEST_P(Resize, FollowsThePointerFlipsAndNeverCollapses)
{
    const ResizeCase& c = GetParam();
    // The fourth argument is where the pointer holds the region, measured from its top-left
    // corner. It matters for moving, tested below; a resize takes the pointer itself as the new
    // edge, so it is zero here.
    const DragStep step = MoveOrResize(c.mode, c.before, c.pointer, POINT{}, kBounds);
    EXPECT_EQ(step.selection, c.after) << c.what;
    EXPECT_EQ(step.mode, c.modeAfter) << c.what;
}

// The edge that was not grabbed stays where it is. With the top-left handle at x 350, past the
// right edge at 300, the old right edge becomes the left one, 350 becomes the right, and the mode
// turns to top-right. An edge handle follows one axis, so the top dragged to {10, 250} ignores the
// 10. Landing exactly on the opposite edge is no flip: the left edge at 300 stops at 299 and keeps
// its mode, which leaves a width of one pixel.
INSTANTIATE_TEST_SUITE_P(
    Handles, Resize,
    testing::Values(
        ResizeCase{
            "top-left inside", kDragTopLeft, {100, 100, 300, 200}, {120, 130}, {120, 130, 300, 200}, kDragTopLeft},
        ResizeCase{
            "top-left past right", kDragTopLeft, {100, 100, 300, 200}, {350, 150}, {300, 150, 350, 200}, kDragTopRight},
        ResizeCase{"top-left past right and bottom",
                   kDragTopLeft,
                   {100, 100, 300, 200},
                   {350, 260},
                   {300, 200, 350, 260},
                   kDragBottomRight},
        ResizeCase{"top-left below bottom only",
                   kDragTopLeft,
                   {100, 100, 300, 200},
                   {150, 260},
                   {150, 200, 300, 260},
                   kDragBottomLeft},
        ResizeCase{"top below bottom", kDragTop, {100, 100, 300, 200}, {10, 250}, {100, 200, 300, 250}, kDragBottom},
        ResizeCase{"right past left", kDragRight, {100, 100, 300, 200}, {40, 10}, {40, 100, 100, 200}, kDragLeft},
        ResizeCase{"bottom-right above top only",
                   kDragBottomRight,
                   {100, 100, 300, 200},
                   {250, 50},
                   {100, 50, 250, 100},
                   kDragTopRight},
        ResizeCase{"bottom-left past right and above top",
                   kDragBottomLeft,
                   {100, 100, 300, 200},
                   {400, 20},
                   {300, 20, 400, 100},
                   kDragTopRight},
        ResizeCase{"left onto the right edge keeps one pixel",
                   kDragLeft,
                   {100, 100, 300, 200},
                   {300, 150},
                   {299, 100, 300, 200},
                   kDragLeft},
        ResizeCase{"bottom onto the top edge keeps one pixel",
                   kDragBottom,
                   {100, 100, 300, 200},
                   {150, 100},
                   {100, 100, 300, 101},
                   kDragBottom},
        ResizeCase{"clamped to the monitor",
                   kDragBottomRight,
                   {100, 100, 300, 200},
                   {5000, 5000},
                   {100, 100, 1920, 1080},
                   kDragBottomRight},
        ResizeCase{"top-left clamped at the corner",
                   kDragTopLeft,
                   {100, 100, 300, 200},
                   {-50, -50},
                   {0, 0, 300, 200},
                   kDragTopLeft}));

// A move puts the top-left corner at the pointer less the grab offset, then shifts the whole
// rectangle back inside. Clamping the edges one by one would shrink the region instead, so each
// expectation is still 200 x 150.
TEST(Move, StopsAtEveryEdgeWithTheSizeKept)
{
    const RECT s{100, 100, 300, 250};
    const POINT grab{50, 40};
    // 10 - 50 and 10 - 40 give a corner of {-40, -30}, which is shifted to the origin.
    EXPECT_EQ(MoveOrResize(kDragMove, s, POINT{10, 10}, grab, kBounds).selection, (RECT{0, 0, 200, 150}));
    // The corner would be {1850, 1030}; the far edges stop it at 1920 - 200 = 1720 and 1080 - 150
    // = 930.
    EXPECT_EQ(MoveOrResize(kDragMove, s, POINT{1900, 1070}, grab, kBounds).selection, (RECT{1720, 930, 1920, 1080}));
    EXPECT_EQ(MoveOrResize(kDragMove, s, POINT{550, 440}, grab, kBounds).selection, (RECT{500, 400, 700, 550}));
}

TEST(HitTest, HandlesFirstThenInsideThenNothing)
{
    HitContext c;
    c.selection = RECT{100, 100, 300, 200};
    // The squares are derived from the selection and handed over with it, so both have to be set
    // together; a selection changed alone would be tested against handles at the old place.
    c.handles = HandleSquares(c.selection);
    c.regionPending = false;
    // Handle centres lie one pixel outside the selection; the hit square is 10 x 10.
    EXPECT_EQ(HitTestSelection(c, POINT{99, 99}), kDragTopLeft);
    // A 10-pixel square around 99 starts at 94, so 94 is the first pixel that hits. 93 misses the
    // square and is outside the selection too, which leaves nothing to grab.
    EXPECT_EQ(HitTestSelection(c, POINT{94, 94}), kDragTopLeft);
    EXPECT_EQ(HitTestSelection(c, POINT{93, 93}), kDragNone);
    // The edge handles sit at the middle of their sides: x 200 halfway between 100 and 300, and y
    // 150 for the left one below.
    EXPECT_EQ(HitTestSelection(c, POINT{200, 99}), kDragTop);
    EXPECT_EQ(HitTestSelection(c, POINT{301, 201}), kDragBottomRight);
    EXPECT_EQ(HitTestSelection(c, POINT{99, 150}), kDragLeft);
    EXPECT_EQ(HitTestSelection(c, POINT{200, 150}), kDragMove);
    EXPECT_EQ(HitTestSelection(c, POINT{500, 500}), kDragNone);
    // While no region is fixed there are no handles to grab.
    c.regionPending = true;
    // The same point was the top-left handle a moment ago, and the squares are still filled in, so
    // the pending flag alone has to switch them off.
    EXPECT_EQ(HitTestSelection(c, POINT{99, 99}), kDragNone);
}

TEST(HitTest, TheSelectorsHoverCodesPickTheAnnotationCursors)
{
    HitContext c;
    c.selection = RECT{100, 100, 300, 200};
    c.handles = HandleSquares(c.selection);
    c.regionPending = false;
    c.selectorHover = true;
    // A row sets the three hover codes and whether a tool is chosen. In these rows 200 in the
    // corner or edge column selects no sizing direction, and two codes share each direction:
    // corners 201 and 205 both give top-left, edges 201 and 203 both give top.
    struct Row {
        int kind, corner, edge;
        bool toolActive;
        int expected;
    };
    // With no tool chosen as with one: a body moves the annotation, corners size diagonally,
    // edges straight; a corner code the selector does not give leaves the usual answer.
    const Row rows[] = {
        {200, 200, 200, false, kDragMoveAnnotation},
        {200, 200, 200, true, kDragMoveAnnotation},
        {-1, 200, 200, false, kDragMoveAnnotation},
        {201, 201, 200, false, kDragTopLeft},
        {201, 205, 200, true, kDragTopLeft},
        {201, 203, 200, false, kDragBottomLeft},
        {201, 207, 200, true, kDragBottomLeft},
        {202, 200, 201, false, kDragTop},
        {202, 200, 203, true, kDragTop},
        {202, 200, 202, false, kDragLeft},
        {202, 200, 204, true, kDragLeft},
        {201, 200, 200, false, kDragMove},
        {0, 200, 200, true, kDragShapeTool},
    };
    for (const Row& r : rows) {
        c.hoverKind = r.kind;
        c.cornerCode = r.corner;
        c.edgeCode = r.edge;
        c.toolActive = r.toolActive;
        // The caller supplies the drag a chosen tool would start. It is the answer when no hover
        // code claims the point, as in the last row; without a tool the same point, inside the
        // region, means moving the region.
        c.toolDrag = r.toolActive ? kDragShapeTool : kDragNone;
        EXPECT_EQ(HitTestSelection(c, POINT{200, 150}), r.expected)
            << "kind " << r.kind << " corner " << r.corner << " edge " << r.edge << " tool " << r.toolActive;
        // The region's own handles come first.
        EXPECT_EQ(HitTestSelection(c, POINT{99, 99}), kDragTopLeft);
    }
    // Without the hover flag the region moves.
    c.selectorHover = false;
    // The last row left a tool active, which would win over moving the region. toolDrag keeps its
    // old value here, so this also checks that it has no say once toolActive is off.
    c.toolActive = false;
    EXPECT_EQ(HitTestSelection(c, POINT{200, 150}), kDragMove);
}

TEST(DragSelection, NormalisedAndClampedToTheMonitor)
{
    // The points are in canvas pixels while the monitor is in screen coordinates, so just its size
    // counts: the canvas ends at 3200 - 1920 = 1280, not at 3200. In the second check x 5000
    // becomes 1280 and y -40 becomes 0.
    const RECT second{1920, 0, 3200, 1024};
    EXPECT_EQ(DragSelectionRect(POINT{300, 200}, POINT{100, 50}, second), (RECT{100, 50, 300, 200}));
    EXPECT_EQ(DragSelectionRect(POINT{300, 200}, POINT{5000, -40}, second), (RECT{300, 0, 1280, 200}));
    EXPECT_EQ(DragSelectionRect(POINT{300, 200}, POINT{-10, 2000}, second), (RECT{0, 200, 300, 1024}));
}

TEST(Redraw, FlushCoversTheChangeWithTheMarginAndEmptiesTheDirtyRectangle)
{
    RedrawTracker t;
    t.SetCanvasSize(1920, 1080);
    CanvasSelection s;
    s.current = RECT{100, 100, 200, 200};
    s.changed = true;
    bool full = false;
    // Dirty rectangles collect in the tracker until a Flush, which returns the area to repaint and
    // resets the flags it was given by reference.
    t.AddDirtyRect(RECT{95, 95, 205, 205}, 2, s);
    EXPECT_EQ(t.Flush(s, full, RECT{}, 45), (RECT{95, 95, 205, 205}));
    EXPECT_FALSE(s.changed);
    // The area remembered as invalidated is wider than the one returned: 90 pixels on each side,
    // 95 - 90 = 5 and 205 + 90 = 295, where 45 was passed.
    EXPECT_EQ(t.LastInvalidated(), (RECT{5, 5, 295, 295}));
    EXPECT_EQ(t.Dirty(), (RECT{}));

    // With no selection the whole canvas is dirty; a full redraw asks for all of it too.
    CanvasSelection none;
    t.AddDirtyRect(RECT{10, 10, 20, 20}, 2, none);
    EXPECT_EQ(t.Dirty(), (RECT{0, 0, 1920, 1080}));
    t.ClearLastInvalidated();
    full = true;
    EXPECT_EQ(t.Flush(s, full, RECT{}, 45), (RECT{0, 0, 1920, 1080}));
    EXPECT_FALSE(full);
}

// Flush can report a rectangle that needs no repaint. Here the union of the two regions is {100,
// 100, 510, 405}, grown by 8. Their overlap is {110, 105, 500, 400}, and shrinking it by 8 gives
// {118, 113, 492, 392}.
TEST(Redraw, AMovedRegionRepaintsTheBandsAroundItsUnchangedInside)
{
    RedrawTracker t;
    t.SetCanvasSize(1920, 1080);
    CanvasSelection s;
    s.previous = RECT{100, 100, 500, 400};
    s.current = RECT{110, 105, 510, 405};
    s.changed = true;
    bool full = false;
    // Starts with a value no check expects, so a Flush that left it untouched would show.
    RECT unchanged{1, 1, 1, 1};
    // Only the selection changed: the inside of both, clear of borders and handles, stays; the
    // rest of their union (and 8 pixels around it) is repainted.
    EXPECT_EQ(t.Flush(s, full, RECT{}, 45, &unchanged), (RECT{92, 92, 518, 413}));
    EXPECT_EQ(unchanged, (RECT{118, 113, 492, 392}));

    // Situations in which nothing may be kept, so the reported rectangle must come back empty. In
    // the second row the regions share x 190 to 200; taking 8 off both sides of those 10 pixels
    // leaves nothing.
    struct Case {
        const char* what;
        RECT previous, current, loupe, dirty;
    } cases[] = {
        {"regions apart", {100, 100, 200, 200}, {300, 300, 400, 400}, {}, {}},
        {"an overlap thinner than the edges", {100, 100, 200, 200}, {190, 100, 290, 200}, {}, {}},
        {"a loupe to follow", {100, 100, 500, 400}, {110, 105, 510, 405}, {600, 600, 700, 700}, {}},
        {"other changes pending", {100, 100, 500, 400}, {110, 105, 510, 405}, {}, {50, 50, 60, 60}},
        {"a first region", {}, {110, 105, 510, 405}, {}, {}},
    };
    // One tracker serves the rows in turn, so each Flush also has to leave nothing pending for the
    // next. The first row starts with the rectangle kept above, which Flush must overwrite with an
    // empty one.
    for (const Case& c : cases) {
        CanvasSelection sel;
        sel.previous = c.previous;
        sel.current = c.current;
        sel.changed = true;
        if (c.dirty.right) t.AddDirtyRect(c.dirty, 2, sel);
        t.Flush(sel, full, c.loupe, 45, &unchanged);
        EXPECT_EQ(unchanged, (RECT{})) << c.what;
    }
}

TEST(Redraw, TheBandsAroundARectangleLeaveOutTheEmptyOnes)
{
    // The bands come in the order top, bottom, left, right. Top and bottom take the full width and
    // the side bands just the height of the inner rectangle, so no pixel is painted twice. For
    // {10, 20, 60, 50} the left band is therefore {0, 20, 10, 50}.
    const RECT outer{0, 0, 100, 80};
    struct Case {
        const char* what;
        RECT inner;
        std::vector<RECT> bands;
    } cases[] = {
        {"inside", {10, 20, 60, 50}, {{0, 0, 100, 20}, {0, 50, 100, 80}, {0, 20, 10, 50}, {60, 20, 100, 50}}},
        {"at the top-left corner", {0, 0, 60, 50}, {{0, 50, 100, 80}, {60, 0, 100, 50}}},
        {"all of it", {0, 0, 100, 80}, {}},
        {"none", {}, {{0, 0, 100, 80}}},
    };
    for (const Case& c : cases) {
        const std::vector<RECT> bands = BandsAround(outer, c.inner);
        // Must stop the test on a mismatch, since the loop below indexes the expected bands by the
        // actual count.
        ASSERT_EQ(bands.size(), c.bands.size()) << c.what;
        for (size_t i = 0; i < bands.size(); ++i) EXPECT_EQ(bands[i], c.bands[i]) << c.what << " " << i;
    }
}

TEST(RegionPick, TheCandidateFollowsTheWindowUntilADragOrARelease)
{
    CanvasSelection s;
    // The pick writes its results into the selection it is given, so s is read directly after each
    // call and has to outlive the pick.
    RegionPick pick(s);
    const RECT screen{1920, 0, 3200, 1024};
    // A window half on the canvas's monitor: its part there, in canvas pixels.
    pick.Hover(RECT{1800, 100, 2100, 300}, screen);
    // 1800 - 1920 is negative and is cut to 0; 2100 - 1920 = 180.
    EXPECT_EQ(s.current, (RECT{0, 100, 180, 300}));
    EXPECT_TRUE(s.changed);
    EXPECT_EQ(pick.ChangedArea(), (RECT{0, 100, 180, 300}));
    // The next window: the repaint covers both, with the border's reach.
    s.changed = false;
    pick.Hover(RECT{2000, 200, 2200, 400}, screen);
    EXPECT_EQ(s.current, (RECT{80, 200, 280, 400}));
    EXPECT_EQ(s.previous, (RECT{0, 100, 180, 300}));
    // The union of the two candidates is {0, 100, 280, 400}, grown by 5 on each side. It is not
    // cut to the canvas, hence the -5. The first candidate had no predecessor and came back
    // without that growth.
    EXPECT_EQ(pick.ChangedArea(), (RECT{-5, 95, 285, 405}));
    // The same window again changes nothing.
    s.changed = false;
    pick.Hover(RECT{2000, 200, 2200, 400}, screen);
    EXPECT_FALSE(s.changed);

    // A drag takes the candidate away once (the canvas repaints whole then), and follows
    // the pointer within the monitor.
    EXPECT_TRUE(pick.DragTo(POINT{100, 250}, POINT{150, 300}, screen));
    EXPECT_EQ(s.current, (RECT{100, 250, 150, 300}));
    EXPECT_FALSE(pick.DragTo(POINT{100, 250}, POINT{2000, 10}, screen));
    EXPECT_EQ(s.current, (RECT{100, 10, 1280, 250}));
    // The release after a drag: no candidate to take away.
    EXPECT_FALSE(pick.Fix());
    // Fixing makes both rectangles the same, so the region starts its fixed life without an older
    // place still recorded.
    EXPECT_EQ(s.previous, s.current);

    // A click on a hovered window fixes the candidate; without any window, nothing is fixed.
    CanvasSelection clicked;
    RegionPick onWindow(clicked);
    onWindow.Hover(RECT{2000, 200, 2200, 400}, screen);
    EXPECT_TRUE(onWindow.Fix());
    CanvasSelection nothing;
    RegionPick onDesktop(nothing);
    // An empty rectangle stands for no window under the pointer; it must not become a candidate
    // that a click could fix.
    onDesktop.Hover(RECT{}, screen);
    EXPECT_FALSE(onDesktop.Fix());
}

}  // namespace
