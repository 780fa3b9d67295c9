// The engine's arithmetic without drawing: the arrow polygon, the broad brushes' widths, the
// id map's colours, the highlighter's geometric hit, Shift's constraints, and the stroke in
// progress (clamping, repaint areas, what a release adds).
#include "annotate_support.h"
#include "graphic_pred.h"
#include "id_map_encoding.h"
#include "shape_geometry.h"
#include "stroke_in_progress.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(ShapeGeometry, ArrowPolygonTapersFromTheBarbsToTheTail)
{
    // Head to the right of the tail: the barbs point back up-left and down-left, 30 degrees
    // off the shaft, the inner points at 15 degrees. Coordinates are truncated, and pi is
    // taken as 3.1415926, so a barb 20 * sin 30 degrees off the shaft lands at 9, not 10.
    const auto p = ArrowPolygon(POINT{0, 0}, POINT{100, 0}, 1);
    const POINT expected[6] = {{0, 0}, {82, -4}, {82, -9}, {100, 0}, {82, 9}, {82, 4}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p[static_cast<size_t>(i)], expected[i]) << "vertex " << i;

    // The head's size: 28 for size 3; 40 for 5 and for the id map's widths 4 and 6.
    EXPECT_EQ(ArrowPolygon(POINT{0, 0}, POINT{0, 100}, 3)[2], (POINT{13, 75}));
    EXPECT_EQ(ArrowPolygon(POINT{0, 0}, POINT{0, 100}, 5)[2], (POINT{19, 65}));
    EXPECT_EQ(ArrowPolygon(POINT{0, 0}, POINT{0, 100}, 4)[2], (POINT{19, 65}));
}

struct WidthCase {
    int size;
    float scale;
    int highlighter;
    int mosaic;
};

class BroadBrushWidth : public testing::TestWithParam<WidthCase> {};

TEST_P(BroadBrushWidth, ScaledTruncatedAndEvenForTheHighlighter)
{
    const WidthCase& c = GetParam();
    EXPECT_EQ(HighlighterPenWidth(c.size, c.scale), c.highlighter) << "size " << c.size << " scale " << c.scale;
    EXPECT_EQ(MosaicStrokeWidth(c.size, c.scale), c.mosaic) << "size " << c.size << " scale " << c.scale;
}

INSTANTIATE_TEST_SUITE_P(Sizes, BroadBrushWidth,
                         testing::Values(WidthCase{1, 1.0f, 10, 10}, WidthCase{3, 1.0f, 20, 20},
                                         WidthCase{5, 1.0f, 30, 30}, WidthCase{1, 1.25f, 12, 12},
                                         WidthCase{3, 1.25f, 26, 25}, WidthCase{5, 1.25f, 38, 37},
                                         WidthCase{3, 2.0f, 40, 40}, WidthCase{2, 1.0f, 30, 30}));

TEST(IdMapEncoding, EveryIdUpToTheLimitComesBackFromItsColour)
{
    for (int id = 0; id < static_cast<int>(GraphicCollection::kMaxEntries); ++id) {
        const Colour c = IdMapColour(id, false);
        ASSERT_EQ(AlphaOf(c), 255);
        const IdPixel decoded = DecodeIdPixel(RedOf(c), GreenOf(c), BlueOf(c));
        ASSERT_EQ(decoded.meaning, IdPixel::kAnnotation) << id;
        ASSERT_EQ(decoded.id, id);
    }
    // id 300: blue 300 mod 255, red 8 + 16.
    EXPECT_EQ(IdMapColour(300, false), MakeColour(24, 200, 45, 255));
}

TEST(IdMapEncoding, HighlightersAndStrangersAreToldApart)
{
    for (int id : {0, 254, 255, 3800}) {
        const Colour c = IdMapColour(id, true);
        EXPECT_EQ(DecodeIdPixel(RedOf(c), GreenOf(c), BlueOf(c)).meaning, IdPixel::kHighlighters) << id;
    }
    EXPECT_EQ(DecodeIdPixel(0, 0, 0).meaning, IdPixel::kNothing);    // blank
    EXPECT_EQ(DecodeIdPixel(8, 100, 7).meaning, IdPixel::kNothing);  // a smoothed edge
    EXPECT_EQ(DecodeIdPixel(9, 0, 3).meaning, IdPixel::kNothing);    // no green tag
    // Widths in the id map: a little wider than the pen, so thin strokes are easy to pick.
    EXPECT_EQ(IdMapStrokeWidth(1), 4.0f);
    EXPECT_EQ(IdMapStrokeWidth(3), 4.0f);
    EXPECT_EQ(IdMapStrokeWidth(5), 6.0f);
    EXPECT_EQ(IdMapStrokeWidth(7), 9.0f);
}

