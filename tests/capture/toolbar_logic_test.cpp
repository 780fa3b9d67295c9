// The tool bars' rules without windows: the scale arithmetic of the scale-aware widgets,
// where the bars go around the region at every monitor edge, the typed position, and the
// tables behind the attribute bar.
#include "annotation_kinds.h"
#include "bar_placement.h"
#include "monitor_list.h"
#include "scale_attributes.h"
#include "test_support.h"
#include "toolbar_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace sa = scale_attributes;

namespace {

// ---- scale arithmetic --------------------------------------------------------------------------

struct ScaleCase {
    const char* what;
    // A plain function pointer, so the functions under test share one signature. Pos4 takes a
    // third argument and goes through the two wrappers below.
    std::wstring (*apply)(const std::wstring&, float);
    std::wstring base;
    float scale;  // the monitor's scale; the step comes from it
    std::wstring expected;
};

// The flag decides whether the second part, y, is scaled. Boxes scale it and text keeps it: at
// step 2, 15,15 becomes 15,30 for a box and stays 15,15 for text.
std::wstring Pos4Box(const std::wstring& b, float f) { return sa::Pos4(b, f, true); }
std::wstring Pos4Text(const std::wstring& b, float f) { return sa::Pos4(b, f, false); }

class ScaleArithmetic : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleArithmetic, GivesTheToolkitValue)
{
    const ScaleCase& c = GetParam();
    // The functions get the step, not the monitor's scale. 1.3 and 1.4999 both work as 1.25, and
    // from 1.5 on these rows use 2, which is why a size of 11 at 1.75 is expected to be 22.
    EXPECT_EQ(c.apply(c.base, ScaleStep(c.scale)), c.expected) << c.what;
}

// Scaled numbers are cut, not rounded: 95 * 1.25 = 118.75 gives 118 and 30 * 1.25 = 37.5 gives 37.
// Prefixes such as @ and [ are carried over, and a -1 passes through SizeKeepingWrap unscaled
// because it means wrapping the content. The skin suffixes 100, 150 and 200 belong to the steps 1,
// 1.25 and 2, so the middle suffix is not the factor itself.
INSTANTIATE_TEST_SUITE_P(
    Members, ScaleArithmetic,
    testing::Values(ScaleCase{"image button size at 1.75", &sa::SizeKeepingWrap, L"11,11", 1.75f, L"22,22"},
                    ScaleCase{"button skin at 1.75", &sa::SkinForStep, L"skin_rect", 1.75f, L"skin_rect200"},
                    ScaleCase{"button skin at 1.3", &sa::SkinForStep, L"skin_rect", 1.3f, L"skin_rect150"},
                    ScaleCase{"button skin at 1", &sa::SkinForStep, L"skin_rect", 1.0f, L"skin_rect100"},
                    ScaleCase{"exactly 1.5 is the 2x step", &sa::SkinForStep, L"skin_rect", 1.5f, L"skin_rect200"},
                    ScaleCase{"just under 1.5 is the 1.25 step", &sa::SkinForStep, L"skin_rect", 1.4999f,
                              L"skin_rect150"},
                    ScaleCase{"box position at 1.25", &Pos4Box, L"[5,0,@105,@32", 1.25f, L"[5,0,@131,@40"},
                    ScaleCase{"box position scales y", &Pos4Box, L"15,15,@105,@20", 2.0f, L"15,30,@210,@40"},
                    ScaleCase{"text position keeps y", &Pos4Text, L"15,15,@105,@20", 2.0f, L"15,15,@210,@40"},
                    ScaleCase{"text position with three parts applies nothing", &Pos4Text, L"15,15,@105", 2.0f, L""},
                    ScaleCase{"space 1,-1 keeps wrap content", &sa::SizeKeepingWrap, L"1,-1", 2.0f, L"2,-1"},
                    ScaleCase{"space 1,-1 at 1.25", &sa::SizeKeepingWrap, L"1,-1", 1.25f, L"1,-1"},
                    ScaleCase{"font with face at 2", &sa::Font, L"face:\u5FAE\u8F6F\u96C5\u9ED1,size:11", 2.0f,
                              L"face:\u5FAE\u8F6F\u96C5\u9ED1,size:22"},
                    ScaleCase{"font size only at 2", &sa::Font, L"size:12", 2.0f, L"size:24"},
                    ScaleCase{"combo font at 1.25", &sa::FontOfTwoParts, L"size:20", 1.25f, L"size:25"},
                    ScaleCase{"drop height at 1.25", &sa::Number, L"125", 1.25f, L"156"},
                    ScaleCase{"separator size keeps the width text", &sa::TextAndScaled, L"1,20", 2.0f, L"1,40"},
                    ScaleCase{"slider size scales both", &sa::Size, L"95,30", 1.25f, L"118,37"},
                    ScaleCase{"non-numbers read as 0", &sa::Size, L"ab,7x", 2.0f, L"0,14"}));

