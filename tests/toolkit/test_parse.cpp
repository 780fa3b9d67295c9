// Attribute values, the relative position notation, layout arithmetic and nine-grid geometry.
#include <gtest/gtest.h>
#include <shlwapi.h>
#include "souistd.h"

using namespace SOUI;

// StrToIntW itself supplies the expected values, so the table lists inputs only and no result is
// written down. ParseInt has to agree with it on signs, blanks, trailing text and an empty string
// alike.
TEST(Parse, IntegersFollowTheStrToIntRule)
{
    const wchar_t* cases[] = {L"12", L"-7",  L"+3", L"0",          L"abc", L"",    L"12abc",
                              L" 5", L"--1", L"-0", L"2147483647", L"7.9", L"1,2", L"@105"};
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(StrToIntW(cases[i]), ParseInt(cases[i])) << "case " << i;
    // Hex is read only when the second argument asks for it: 0x25 is then 37. Without it, reading
    // stops at the x and the leading 0 is the whole result.
    EXPECT_EQ(0x25, ParseInt(L"0x25", true));
    EXPECT_EQ(0, ParseInt(L"0x25", false));
}

TEST(Parse, Booleans)
{
    // A number counts as true when it is not zero, so "2" is true. Of the words, "true" is
    // accepted, while "yes" and an empty string read as false rather than as an error.
    struct {
        const wchar_t* s;
        bool v;
    } cases[] = {{L"1", true},      {L"0", false},   {L"true", true}, {L"FALSE", false},
                 {L"False", false}, {L"yes", false}, {L"2", true},    {L"", false}};
    for (auto& c : cases) EXPECT_EQ(c.v, ParseBool(c.s)) << c.s[0];
}

TEST(Parse, Colours)
{
    struct {
        const wchar_t* s;
        bool ok;
        COLORREF32 v;
    } cases[] = {{L"#FF0000", true, RGBA(255, 0, 0, 255)},
                 {L"#00ff0080", true, RGBA(0, 255, 0, 128)},
                 {L"#385e8b", true, RGBA(0x38, 0x5e, 0x8b, 255)},
                 {L"rgb(1,2,3)", true, RGBA(1, 2, 3, 255)},
                 {L"RGB(100,100,100)", true, RGBA(100, 100, 100, 255)},
                 {L"rgba(22,22,22,180)", true, RGBA(22, 22, 22, 180)},
                 {L"rgba(10, 10, 10, 0)", true, RGBA(10, 10, 10, 0)},
                 {L"rgb(300,-4,0)", true, RGBA(255, 0, 0, 255)},
                 {L"#12", false, 0},
                 {L"rgb(1,2)", false, 0},
                 {L"blue", false, 0},
                 {L"#GG0000", false, 0},
                 {L"rgba(1,2,3)", false, 0},
                 {L"", false, 0}};
    for (auto& c : cases) {
        COLORREF32 v = 0;
        EXPECT_EQ(c.ok, ParseColor(c.s, v)) << "case " << (&c - cases);
        if (c.ok) {
            EXPECT_EQ(c.v, v) << "case " << (&c - cases);
        }
    }
}

