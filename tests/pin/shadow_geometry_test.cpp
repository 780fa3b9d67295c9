// The drop shadow's pieces and tiling without windows: the flips and turns that derive the
// pieces, cutting, the pieces of a strip image, and where each piece is drawn around a
// rectangle.
#include "shadow_geometry.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace shadow_geometry;

namespace {

PixelImage Numbered(int width, int height)
{
    PixelImage p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.pixels.push_back((uint32_t)(x + 1000 * y));
    return p;
}

// ---- flips, turns and cuts ---------------------------------------------------------------------

TEST(ShadowPixels, FlipTransposeAndTurnMovePixelsAsDrawn)
{
    // 3 x 2:  0    1    2
    //       1000 1001 1002
    const PixelImage p = Numbered(3, 2);
    const PixelImage flipped = FlipVertical(p);
    EXPECT_EQ(flipped.pixels, (std::vector<uint32_t>{1000, 1001, 1002, 0, 1, 2}));
    const PixelImage transposed = Transpose(p);
    ASSERT_EQ(transposed.width, 2);
    ASSERT_EQ(transposed.height, 3);
    EXPECT_EQ(transposed.pixels, (std::vector<uint32_t>{0, 1000, 1, 1001, 2, 1002}));
    const PixelImage turned = RotateClockwise(p);
    ASSERT_EQ(turned.width, 2);
    ASSERT_EQ(turned.height, 3);
    EXPECT_EQ(turned.pixels, (std::vector<uint32_t>{1000, 0, 1001, 1, 1002, 2}));
}

TEST(ShadowPixels, CutsOnlyInsideTheImage)
{
    const PixelImage p = Numbered(113, 13);
    const PixelImage corner = Crop(p, 0, 0, 9, 9);
    ASSERT_EQ(corner.width, 9);
    EXPECT_EQ(corner.At(8, 8), 8008u);
    EXPECT_EQ(Crop(p, 13, 0, 113, 13).At(0, 12), 12013u);
    struct {
        int l, t, r, b;
    } outside[] = {{-1, 0, 9, 9}, {0, -1, 9, 9}, {105, 0, 114, 13}, {0, 5, 9, 14}};
    for (const auto& o : outside) EXPECT_TRUE(Crop(p, o.l, o.t, o.r, o.b).Empty()) << o.l << "," << o.t;
}

TEST(ShadowPixels, PiecesTurnTheOuterSideOutwards)
{
    // The strip: a 9 x 9 corner at (0, 0), a 100 x 13 edge at (13, 0) whose top row is the
    // shadow's outer side.
    const auto pieces = BuildPieces(Numbered(113, 13), POINT{0, 0}, SIZE{9, 9}, POINT{13, 0}, SIZE{100, 13});
    const PixelImage& top = pieces[TopEdge];
    ASSERT_EQ(top.width, 100);
    ASSERT_EQ(top.height, 13);
    EXPECT_EQ(top.At(0, 0), 13u);                  // outer row at the top
    EXPECT_EQ(pieces[BottomEdge].At(0, 12), 13u);  // outer row at the bottom
    const PixelImage& left = pieces[LeftEdge];
    ASSERT_EQ(left.width, 13);
    ASSERT_EQ(left.height, 100);
    EXPECT_EQ(left.At(0, 0), 13u);  // outer column on the left
    EXPECT_EQ(left.At(0, 99), 112u);
    EXPECT_EQ(left.At(12, 0), 12013u);
    const PixelImage& right = pieces[RightEdge];
    ASSERT_EQ(right.width, 13);
    EXPECT_EQ(right.At(12, 0), 13u);  // outer column on the right
    EXPECT_EQ(right.At(0, 0), 12013u);
    // The corner's inner pixel (its bottom-right in the strip) points inwards in each corner.
    const uint32_t inner = 8008u;
    EXPECT_EQ(pieces[TopLeft].At(8, 8), inner);
    EXPECT_EQ(pieces[TopRight].At(0, 8), inner);
    EXPECT_EQ(pieces[BottomLeft].At(8, 0), inner);
    EXPECT_EQ(pieces[BottomRight].At(0, 0), inner);
    // A corner outside the strip gives no corners; the edges are still there.
    const auto bad = BuildPieces(Numbered(113, 13), POINT{110, 0}, SIZE{9, 9}, POINT{13, 0}, SIZE{100, 13});
    EXPECT_TRUE(bad[TopLeft].Empty());
    EXPECT_TRUE(bad[BottomRight].Empty());
    EXPECT_FALSE(bad[LeftEdge].Empty());
}

// ---- where the pieces go -----------------------------------------------------------------------

std::vector<PieceDraw> Of(const std::vector<PieceDraw>& all, Piece piece)
{
    std::vector<PieceDraw> out;
    for (const PieceDraw& d : all)
        if (d.piece == piece) out.push_back(d);
    return out;
}

TEST(ShadowPlan, CornersAtTheirSizeAndEdgesTiledWithTheLastCopyCut)
{
    // A control 200 wide: the top edge spans 200 - 18 + 1 = 183 pixels, one whole copy and
    // 83 pixels cut from the piece's left.
    const RECT control{1, 1, 201, 101};
    const auto plan = PlanShadow(control, SIZE{9, 9}, 13, SIZE{100, 13}, SIZE{13, 100});
    const auto top = Of(plan, TopEdge);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].dest, (RECT{10, 1, 110, 14}));
    EXPECT_EQ(top[0].source, (RECT{0, 0, 100, 13}));
    EXPECT_EQ(top[1].dest, (RECT{110, 1, 193, 14}));
    EXPECT_EQ(top[1].source, (RECT{0, 0, 83, 13}));
    const auto bottom = Of(plan, BottomEdge);
    ASSERT_EQ(bottom.size(), 2u);
    EXPECT_EQ(bottom[0].dest, (RECT{10, 88, 110, 101}));
    // The sides are 82 high, shorter than one piece: only the cut part, across the side.
    const auto left = Of(plan, LeftEdge);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].dest, (RECT{1, 10, 14, 92}));
    EXPECT_EQ(left[0].source, (RECT{0, 0, 13, 82}));
    const auto right = Of(plan, RightEdge);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0].dest, (RECT{188, 10, 201, 92}));
    const struct {
        Piece piece;
        RECT dest;
    } corners[] = {{TopLeft, {1, 1, 10, 10}},
                   {TopRight, {192, 1, 201, 10}},
                   {BottomLeft, {1, 92, 10, 101}},
                   {BottomRight, {192, 92, 201, 101}}};
    for (const auto& c : corners) {
        const auto d = Of(plan, c.piece);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].dest, c.dest) << c.piece;
        EXPECT_EQ(d[0].source, (RECT{0, 0, 9, 9})) << c.piece;
    }
}