struct PredCase {
    const char* what;
    POINT a, b;
    int size;
    POINT p;
    bool hit;
};

class HighlighterHit : public testing::TestWithParam<PredCase> {};

TEST_P(HighlighterHit, WithinTheToleranceOfTheSegmentOnly)
{
    const PredCase& c = GetParam();
    GraphicMetaData h = Stroke(kKindHighlighter, c.a, c.b);
    h.size = c.size;
    EXPECT_EQ(HighlightPred(c.p)(h), c.hit) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HighlighterHit,
    testing::Values(PredCase{"on the centre line", {100, 100}, {200, 100}, 3, {150, 100}, true},
                    PredCase{"size 3 at 10 pixels", {100, 100}, {200, 100}, 3, {150, 110}, true},
                    PredCase{"size 3 at 11 pixels", {100, 100}, {200, 100}, 3, {150, 111}, false},
                    PredCase{"size 1 at 5 pixels", {100, 100}, {200, 100}, 1, {150, 95}, true},
                    PredCase{"size 1 at 6 pixels", {100, 100}, {200, 100}, 1, {150, 94}, false},
                    PredCase{"size 5 at 20 pixels", {100, 100}, {200, 100}, 5, {150, 120}, true},
                    PredCase{"size 5 at 21 pixels", {100, 100}, {200, 100}, 5, {150, 121}, false},
                    PredCase{"just beyond the first end", {100, 100}, {200, 100}, 3, {95, 100}, true},
                    PredCase{"on the extension beyond the first end", {100, 100}, {200, 100}, 3, {89, 100}, false},
                    PredCase{"just beyond the second end", {100, 100}, {200, 100}, 3, {205, 100}, true},
                    PredCase{"on the extension beyond the second end", {100, 100}, {200, 100}, 3, {211, 100}, false},
                    PredCase{"beside the first end, off the line", {100, 100}, {200, 100}, 3, {96, 97}, true},
                    PredCase{"on an end point", {100, 100}, {200, 100}, 3, {200, 100}, true},
                    PredCase{"vertical, within the tolerance of x", {100, 100}, {100, 200}, 3, {110, 150}, true},
                    PredCase{"vertical, beyond the tolerance of x", {100, 100}, {100, 200}, 3, {111, 150}, false},
                    PredCase{"vertical, beyond the lower end", {100, 100}, {100, 200}, 3, {100, 211}, false},
                    PredCase{"diagonal, near", {0, 0}, {100, 100}, 1, {50, 55}, true},
                    PredCase{"diagonal, far", {0, 0}, {100, 100}, 1, {50, 58}, false},
                    PredCase{"no length", {100, 100}, {100, 100}, 3, {100, 100}, false}));

TEST(HighlighterHit, TheOriginMovesAPointOfTheLayerOntoTheCanvas)
{
    GraphicMetaData h = Stroke(kKindHighlighter, POINT{500, 300}, POINT{600, 300});
    h.size = 1;
    EXPECT_TRUE(HighlightPred(POINT{50, 0}, POINT{500, 300})(h));
    EXPECT_FALSE(HighlightPred(POINT{50, 0})(h));
}

struct ConstraintCase {
    const char* what;
    POINT (*constrain)(POINT, POINT);
    POINT press, p, expected;
};

class ShiftConstraint : public testing::TestWithParam<ConstraintCase> {};