// ---- the operate bar ---------------------------------------------------------------------------

const RECT kMonitor{0, 0, 1920, 1080};
// The bar's right end lines up with the region's, so its left is the region's right less 390: 900
// - 390 = 510 in most rows below.
const SIZE kBar{390, 30};
// The size label sits just above the region's left end.
RECT LabelAbove(const RECT& s) { return RECT{s.left, s.top - 21, s.left + 105, s.top - 1}; }

struct OperateCase {
    const char* what;
    RECT selection;
    POINT expected;
};

class OperateBar : public testing::TestWithParam<OperateCase> {};

// Checks the exact position and then, separately, that the bar stays on the monitor, so a new row
// with a mistaken expectation off the screen fails as well.
TEST_P(OperateBar, SitsRightAlignedBelowAboveOrInside)
{
    const OperateCase& c = GetParam();
    const POINT p = OperateBarPosition(c.selection, kMonitor, LabelAbove(c.selection), kBar);
    EXPECT_EQ(p, c.expected) << c.what;
    // Whatever the case, the bar is on the monitor.
    EXPECT_GE(p.x, 0) << c.what;
    EXPECT_GE(p.y, 0) << c.what;
    EXPECT_LE(p.y + kBar.cy, kMonitor.bottom) << c.what;
}

// Above the region the bar sits 4 pixels clear of it: 300 - 30 - 4 = 266. If it would cover the
// label, it goes over that as well, 20 pixels higher at 246. With the region's left at 100 the
// label spans 100 to 205 and the bar from 510 misses it; with the left at 500 they overlap.
// Inside, the bar keeps the same 4 pixels from the bottom, 1080 - 34 = 1046. The narrow region
// gives 100 - 390, which is cut to 0.
INSTANTIATE_TEST_SUITE_P(
    Edges, OperateBar,
    testing::Values(OperateCase{"room below", {500, 300, 900, 600}, {510, 610}},
                    // 44 pixels below: the bar (30) and the 10-pixel gap fit with 4 to spare.
                    OperateCase{"just room below", {500, 300, 900, 1035}, {510, 1045}},
                    // 40 pixels below would put the bar's bottom past the edge: it goes above.
                    OperateCase{"touching the bottom goes above", {100, 300, 900, 1040}, {510, 266}},
                    OperateCase{"bottom edge, label beside the bar", {100, 300, 900, 1080}, {510, 266}},
                    OperateCase{"bottom edge, bar over the label: above the label", {500, 300, 900, 1080}, {510, 246}},
                    OperateCase{"no room above or below: inside", {500, 20, 900, 1080}, {510, 1046}},
                    OperateCase{"narrow region at the left edge", {0, 300, 100, 1080}, {0, 246}},
                    OperateCase{"whole monitor: inside", {0, 0, 1920, 1080}, {1530, 1046}}));

