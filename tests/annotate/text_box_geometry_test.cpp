// The text boxes' arithmetic as tables: font pixel heights by scale, line heights, where a new
// box goes, how it grows inside the region, the frame band, frame drags, blank texts.
#include "text_box_geometry.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace tb = text_box;

// Both operators stand at global scope because SIZE is a global Win32 struct: gtest finds them by
// argument-dependent lookup when EXPECT_EQ compares two sizes or prints a mismatch. Inside the
// unnamed namespace below, its templates would not see them.
inline bool operator==(const SIZE& a, const SIZE& b) { return a.cx == b.cx && a.cy == b.cy; }
inline std::ostream& operator<<(std::ostream& os, const SIZE& s) { return os << s.cx << "x" << s.cy; }

namespace {

// 600 x 400 pixels, with right and bottom exclusive: a box at (500, 400) has 1000 - 500 = 500
// pixels of width and 700 - 400 = 300 of height left. The expected values below depend on these
// edges.
const RECT kRegion{400, 300, 1000, 700};

// ---- font and line heights --------------------------------------------------------------------

struct FontCase {
    int pointSize;
    float scale;
    int pixels;
};

class FontHeights : public testing::TestWithParam<FontCase> {};

// The expected pixels are a base height for the point size (12, 18, 24, 30 or 36) times a whole
// step taken from the scale: 1 below 1.5, 2 from 1.5, 3 from 2.0. So 20 at 1.75 gives 36 * 2 = 72,
// and 12 at 2.5 gives 12 * 3 = 36. A size outside the drop-down is its own base but is still
// multiplied: 11 at 2.0 gives 33.
TEST_P(FontHeights, FollowTheDropDownAndTheScale)
{
    const FontCase& c = GetParam();
    EXPECT_EQ(tb::FontPixelHeight(c.pointSize, c.scale), c.pixels) << c.pointSize << " at " << c.scale;
}

INSTANTIATE_TEST_SUITE_P(Rows, FontHeights,
                         testing::Values(FontCase{12, 1.0f, 12}, FontCase{14, 1.0f, 18}, FontCase{16, 1.0f, 24},
                                         FontCase{18, 1.0f, 30}, FontCase{20, 1.0f, 36},
                                         // 1.25 is still the first step; 1.49 too.
                                         FontCase{16, 1.25f, 24}, FontCase{16, 1.4899f, 24},
                                         // 1.5 doubles: 16 becomes a 48-pixel font.
                                         FontCase{16, 1.5f, 48}, FontCase{20, 1.75f, 72}, FontCase{16, 1.9899f, 48},
                                         FontCase{16, 2.0f, 72}, FontCase{12, 2.5f, 36},
                                         // Sizes the drop-down does not offer stay as they are.
                                         FontCase{11, 1.0f, 11}, FontCase{11, 2.0f, 33}));

TEST(TextBoxLines, HavePaddingByTheMonitorsWidth)
{
    struct Case {
        int font;
        // The monitor's width divided by 1920. It scales the padding and leaves the font height
        // alone, so at 0.5 the padding is 3 above and below: 12 + 2 * 3 = 18.
        float widthScale;
        int line;
    } cases[] = {
        {24, 1.0f, 36},            // 1920 wide: 6 above and below
        {24, 1280 / 1920.0f, 32},  // 1280 wide: 6 * 0.667 = 4
        {48, 2.0f, 72},            // 3840 wide: 12
        {12, 0.5f, 18},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tb::LineHeight(c.font, c.widthScale), c.line) << c.font << " " << c.widthScale;
}

// ---- sizes --------------------------------------------------------------------------------------

TEST(TextBoxSizes, ForAFontChangeTakeTwoLinesUntilTheTextHasSizedTheBox)
{
    // Each side is raised separately to its least value: two line heights for the width (2 * 36 =
    // 72), one for the height. Content of 40 x 90 therefore keeps its 90 and widens to 72, while
    // 150 x 30 keeps its 150 and rises to 36.
    EXPECT_EQ(tb::SizeForFont(36, tb::kInitialContent), (SIZE{72, 36}));
    EXPECT_EQ(tb::SizeForFont(36, SIZE{40, 90}), (SIZE{72, 90}));
    EXPECT_EQ(tb::SizeForFont(36, SIZE{150, 30}), (SIZE{150, 36}));
    EXPECT_EQ(tb::SizeForFont(36, SIZE{150, 80}), (SIZE{150, 80}));
}

struct GrowCase {
    const char* what;
    SIZE requested;
    POINT topLeft;
    SIZE expected;
};

class Growth : public testing::TestWithParam<GrowCase> {};

// The one-line minimum of 36 gives way to the region's edge: at (990, 690) just 10 x 10 pixels are
// left, and that is the result. The last floor is one pixel: a box at x = 1005 has 1000 - 1005 =
// -5 left, which becomes a width of 1.
TEST_P(Growth, KeepsOneLineAndStopsAtTheRegionsEdges)
{
    const GrowCase& c = GetParam();
    EXPECT_EQ(tb::GrowWithContent(c.requested, 36, c.topLeft, kRegion), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Growth,
    testing::Values(GrowCase{"an empty box is one line square", {8, 20}, {500, 400}, {36, 36}},
                    GrowCase{"a word takes its width", {180, 36}, {500, 400}, {180, 36}},
                    GrowCase{"three lines", {180, 110}, {500, 400}, {180, 110}},
                    GrowCase{"cut at the right edge", {700, 36}, {500, 400}, {500, 36}},
                    GrowCase{"cut at the bottom edge", {100, 500}, {500, 400}, {100, 300}},
                    GrowCase{"at the corner", {100, 100}, {990, 690}, {10, 10}},
                    GrowCase{
                        "a box left outside by a smaller region keeps a pixel", {100, 100}, {1005, 400}, {1, 100}}));

TEST(TextBoxSizes, AreReadFromTheTextServicesRequestOnWindowsAndOnWine)
{
    // The text at (595, 435) in the window, 56 x 28.
    EXPECT_EQ(tb::RequestedSize(RECT{595, 435, 651, 463}, false), (SIZE{56, 28}));
    // With true, right and bottom already hold the width and height, so they are taken as they
    // stand. With false they are coordinates and the size is a difference: 651 - 595 = 56 and 463
    // - 435 = 28. Mixing the two up would give 651 x 463 or a negative size.
    EXPECT_EQ(tb::RequestedSize(RECT{595, 435, 56, 28}, true), (SIZE{56, 28}));
    EXPECT_EQ(tb::RequestedSize(RECT{}, false), (SIZE{0, 0})) << "no request came";
    EXPECT_EQ(tb::RequestedSize(RECT{}, true), (SIZE{0, 0}));
}

TEST(TextBoxSizes, ResizesStopAtTheRegionsEdges)
{
    EXPECT_EQ(tb::LimitToSelection(SIZE{72, 36}, POINT{500, 400}, kRegion), (SIZE{72, 36}));
    // Each side is cut to what is left of the region: 1000 - 960 = 40 and 700 - 680 = 20.
    EXPECT_EQ(tb::LimitToSelection(SIZE{72, 36}, POINT{960, 680}, kRegion), (SIZE{40, 20}));
    // Never below one line height here: that is GrowWithContent's rule, not a resize's.
    EXPECT_EQ(tb::LimitToSelection(SIZE{10, 10}, POINT{500, 400}, kRegion), (SIZE{10, 10}));
}

// ---- placement ----------------------------------------------------------------------------------

struct PlaceCase {
    const char* what;
    POINT click;
    int lineHeight;
    float step;
    POINT expected;
};

class Placement : public testing::TestWithParam<PlaceCase> {};

// Away from the edges, the box starts 8 pixels left of the click and half a line above it: (600 -
// 8, 450 - 36 / 2) = (592, 432). The result is then held inside the region: a click at x = 402
// gives 394, moved to 400, and one at y = 699 with a 30-pixel line gives 684, moved to 700 - 30 =
// 670. A click exactly 48 before the right edge (952) still follows the plain rule, giving 944.
TEST_P(Placement, PutsTheFirstLineAtTheClickInsideTheRegion)
{
    const PlaceCase& c = GetParam();
    EXPECT_EQ(tb::PlaceNewBox(c.click, kRegion, c.lineHeight, c.step), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, Placement,
                         testing::Values(
                             // The click 8 pixels into the box, in the middle of its first line.
                             PlaceCase{"in the middle", {600, 450}, 36, 1.0f, {592, 432}},
                             PlaceCase{"near the left edge", {402, 450}, 36, 1.0f, {400, 432}},
                             // Within 40 + 8 of the right edge, the box starts 40 before it (50 at step 1.25, 80 at 2).
                             PlaceCase{"near the right edge", {960, 450}, 36, 1.0f, {960, 432}},
                             PlaceCase{"just clear of the right edge", {952, 450}, 36, 1.0f, {944, 432}},
                             PlaceCase{"near the right edge at step 1.25", {960, 450}, 36, 1.25f, {950, 432}},
                             PlaceCase{"near the right edge at step 2", {990, 450}, 72, 2.0f, {920, 414}},
                             // Near the top, the first line's middle at least 15 below the edge.
                             PlaceCase{"at the top edge", {600, 300}, 30, 1.0f, {592, 300}},
                             PlaceCase{"near the bottom edge", {600, 699}, 30, 1.0f, {592, 670}},
                             // A line taller than 30 pixels would begin above the region: it begins at its edge.
                             PlaceCase{"a large font at the top edge", {600, 301}, 60, 1.0f, {592, 300}},
                             PlaceCase{"a large font at the bottom edge", {600, 699}, 60, 1.0f, {592, 640}},
                             PlaceCase{"a large font just below the top edge", {600, 310}, 60, 1.0f, {592, 300}}));

TEST(TextBoxPlacement, InARegionLowerThanALineStartsAtItsTop)
{
    // Only 20 pixels high, so a 36-pixel line cannot fit. Holding the bottom edge would put the
    // box at 320 - 36 = 284, above the region; the top edge has to win.
    const RECT flat{400, 300, 1000, 320};
    EXPECT_EQ(tb::PlaceNewBox(POINT{600, 310}, flat, 36, 1.0f), (POINT{592, 300}));
    // Only 20 pixels wide: starting 40 before the right edge would give 380, so the left edge must
    // be applied last.
    const RECT narrow{400, 300, 420, 700};
    EXPECT_EQ(tb::PlaceNewBox(POINT{410, 450}, narrow, 36, 1.0f).x, 400) << "never left of the region";
}

// ---- the frame ----------------------------------------------------------------------------------

TEST(TextBoxFrame, IsTheSevenPixelBandInsideTheEdges)
{
    // The band covers x 500 to 506 and 593 to 599, y 400 to 406 and 443 to 449. The cases take
    // both sides of each inner limit; x = 600 and y = 450 are already outside, as right and bottom
    // are exclusive.
    const RECT box{500, 400, 600, 450};
    struct Case {
        POINT p;
        bool onFrame;
    } cases[] = {
        {{500, 420}, true},  {{506, 420}, true},  {{507, 420}, false}, {{593, 420}, true},  {{592, 420}, false},
        {{550, 400}, true},  {{550, 406}, true},  {{550, 407}, false}, {{550, 443}, true},  {{550, 442}, false},
        {{550, 425}, false}, {{600, 420}, false}, {{499, 420}, false}, {{550, 450}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(tb::OnFrame(c.p, box), c.onFrame) << c.p;
}

struct DragCase {
    const char* what;
    POINT pointer;
    tb::DragStep expected;
};

class FrameDrag : public testing::TestWithParam<DragCase> {};

// A 200 x 60 box at (500, 400) grabbed at (510, 405); the least size is 36.
TEST_P(FrameDrag, StaysInTheRegionAndShrinksAgainstItsRightAndBottomEdges)
{
    const DragCase& c = GetParam();
    // The pointer keeps its offset of (10, 5) inside the box, so a pointer at (560, 455) puts the
    // corner at (550, 450). Position and size passed in are those at the start of the drag, not of
    // the previous step; that is how a box shrunk at an edge regains its full 200 x 60 on the way
    // back.
    const tb::DragStep step = tb::DragFrame(c.pointer, POINT{510, 405}, POINT{500, 400}, SIZE{200, 60}, 36, kRegion);
    EXPECT_EQ(step.topLeft, c.expected.topLeft) << c.what;
    EXPECT_EQ(step.size, c.expected.size) << c.what;
}

// The left and top edges stop the box at full size, while the right and bottom ones let it move on
// and shrink to 36. Pointer x 860 gives left 850 and width 1000 - 850 = 150; pointer x 2000 would
// give 1990, held at 1000 - 36 = 964.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameDrag,
    testing::Values(DragCase{"not moved", {510, 405}, {{500, 400}, {200, 60}}},
                    DragCase{"moved inside", {560, 455}, {{550, 450}, {200, 60}}},
                    DragCase{"past the left and top edges", {300, 200}, {{400, 300}, {200, 60}}},
                    DragCase{"against the right edge: shrinks", {860, 405}, {{850, 400}, {150, 60}}},
                    DragCase{"far past the right edge: the least width is left", {2000, 405}, {{964, 400}, {36, 60}}},
                    DragCase{"against the bottom edge: shrinks", {510, 665}, {{500, 660}, {200, 40}}},
                    DragCase{"far past the corner", {3000, 3000}, {{964, 664}, {36, 36}}},
                    DragCase{"back from the edge: the size comes back", {700, 405}, {{690, 400}, {200, 60}}}));

TEST(TextBoxFrame, DragsOfABoxLargerThanTheRegionKeepItInside)
{
    // The region was made smaller than the box after it was typed.
    const RECT small{400, 300, 500, 340};
    // The region is 100 x 40. Moving by 10 leaves 500 - 410 = 90 of the width, but y = 310 would
    // leave 30 of the height, under the least size, so the top is held at 340 - 36 = 304.
    const tb::DragStep step = tb::DragFrame(POINT{10, 10}, POINT{0, 0}, POINT{400, 300}, SIZE{300, 80}, 36, small);
    EXPECT_EQ(step.topLeft, (POINT{410, 304}));
    EXPECT_EQ(step.size, (SIZE{90, 36}));
    // Dragged up and left, the corner stops at the region's own, and the 300 x 80 box is cut to
    // the whole region, 100 x 40.
    const tb::DragStep back = tb::DragFrame(POINT{-50, -50}, POINT{0, 0}, POINT{400, 300}, SIZE{300, 80}, 36, small);
    EXPECT_EQ(back.topLeft, (POINT{400, 300}));
    EXPECT_EQ(back.size, (SIZE{100, 40}));
}

// ---- texts --------------------------------------------------------------------------------------

TEST(TextBoxText, IsBlankWithOnlySpacesAndControlCharacters)
{
    EXPECT_TRUE(tb::IsBlank(L""));
    EXPECT_TRUE(tb::IsBlank(L"   "));
    EXPECT_TRUE(tb::IsBlank(L"\r\n\t \x7F\x01"));
    EXPECT_FALSE(tb::IsBlank(L"  a "));
    EXPECT_FALSE(tb::IsBlank(L"\x4E2D"));
    EXPECT_FALSE(tb::IsBlank(L"\x3000")) << "an ideographic space is a character";
}

TEST(TextBoxText, TrimsWhiteSpaceAtBothEnds)
{
    EXPECT_EQ(tb::Trimmed(L"  Hello world \r\n"), L"Hello world");
    // Trimming strips the ideographic space although IsBlank counts it as a character, so an empty
    // trimmed text does not mean the same as a blank one.
    EXPECT_EQ(tb::Trimmed(L"\x3000\x4E2D\x6587\x3000"), L"\x4E2D\x6587");
    // White space between characters stays, line breaks included.
    EXPECT_EQ(tb::Trimmed(L"a\r\nb"), L"a\r\nb");
    EXPECT_EQ(tb::Trimmed(L" \t "), L"");
}

}  // namespace