TEST(Parse, RectanglesSizesAndFonts)
{
    // The order is left, top, right, bottom. A single number goes to all four sides, but two
    // numbers fill only left and top and leave the others at 0; they are not repeated for the
    // opposite sides.
    EXPECT_EQ(CRect(4, 2, 4, 2), ParseRect4(L"4,2,4,2"));
    EXPECT_EQ(CRect(3, 3, 3, 3), ParseRect4(L"3"));
    EXPECT_EQ(CRect(1, 2, 0, 0), ParseRect4(L"1,2"));
    EXPECT_EQ(CSize(45, 20), ParseSize2(L"45,20"));
    // A size of -1 means wrap to content and the word "full" means match the parent, so neither
    // can be taken as a pixel count.
    EXPECT_EQ(CSize(1, SIZE_WRAP_CONTENT), ParseSize2(L"1,-1"));
    EXPECT_EQ(CSize(SIZE_MATCH_PARENT, 5), ParseSize2(L"full,5"));

    FontDesc f = ParseFontDesc(L"face:微软雅黑,size:11");
    EXPECT_EQ(L"微软雅黑", f.face);
    EXPECT_EQ(11, f.size);
    FontDesc g = ParseFontDesc(L"weight:5,size:20");
    // Weight is written in hundreds: 5 becomes 500.
    EXPECT_EQ(500, g.weight);
    EXPECT_EQ(20, g.size);
    EXPECT_TRUE(g.face.empty());
    // Merging overrides only what the other description sets. The second one names no face, so the
    // first face stays, while size 20 replaces 11.
    FontDesc merged = f;
    merged.MergeFrom(g);
    EXPECT_EQ(L"微软雅黑", merged.face);
    EXPECT_EQ(20, merged.size);
}

// A prefix picks the anchor and the number is the distance from it. The minus sign is itself a
// prefix: "-57" is stored as 57 from the far edge, and "-0" must stay distinct from "0", which
// integer parsing alone would lose. After "|" the sign belongs to the number, so "|-5" keeps -5.
TEST(Parse, PositionNotation)
{
    struct Case {
        const wchar_t* s;
        int count;
        SPosItem items[4];
    };
    Case cases[] = {
        {L"0,0,-0,-0", 4, {{POS_START, 0}, {POS_START, 0}, {POS_END, 0}, {POS_END, 0}}},
        {L"[5,0,@105,@32", 4, {{POS_PREV_END, 5}, {POS_START, 0}, {POS_SIZE, 105}, {POS_SIZE, 32}}},
        {L"22,-57,@110,@35", 4, {{POS_START, 22}, {POS_END, 57}, {POS_SIZE, 110}, {POS_SIZE, 35}}},
        {L"|0,|-5", 2, {{POS_CENTER, 0}, {POS_CENTER, -5}}},
        {L"{2, 7 ,@4,@5", 4, {{POS_PREV_START, 2}, {POS_START, 7}, {POS_SIZE, 4}, {POS_SIZE, 5}}},
        {L"15,15", 2, {{POS_START, 15}, {POS_START, 15}}},
        {L"x,y", 2, {{POS_START, 0}, {POS_START, 0}}},  // unparsable numbers read as 0
    };
    for (auto& c : cases) {
        SPosDesc d;
        // Both checks are fatal because the item loop below reads entries that a failed parse
        // would not have filled.
        ASSERT_TRUE(ParsePos(c.s, d)) << "case " << (&c - cases);
        ASSERT_EQ(c.count, d.count);
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(c.items[i], d.item[i]) << "case " << (&c - cases) << " item " << i;
    }
    SPosDesc d;
    // Only two or four items make a position. A refused string reports a count of 0, and an empty
    // item is refused although an unparsable one, as in "x,y", reads as 0.
    EXPECT_FALSE(ParsePos(L"1,2,3", d));
    EXPECT_EQ(0, d.count);
    EXPECT_FALSE(ParsePos(L"", d));
    EXPECT_FALSE(ParsePos(L"1,,3,4", d));
}