TEST(OperateBar, GoesAboveTheLabelWhenTheLabelWouldOverlapIt)
{
    // A region narrower than the bar at the bottom: the bar would start left of the label's
    // right end, so it goes above the label.
    const RECT s{600, 500, 800, 1080};
    const POINT p = OperateBarPosition(s, kMonitor, LabelAbove(s), kBar);
    // Label height, bar height and gap are taken off the region's top, giving 446. The bar ends at
    // 476, just above the label's top at 479.
    EXPECT_EQ(p, (POINT{410, 500 - 20 - 30 - 4}));
}

// ---- the attribute bar -------------------------------------------------------------------------

struct AttrCase {
    const char* what;
    // Where the operate bar already stands. It has to be placed first, since the attribute bar is
    // positioned from it.
    RECT operateBar;
    RECT selection;
    LONG attrWidth;
    POINT expected;
};

class AttrBar : public testing::TestWithParam<AttrCase> {};

TEST_P(AttrBar, FollowsTheOperateBarAndStaysOnTheMonitor)
{
    const AttrCase& c = GetParam();
    const RECT label = LabelAbove(c.selection);
    // Just the size of this rectangle carries meaning here; it starts at the origin because the
    // position is what is being asked for.
    const RECT attr{0, 0, c.attrWidth, 32};
    const POINT p = AttrBarPosition(c.operateBar, attr, label, c.selection, kMonitor, 32);
    EXPECT_EQ(p, c.expected) << c.what;
    EXPECT_LE(p.x + c.attrWidth, kMonitor.right) << c.what;
}

// The gap between the bars is 2 pixels: 640 + 2 = 642 below, and 32 + 2 = 34 higher when above. In
// the second row the space below would end at 1075 + 2 + 32 = 1109, past 1080. An operate bar
// above or inside the region sends the attribute bar upwards too. In the last row 1530 + 430
// exceeds 1920, so x is pulled back to 1490.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttrBar,
    testing::Values(
        AttrCase{"below the bar below the region", {510, 610, 900, 640}, {500, 300, 900, 600}, 300, {510, 642}},
        AttrCase{
            "no room under the bar: above it", {510, 1045, 900, 1075}, {500, 300, 900, 1035}, 300, {510, 1045 - 34}},
        AttrCase{"bar above the region: above it", {510, 266, 900, 296}, {500, 300, 900, 1080}, 300, {510, 232}},
        AttrCase{"bar inside the region: above it", {510, 1046, 900, 1076}, {500, 20, 900, 1080}, 300, {510, 1012}},
        AttrCase{"wider than the room to the right: pulled left",
                 {1530, 610, 1920, 640},
                 {1500, 300, 1920, 600},
                 430,
                 {1490, 642}}));

TEST(AttrBar, AboveTheLabelGoesBelowTheOperateBarWhenTheTopIsNear)
{
    // The operate bar above the label near the monitor's top: the attribute bar goes below
    // it, right of the label.
    const RECT s{600, 60, 800, 1080};
    const RECT label = LabelAbove(s);  // 39..59
    const RECT bar{410, 5, 800, 35};
    // Above the operate bar would be 5 - 34, off the monitor. Below it, 35 + 2 = 37, a 32-pixel
    // bar runs through the label's rows, so it has to start right of the label at 705 + 2.
    const POINT p = AttrBarPosition(bar, RECT{}, label, s, kMonitor, 32);
    EXPECT_EQ(p, (POINT{label.right + 2, 37}));
}

// ---- the pinned window's bars ------------------------------------------------------------------