TEST_P(ShiftConstraint, StaysWithinThePointersBox)
{
    const ConstraintCase& c = GetParam();
    EXPECT_EQ(c.constrain(c.press, c.p), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftConstraint,
    testing::Values(ConstraintCase{"square, wide drag", ConstrainToSquare, {10, 10}, {50, 30}, {30, 30}},
                    ConstraintCase{"square, up and left", ConstrainToSquare, {100, 100}, {90, 20}, {90, 90}},
                    ConstraintCase{"square, down and left", ConstrainToSquare, {10, 10}, {0, 50}, {0, 20}},
                    ConstraintCase{"45, nearly horizontal", ConstrainTo45Degrees, {0, 0}, {100, 10}, {100, 0}},
                    ConstraintCase{"45, nearly vertical", ConstrainTo45Degrees, {0, 0}, {-10, 100}, {0, 100}},
                    ConstraintCase{"45, nearly diagonal", ConstrainTo45Degrees, {0, 0}, {100, 90}, {90, 90}},
                    ConstraintCase{"45, diagonal up and left", ConstrainTo45Degrees, {0, 0}, {-100, -80}, {-80, -80}},
                    ConstraintCase{"45, below 22.5 degrees", ConstrainTo45Degrees, {0, 0}, {100, -41}, {100, 0}},
                    ConstraintCase{"45, above 22.5 degrees", ConstrainTo45Degrees, {0, 0}, {100, -42}, {42, -42}}));

const RECT kCanvas{0, 0, 1920, 1080};
const RECT kSelection{50, 50, 800, 600};

struct AreaCase {
    const char* what;
    int tool;
    int penSize;
    POINT press, to;
    RECT area;
};

class StrokeArea : public testing::TestWithParam<AreaCase> {};

TEST_P(StrokeArea, CoversTheStrokeWithItsMargin)
{
    const AreaCase& c = GetParam();
    StrokeInProgress s;
    s.Press(c.press, c.tool, c.penSize, kSelection, kCanvas);
    EXPECT_EQ(s.Move(c.to, false), c.area) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Tools, StrokeArea,
    testing::Values(
        // Rectangle, ellipse, line: pen size + 2, and 5 more.
        AreaCase{"rectangle", kKindRectangle, 3, {100, 100}, {200, 150}, {90, 90, 210, 160}},
        AreaCase{"ellipse drawn up and left", kKindEllipse, 1, {200, 150}, {100, 100}, {92, 92, 208, 158}},
        AreaCase{"line", kKindLine, 5, {100, 100}, {200, 150}, {88, 88, 212, 162}},
        // Arrow, highlighter (and mosaic): 12, 22, 32 by pen size, and 5 more.
        AreaCase{"arrow", kKindArrow, 1, {100, 100}, {200, 150}, {83, 83, 217, 167}},
        AreaCase{"highlighter", kKindHighlighter, 3, {100, 100}, {200, 150}, {73, 73, 227, 177}},
        AreaCase{"highlighter, big", kKindHighlighter, 5, {100, 100}, {200, 150}, {63, 63, 237, 187}},
        // Point lists repaint their new segment, grown by how far the kind reaches beyond its
        // points (a pen's mitred joins, half a mosaic brush), and 5 more.
        AreaCase{"pen", kKindPen, 1, {100, 100}, {200, 150}, {72, 72, 228, 178}},
        AreaCase{"mosaic", kKindMosaic, 5, {100, 100}, {200, 150}, {78, 78, 222, 172}},
        // The pointer stops at the selection's edge.
        AreaCase{"pointer beyond the selection", kKindHighlighter, 5, {60, 60}, {-40, 900}, {13, 23, 97, 637}},
        // No drawing tool: nothing tracked, nothing repainted.
        AreaCase{"no tool", kKindNone, 1, {100, 100}, {200, 150}, {0, 0, 0, 0}},
        AreaCase{"text", kKindText, 1, {100, 100}, {200, 150}, {0, 0, 0, 0}}));

TEST(StrokeInProgress, TheAreaGrowsWithTheStrokeAndNeverShrinks)
{
    StrokeInProgress s;
    s.Press(POINT{100, 100}, kKindRectangle, 1, kSelection, kCanvas);
    const RECT first = s.Move(POINT{300, 200}, false);
    const RECT second = s.Move(POINT{150, 120}, false);
    EXPECT_EQ(second, first);  // the bigger frame must be painted over as well
    EXPECT_EQ(s.StrokeArea(), first);
}

TEST(StrokeInProgress, TheAreaStopsAtTheCanvasEdge)
{
    StrokeInProgress s;
    s.Press(POINT{20, 20}, kKindHighlighter, 5, RECT{10, 10, 1920, 1080}, kCanvas);
    EXPECT_EQ(s.Move(POINT{1950, 30}, false), (RECT{0, 0, 1920, 67}));
}

TEST(StrokeInProgress, PointsAreClampedIntoTheSelection)
{
    StrokeInProgress s;
    s.Press(POINT{100, 100}, kKindLine, 1, kSelection, kCanvas);
    s.Move(POINT{900, 10}, false);
    EXPECT_EQ(s.CurrentPoint(), (POINT{800, 50}));

    StrokeInProgress pen;
    pen.Press(POINT{100, 100}, kKindPen, 1, kSelection, kCanvas);
    pen.Move(POINT{-5, 700}, false);
    ASSERT_EQ(pen.Points().size(), 2u);
    EXPECT_EQ(pen.Points()[0], (POINT{100, 100}));  // the press point begins the stroke
    EXPECT_EQ(pen.Points()[1], (POINT{50, 600}));
}

TEST(StrokeInProgress, ReleaseGivesTheStrokeOnlyWhenItAddsSomething)
{
    // A two-point stroke ending where it began adds nothing.
    StrokeInProgress s;
    s.Press(POINT{100, 100}, kKindArrow, 3, kSelection, kCanvas);
    s.Move(POINT{200, 200}, false);
    EXPECT_FALSE(s.Release(POINT{100, 100}, false));
    EXPECT_FALSE(s.Drawing());

    // Released elsewhere: tail at the press point, head at the release point.
    s.Press(POINT{100, 100}, kKindArrow, 3, kSelection, kCanvas);
    const auto arrow = s.Release(POINT{300, 120}, false);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->kind, static_cast<uint32_t>(kKindArrow));
    EXPECT_EQ(arrow->first, (POINT{100, 100}));
    EXPECT_EQ(arrow->second, (POINT{300, 120}));

    // A pen that never left its press point adds nothing; one that came back to it does.
    StrokeInProgress pen;
    pen.Press(POINT{100, 100}, kKindPen, 1, kSelection, kCanvas);
    EXPECT_FALSE(pen.Release(POINT{100, 100}, false));
    pen.Press(POINT{100, 100}, kKindPen, 1, kSelection, kCanvas);
    pen.Move(POINT{140, 100}, false);
    pen.Move(POINT{140, 140}, false);
    const auto loop = pen.Release(POINT{100, 100}, false);
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->points.size(), 4u);

    // No drawing tool: nothing.
    StrokeInProgress none;
    none.Press(POINT{100, 100}, kKindNone, 1, kSelection, kCanvas);
    EXPECT_TRUE(none.Drawing());
    EXPECT_FALSE(none.Release(POINT{200, 200}, false));
}