TEST(Layout, ResolvesPositionsAgainstParentAndPreviousSibling)
{
    // The parent does not start at 0,0, so an offset that forgets the parent's origin shows up.
    // For "[5,0,@105,@32" the left edge is 50 + 5 = 55 and the right 55 + 105 = 160; for
    // "22,-57,@110,@35" the top is 120 - 57 = 63.
    const CRect parent(10, 20, 210, 120);
    const CRect prev(10, 20, 50, 40);
    struct {
        const wchar_t* pos;
        // Two-item positions take their size from these. "|0,|0" with 40 x 20 is centred on
        // 110,70, giving 90,60; "-10,-10" with 30 x 20 puts the far corner at 200,110. With four
        // items "|" only places an edge: "|-10" and "|10" give 100 and 120.
        int w, h;
        CRect expect;
    } cases[] = {
        {L"0,0,-0,-0", 0, 0, CRect(10, 20, 210, 120)},
        {L"[5,0,@105,@32", 0, 0, CRect(55, 20, 160, 52)},
        {L"22,-57,@110,@35", 0, 0, CRect(32, 63, 142, 98)},
        {L"7,7,-6,-8", 0, 0, CRect(17, 27, 204, 112)},
        {L"|0,|0", 40, 20, CRect(90, 60, 130, 80)},  // centred
        {L"|-10,5,|10,-5", 0, 0, CRect(100, 25, 120, 115)},
        {L"-10,-10", 30, 20, CRect(170, 90, 200, 110)},  // far edges 10 from the parent's
        {L"15,15", 105, 20, CRect(25, 35, 130, 55)},
        {L"{2,[3,@4,@5", 0, 0, CRect(12, 43, 16, 48)},
        {L"100,0,50,10", 0, 0, CRect(110, 20, 110, 30)},  // inverted edges collapse, never turn inside out
    };
    for (auto& c : cases) {
        LayoutItem it;
        ASSERT_TRUE(ParsePos(c.pos, it.pos));
        it.widthSpec = c.w;
        it.heightSpec = c.h;
        EXPECT_EQ(c.expect, ResolvePos(it, parent, prev)) << "pos " << (&c - cases);
    }
}

static LayoutItem Fixed(int w, int h)
{
    LayoutItem it;
    it.widthSpec = w;
    it.heightSpec = h;
    return it;
}

// The interval goes between children only: the lefts are 0, 30 + 2 = 32 and 33 + 2 = 35, and the
// measured width is 61 + 2 * 2 = 65. Gravity centres each child across the box, so a height of 30
// in 40 starts at 5.
TEST(Layout, HorizontalBoxWithIntervalAndGravity)
{
    LayoutParams lp;
    lp.kind = LAYOUT_HBOX;
    lp.interval = 2;
    lp.gravity = GRAVITY_CENTER;
    std::vector<LayoutItem> items = {Fixed(30, 30), Fixed(1, 20), Fixed(30, 10)};
    ArrangeChildren(lp, CRect(0, 0, 200, 40), items);
    EXPECT_EQ(CRect(0, 5, 30, 35), items[0].result);
    EXPECT_EQ(CRect(32, 10, 33, 30), items[1].result);
    EXPECT_EQ(CRect(35, 15, 65, 25), items[2].result);
    EXPECT_EQ(CSize(65, 30), MeasureChildren(lp, items));
}

// The child that matches the parent's height gets what the others leave: 100 - 10 = 90 rows while
// the last child takes no space, and 80 once it does.
TEST(Layout, VerticalBoxFillsAndSkipsUndisplayedChildren)
{
    LayoutParams lp;
    lp.kind = LAYOUT_VBOX;
    std::vector<LayoutItem> items = {Fixed(SIZE_MATCH_PARENT, 10), Fixed(20, SIZE_MATCH_PARENT), Fixed(20, 10)};
    items[2].takesSpace = false;  // hidden with display 0
    ArrangeChildren(lp, CRect(0, 0, 50, 100), items);
    EXPECT_EQ(CRect(0, 0, 50, 10), items[0].result);
    EXPECT_EQ(CRect(0, 10, 20, 100), items[1].result);
    EXPECT_TRUE(items[2].result.IsRectEmpty());
    // A hidden child that keeps its place (display 1) still takes the space.
    items[2].takesSpace = true;
    ArrangeChildren(lp, CRect(0, 0, 50, 100), items);
    EXPECT_EQ(CRect(0, 10, 20, 90), items[1].result);
    EXPECT_EQ(CRect(0, 90, 20, 100), items[2].result);
}