TEST(ShadowPlan, LongSidesRepeatThePieceAndTinyWindowsKeepTheirCorners)
{
    // 1000 pixels of side: piece after piece, the last one cut.
    const auto tall = Of(PlanShadow(RECT{1, 1, 101, 1021}, SIZE{9, 9}, 13, SIZE{100, 13}, SIZE{13, 100}), RightEdge);
    ASSERT_EQ(tall.size(), 11u);  // 1002 = 10 x 100 + 2
    for (int i = 0; i < 10; ++i) EXPECT_EQ(tall[i].dest, (RECT{88, 10 + 100 * i, 101, 110 + 100 * i}));
    EXPECT_EQ(tall[10].dest, (RECT{88, 1010, 101, 1012}));
    EXPECT_EQ(tall[10].source, (RECT{0, 0, 13, 2}));
    // Too narrow for a top or bottom edge (R - cw + 1 <= L + cw), too low for the sides.
    const auto tiny = PlanShadow(RECT{1, 1, 18, 18}, SIZE{9, 9}, 13, SIZE{100, 13}, SIZE{13, 100});
    EXPECT_EQ(tiny.size(), 4u);
    for (const PieceDraw& d : tiny) EXPECT_LT(d.piece, TopEdge);
}

TEST(ShadowAttributes, PairsAsTheLayoutWritesThem)
{
    const struct {
        const wchar_t* value;
        SIZE expected;
    } cases[] = {{L"9,9", {9, 9}},   {L"9", {9, 9}},   {L"100,13", {100, 13}}, {L" 13, 0", {13, 0}},
                 {L"1,2,3", {0, 0}}, {L"x,5", {0, 5}}, {L"", {0, 0}}};
    for (const auto& c : cases) {
        const SIZE s = ParsePair(c.value);
        EXPECT_EQ(s.cx, c.expected.cx) << "[" << std::string(c.value, c.value + wcslen(c.value)) << "]";
        EXPECT_EQ(s.cy, c.expected.cy) << "[" << std::string(c.value, c.value + wcslen(c.value)) << "]";
    }
}

}  // namespace