TEST(StrokeInProgress, ShiftSquaresRectanglesAndTurnsLinesIn45DegreeSteps)
{
    StrokeInProgress rect;
    rect.Press(POINT{100, 100}, kKindRectangle, 1, kSelection, kCanvas);
    rect.Move(POINT{180, 140}, true);
    EXPECT_EQ(rect.CurrentPoint(), (POINT{140, 140}));
    const auto square = rect.Release(POINT{190, 130}, true);
    ASSERT_TRUE(square);
    EXPECT_EQ(square->second, (POINT{130, 130}));

    StrokeInProgress line;
    line.Press(POINT{100, 100}, kKindHighlighter, 1, kSelection, kCanvas);
    const auto flat = line.Release(POINT{300, 130}, true);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->second, (POINT{300, 100}));

    // Without Shift the release point is the end; pens ignore Shift.
    line.Press(POINT{100, 100}, kKindLine, 1, kSelection, kCanvas);
    EXPECT_EQ(line.Release(POINT{300, 130}, false)->second, (POINT{300, 130}));
    StrokeInProgress pen;
    pen.Press(POINT{100, 100}, kKindPen, 1, kSelection, kCanvas);
    EXPECT_EQ(pen.Release(POINT{300, 130}, true)->points.back(), (POINT{300, 130}));

    // A square with no side (a purely horizontal drag) adds nothing.
    rect.Press(POINT{100, 100}, kKindRectangle, 1, kSelection, kCanvas);
    EXPECT_FALSE(rect.Release(POINT{200, 100}, true));
}

}  // namespace