TEST(Layout, GridOfEighteenSwatches)
{
    LayoutParams lp;
    lp.kind = LAYOUT_GRID;
    lp.columns = 9;
    lp.rows = 2;
    lp.xInterval = 2;
    lp.yInterval = 0;
    lp.gravity = GRAVITY_CENTER;
    // Children fill the grid row by row, so item 9 opens the second row. Item 8 starts at 8 * (11
    // + 2) = 104 and ends at 115; the 5 pixels left by the division stay unused, and measuring
    // also gives 115.
    std::vector<LayoutItem> items(18, Fixed(11, 11));
    ArrangeChildren(lp, CRect(0, 0, 120, 22), items);
    // Cells of (120 - 16) / 9 = 11 pixels, 2 apart; second row starts at 11.
    EXPECT_EQ(CRect(0, 0, 11, 11), items[0].result);
    EXPECT_EQ(CRect(13, 0, 24, 11), items[1].result);
    EXPECT_EQ(CRect(104, 0, 115, 11), items[8].result);
    EXPECT_EQ(CRect(0, 11, 11, 22), items[9].result);
    EXPECT_EQ(CSize(115, 22), MeasureChildren(lp, items));
}

TEST(Layout, FloatingChildrenKeepTheirPlace)
{
    LayoutParams lp;
    lp.kind = LAYOUT_HBOX;
    std::vector<LayoutItem> items = {Fixed(10, 10), Fixed(10, 10), Fixed(10, 10)};
    items[1].floating = true;
    // This rectangle is set beforehand and has to survive the arranging. A floating child takes no
    // slot either, so the third one starts at 10, not 20.
    items[1].result = CRect(100, 100, 110, 110);
    ArrangeChildren(lp, CRect(0, 0, 100, 10), items);
    EXPECT_EQ(CRect(100, 100, 110, 110), items[1].result);
    EXPECT_EQ(CRect(10, 0, 20, 10), items[2].result);
}

// Pieces come row by row: 0 is the top left corner, 4 the centre, 8 the bottom right corner. With
// margins of 2, a 20 x 14 destination leaves a centre of 16 x 10.
TEST(NineGrid, PiecesCoverTheDestination)
{
    auto pieces = NineGridPieces(CSize(6, 6), CRect(2, 2, 2, 2), CRect(10, 10, 30, 24));
    ASSERT_EQ(9u, pieces.size());
    EXPECT_EQ(CRect(0, 0, 2, 2), pieces[0].src);
    EXPECT_EQ(CRect(10, 10, 12, 12), pieces[0].dst);  // corner at natural size
    EXPECT_EQ(CRect(2, 0, 4, 2), pieces[1].src);
    EXPECT_EQ(CRect(12, 10, 28, 12), pieces[1].dst);  // top edge stretched across
    EXPECT_EQ(CRect(2, 2, 4, 4), pieces[4].src);
    EXPECT_EQ(CRect(12, 12, 28, 22), pieces[4].dst);  // centre both ways
    EXPECT_EQ(CRect(28, 22, 30, 24), pieces[8].dst);
    // The areas must add up to 280; a missing strip or one painted twice would change the sum.
    int area = 0;
    for (auto& p : pieces) area += p.dst.Width() * p.dst.Height();
    EXPECT_EQ(20 * 14, area);
}

TEST(NineGrid, SmallDestinationsAndBadMargins)
{
    // Narrower than both margins: the margins shrink, nothing overlaps.
    auto pieces = NineGridPieces(CSize(6, 6), CRect(2, 2, 2, 2), CRect(0, 0, 3, 6));
    // The margins want 2 + 2 = 4 columns where only 3 exist. Left unshrunk, they would cover 4 * 6
    // = 24 pixels instead of 18.
    int area = 0;
    for (auto& p : pieces) area += p.dst.Width() * p.dst.Height();
    EXPECT_EQ(18, area);
    // Margins wider than the source: one stretched piece.
    auto whole = NineGridPieces(CSize(6, 6), CRect(4, 0, 4, 0), CRect(0, 0, 20, 20));
    ASSERT_EQ(1u, whole.size());
    EXPECT_EQ(CRect(0, 0, 6, 6), whole[0].src);
}
