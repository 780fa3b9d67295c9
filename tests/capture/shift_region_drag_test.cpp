// The region dragged with Shift: a new region stays square, a corner handle keeps the
// region's proportions; both cut to the monitor and never leave it.
#include "shift_region_drag.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The square drag takes the monitor in screen coordinates, the corner resize takes bounds in
// canvas pixels. The two agree here because this monitor starts at the origin.
const RECT kMonitor{0, 0, 1920, 1080};
const RECT kBounds{0, 0, 1920, 1080};

// Press and pointer are in canvas pixels, the monitor in screen coordinates. The last row shows
// the difference: pressed at x 1200 on a monitor 1280 wide, 80 pixels remain to the right.
struct SquareCase {
    const char* what;
    RECT monitor;
    POINT press, pointer;
    RECT square;
};

class SquareDrag : public testing::TestWithParam<SquareCase> {};

TEST_P(SquareDrag, TakesTheLargerExtentCutToTheMonitor)
{
    const SquareCase& c = GetParam();
    EXPECT_EQ(SquareDragSelectionRect(c.press, c.pointer, c.monitor), c.square) << c.what;
}

// The side is the larger of the two extents, then cut to the room in the drag's direction. From
// {100, 1000} to {400, 1050} it would be 300, but 80 pixels remain below, so both sides become 80.
// With no horizontal movement the direction is open: at x 1900 there are 20 pixels to the right,
// so the 200-pixel square goes left.
INSTANTIATE_TEST_SUITE_P(
    Drags, SquareDrag,
    testing::Values(
        SquareCase{"down-right, wider than high", kMonitor, {100, 100}, {300, 150}, {100, 100, 300, 300}},
        SquareCase{"up-left, higher than wide", kMonitor, {500, 500}, {450, 200}, {200, 200, 500, 500}},
        SquareCase{"the bottom edge cuts the side", kMonitor, {100, 1000}, {400, 1050}, {100, 1000, 180, 1080}},
        SquareCase{"pointer off the monitor to the left", kMonitor, {50, 500}, {-100, 700}, {0, 500, 50, 550}},
        SquareCase{"straight down at the right edge: the square goes left",
                   kMonitor,
                   {1900, 100},
                   {1900, 300},
                   {1700, 100, 1900, 300}},
        SquareCase{"no drag yet", kMonitor, {100, 100}, {100, 100}, {100, 100, 100, 100}},
        SquareCase{"a second monitor: its own width cuts",
                   RECT{1920, 0, 3200, 1024},
                   {1200, 100},
                   {1300, 400},
                   {1200, 100, 1280, 180}}));

// The proportions are taken from the region as it was at the press. Feeding back an already
// rounded result would let the ratio drift during a long drag.
struct CornerCase {
    const char* what;
    int corner;
    RECT atPress;
    POINT pointer;
    RECT after;
    int modeAfter;
};

class ProportionalCorner : public testing::TestWithParam<CornerCase> {};

TEST_P(ProportionalCorner, KeepsTheProportionsFlipsAndStaysInBounds)
{
    const CornerCase& c = GetParam();
    const DragStep step = ProportionalCornerResize(c.corner, c.atPress, c.pointer, kBounds);
    EXPECT_EQ(step.selection, c.after) << c.what;
    EXPECT_EQ(step.mode, c.modeAfter) << c.what;
}

// 400 x 200 with its top-left corner at {100, 100}, so a height is half its width in the rows
// below.
const RECT kTwoByOne{100, 100, 500, 300};

// Each extent of the pointer from the fixed corner asks for a size, and the larger one leads:
// {300, 120} asks for a width of 200 or a height of 20, so the result is 200 x 100. The monitor
// cuts afterwards and the other side follows. For the top-right handle at {800, 50} the width 700
// asks for a height of 350, 300 fit above the bottom edge, and the width becomes 600.
INSTANTIATE_TEST_SUITE_P(
    Corners, ProportionalCorner,
    testing::Values(
        CornerCase{"wider drag leads", kDragBottomRight, kTwoByOne, {900, 300}, {100, 100, 900, 500}, kDragBottomRight},
        CornerCase{
            "higher drag leads", kDragBottomRight, kTwoByOne, {300, 700}, {100, 100, 1300, 700}, kDragBottomRight},
        CornerCase{"shrinks too", kDragBottomRight, kTwoByOne, {300, 120}, {100, 100, 300, 200}, kDragBottomRight},
        CornerCase{"cut by the right edge, height follows",
                   kDragBottomRight,
                   kTwoByOne,
                   {1920, 1080},
                   {100, 100, 1920, 1010},
                   kDragBottomRight},
        CornerCase{"past the left edge of the region: flips, cut by the monitor's left",
                   kDragBottomRight,
                   kTwoByOne,
                   {50, 300},
                   {0, 100, 100, 150},
                   kDragBottomLeft},
        CornerCase{"top-left past the bottom-right corner",
                   kDragTopLeft,
                   kTwoByOne,
                   {700, 400},
                   {500, 300, 700, 400},
                   kDragBottomRight},
        CornerCase{"top-right dragged up and out: cut by the top, width follows",
                   kDragTopRight,
                   kTwoByOne,
                   {800, 50},
                   {100, 0, 700, 300},
                   kDragTopRight},
        CornerCase{"rounded to the nearest pixel",
                   kDragBottomRight,
                   RECT{0, 0, 3, 2},
                   {10, 0},
                   {0, 0, 10, 7},
                   kDragBottomRight},
        CornerCase{"onto the fixed corner: one pixel, not none",
                   kDragBottomRight,
                   kTwoByOne,
                   {100, 100},
                   {100, 100, 101, 101},
                   kDragBottomRight},
        CornerCase{"an edge handle is not constrained", kDragTop, kTwoByOne, {300, 50}, kTwoByOne, kDragTop}));

// Wherever the pointer goes, the opposite corner stays, the region keeps inside the bounds and
// its sides keep the ratio they had (within the rounding of one pixel).
TEST(ProportionalCorner, AnyPointerKeepsTheRatioAndTheOppositeCorner)
{
    const RECT atPress{600, 400, 900, 500};  // 3:1
    const POINT anchor{atPress.left, atPress.top};
    // The grid runs at least 200 pixels past the monitor on every side and covers all four
    // quadrants around the fixed corner, so flips and cuts occur together.
    for (LONG x = -200; x <= 2200; x += 37) {
        for (LONG y = -200; y <= 1300; y += 41) {
            const RECT r = ProportionalCornerResize(kDragBottomRight, atPress, POINT{x, y}, kBounds).selection;
            const LONG w = r.right - r.left, h = r.bottom - r.top;
            ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 1920 && r.bottom <= 1080)
                << r << " for " << x << "," << y;
            // After a flip the fixed corner lies on the opposite edges, so either edge may hold it
            // on each axis.
            ASSERT_TRUE((r.left == anchor.x || r.right == anchor.x) && (r.top == anchor.y || r.bottom == anchor.y))
                << r << " lost the fixed corner for " << x << "," << y;
            ASSERT_GE(w, 1);
            ASSERT_GE(h, 1);
            if (w > 3) {
                // One pixel of rounding in the height changes 3 * h by 3, hence the tolerance: 100
                // x 33 differs by 1.
                ASSERT_LE(std::labs(w - 3 * h), 3) << r << " for " << x << "," << y;
            }
        }
    }
}

}  // namespace