TEST(PinBars, BelowThePictureElseAboveElseInsideAndAlwaysOnTheMonitor)
{
    // Its left edge is not 0, so a position cut to 0 or measured from the first monitor would fail
    // in the rows below.
    const RECT monitor{1920, 0, 3200, 1024};  // a second monitor right of the first
    const SIZE bars{400, 70};
    struct Case {
        const char* what;
        RECT picture;
        POINT expected;
    } cases[] = {
        {"below, right-aligned", {2000, 100, 2600, 500}, {2200, 510}},
        {"no room below: above", {2000, 900, 2600, 1000}, {2200, 820}},
        {"no room either way: inside over the bottom edge", {2000, 30, 2600, 1000}, {2200, 926}},
        {"a narrow picture at the monitor's left edge: the bars stay on it", {1930, 100, 2030, 200}, {1920, 210}},
        {"a picture past the monitor's right edge", {2900, 100, 3300, 200}, {2800, 210}},
    };
    // Below needs a gap of 10 plus the 70 of the bars: 1000 + 80 passes 1024, so the second row
    // goes above, at 900 - 80 = 820. With the picture's top at 30 that fails too, and the bars end
    // 4 pixels above its bottom, 1000 - 74 = 926. Horizontally they align right and are then
    // pushed onto the monitor: 3300 - 400 = 2900 becomes 3200 - 400 = 2800.
    for (const Case& c : cases) EXPECT_EQ(PinBarsPosition(c.picture, monitor, bars), c.expected) << c.what;
}

// ---- the size label ----------------------------------------------------------------------------

TEST(SizeLabel, AboveTheRegionOrInsideAtTheTop)
{
    // A label 20 high plus one pixel of gap needs 21 pixels above the region. A top of 21 is the
    // last that fits, giving y 0; at 10 the label moves inside, to the region's own top.
    EXPECT_EQ(SizeLabelPosition(RECT{100, 200, 300, 400}, 20), (POINT{100, 179}));
    EXPECT_EQ(SizeLabelPosition(RECT{100, 21, 300, 400}, 20), (POINT{100, 0}));
    EXPECT_EQ(SizeLabelPosition(RECT{100, 10, 300, 400}, 20), (POINT{100, 10}));
}

// ---- the typed position ------------------------------------------------------------------------

struct TypedCase {
    const char* what;
    int x, y, w, h;
    // False means the input is refused; expected is then left empty and not compared.
    bool changes;
    RECT expected;
};

class TypedPosition : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedPosition, BecomesTheRegionOrChangesNothing)
{
    const TypedCase& c = GetParam();
    RECT r{-1, -1, -1, -1};
    // The result is read after a true return, since a refused input promises nothing about r. 1280
    // and 1024 are the size the typed region is cut to.
    EXPECT_EQ(TypedSelection(c.x, c.y, c.w, c.h, 1280, 1024, &r), c.changes) << c.what;
    if (c.changes) {
        EXPECT_EQ(r, c.expected) << c.what;
    }
}

// The edges are worked out before cutting, so a negative origin costs size: -50 + 100 leaves a
// right edge of 50, not a region moved to 0 at full width. In the last row x + w is about twice
// the largest 32-bit int; a wrapped sum would turn negative and could look like a valid region.
INSTANTIATE_TEST_SUITE_P(
    Inputs, TypedPosition,
    testing::Values(TypedCase{"inside", 10, 20, 300, 200, true, {10, 20, 310, 220}},
                    TypedCase{"zero width", 10, 20, 0, 200, false, {}},
                    TypedCase{"zero height", 10, 20, 300, 0, false, {}},
                    TypedCase{"past the right and bottom: cut", 1200, 1000, 300, 300, true, {1200, 1000, 1280, 1024}},
                    TypedCase{"negative origin: cut", -50, -60, 100, 100, true, {0, 0, 50, 40}},
                    TypedCase{"negative size counts backwards", 300, 300, -100, -50, true, {200, 250, 300, 300}},
                    TypedCase{"wholly outside: nothing", 2000, 10, 100, 100, false, {}},
                    TypedCase{"huge numbers do not overflow", 2147483000, 5, 2147483000, 5, false, {}}));

// ---- tables ------------------------------------------------------------------------------------

TEST(ToolbarTables, PaletteIndexMatchesTheLow24BitsAndColourGetsOpaqueAlpha)
{
    // The top byte takes no part in the match, as the next check shows with a zero there, while an
    // unknown colour gives -1 rather than a nearest button.
    EXPECT_EQ(PaletteIndexOf(0xFF231CEE), 1);
    EXPECT_EQ(PaletteIndexOf(0x00E6BEC8), 18);
    EXPECT_EQ(PaletteIndexOf(0xFF000000), 10);  // black is button 10; index 0 has none
    EXPECT_EQ(PaletteIndexOf(0xFF123456), -1);
    EXPECT_EQ(CanvasColourOf(4), 0xFF00F0FFu);
}

TEST(ToolbarTables, EachToolShowsItsGroups)
{
    // Compares the whole mask, so a group too many fails just as a missing one does.
    for (int id = 31; id <= 36; ++id) EXPECT_EQ(AttrGroupsFor(id), kGroupDots | kGroupColour | kGroupPalette) << id;
    EXPECT_EQ(AttrGroupsFor(37), kGroupDots | kGroupMosaic);
    EXPECT_EQ(AttrGroupsFor(38), kGroupFont | kGroupColour | kGroupPalette);
    EXPECT_EQ(AttrGroupsFor(30), kGroupPosition);
    EXPECT_EQ(AttrGroupsFor(kToolButtonFirst - 1), 0);
}

// A tool half added (a kind the engine draws with no button, a button whose kind the engine
// does not know, two buttons under one name or id) shows here rather than as a missing button.
TEST(ToolTable, EveryDrawingKindHasOneButtonAndEveryButtonAKind)
{
    std::set<std::wstring> names;
    std::set<int> ids;
    for (size_t i = 0; i < ToolRowCount(); ++i) {
        const ToolRow& row = ToolRows()[i];
        // insert reports false in second when the value is already in the set, which catches a
        // duplicate at its second row.
        EXPECT_TRUE(names.insert(row.button).second) << "two buttons named " << row.button;
        EXPECT_TRUE(ids.insert(row.ButtonId()).second) << "two buttons with id " << row.ButtonId();
        // Compares addresses: the lookup must return the table's own row, not merely one with
        // equal contents.
        EXPECT_EQ(ToolOfButton(row.ButtonId()), &row);
        EXPECT_EQ(KindOfButton(row.ButtonId()), row.kind);
        // The position bar and the text boxes are no annotation records; every other tool is.
        if (row.kind != kKindNone && !row.textBox) EXPECT_NE(FindKind(row.kind), nullptr) << row.button;
        EXPECT_NE(row.groups, 0) << row.button;
    }
    // The reverse direction, from the engine's kinds to the buttons. Numbers without a kind are
    // skipped, so gaps in the numbering are allowed; 64 is as far as this check looks.
    for (int kind = kKindNone; kind <= 64; ++kind)
        if (FindKind(kind)) EXPECT_NE(ToolOfKind(kind), nullptr) << "kind " << kind << " has no button";
    // Ids that belong to no button must give the none values, so callers can pass whatever id they
    // get.
    EXPECT_EQ(KindOfButton(-1), ToolState::kToolNone);
    EXPECT_EQ(ToolOfButton(kToolButtonFirst - 1), nullptr);
}

// The row depends on size and scale together: 72 is row 4 at 1.5, row 2 at 2.0 and no row at 1.0,
// where the answer is -1. Sizes are not rounded to the nearest row, since 13 finds none, yet one
// row may serve two sizes, as 14 and 18 do.
TEST(ToolbarTables, TextSizesMapToFontRowsAtEachScale)
{
    struct Case {
        int size;
        float scale;
        int row;
    } cases[] = {{12, 1.0f, 0}, {18, 1.0f, 1}, {24, 1.0f, 2}, {30, 1.0f, 3},  {36, 1.0f, 4}, {14, 1.0f, 1},
                 {48, 1.5f, 2}, {72, 1.5f, 4}, {72, 2.0f, 2}, {72, 1.0f, -1}, {13, 1.0f, -1}};
    for (const Case& c : cases) EXPECT_EQ(FontRowForTextSize(c.size, c.scale), c.row) << c.size << " at " << c.scale;
}

}  // namespace
