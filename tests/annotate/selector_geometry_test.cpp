// The annotation selector's geometry as tables: the handle layouts of each edit family and
// the hit codes they are drawn in, the frame during a drag of the body, a corner or an edge
// (with and without Shift), the rescaling of a free-hand stroke, what a finished drag writes
// into the annotation, and the handles pulled in around small frames.
#include "annotation_kinds.h"
#include "selector_geometry.h"
#include "selector_picture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

GraphicMetaData Shape(int kind, POINT first, POINT second, int size)
{
    GraphicMetaData a;
    a.kind = static_cast<uint32_t>(kind);
    a.first = first;
    a.second = second;
    a.size = size;
    return a;
}

std::string Describe(POINT p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

TEST(SelectorKinds, EveryDrawnKindIsEditedByItsFamilyAndTheMosaicIsNot)
{
    struct Row {
        int kind;
        const EditFamily* family;
        Colour body;
        float hitWidthForSize3;
    };
    const Row rows[] = {
        {kKindRectangle, &kFourPointEdit, 0xFFC8C8C8u, 4}, {kKindEllipse, &kFourPointEdit, 0xFFC8C8C8u, 4},
        {kKindLine, &kTwoPointEdit, 0xFFC8C8C8u, 4},       {kKindArrow, &kTwoPointEdit, 0xFFC8C8C8u, 4},
        {kKindPen, &kMultiPointEdit, 0xFFC8C8C8u, 3},      {kKindHighlighter, &kTwoPointEdit, 0xF1C8FFC8u, 3},
    };
    for (const Row& r : rows) {
        const KindTraits* t = FindKind(r.kind);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->edit, r.family) << "kind " << r.kind;
        EXPECT_EQ(t->editBody, r.body) << "kind " << r.kind;
        EXPECT_EQ(t->editHitWidth(3), r.hitWidthForSize3) << "kind " << r.kind;
    }
    EXPECT_EQ(FindKind(kKindRectangle)->editHitWidth(5), 6);
    EXPECT_EQ(FindKind(kKindMosaic)->edit, nullptr);
    EXPECT_EQ(FindKind(kKindText), nullptr);
}

TEST(SelectorHitCodes, PackedAsRedKindWhichAndReadBack)
{
    struct Row {
        Colour colour;  // as drawn (alpha, blue, green, red)
        uint32_t packed;
        int part, which;
    };
    const Row rows[] = {
        {kBodyCode, 0xC8C8C8u, kPartBody, kPartBody},
        {kHighlighterBodyCode, 0xC8FFC8u, kPartBody, kPartBody},
        {kEndOutlineCode, 0x64C8C8u, kPartBody, kPartBody},
        {HitCodeColour(kPartCorner, kCornerTopLeft), 0xC9C9C8u, kPartCorner, kCornerTopLeft},
        {HitCodeColour(kPartCorner, kCornerTopRight), 0xCBC9C8u, kPartCorner, kCornerTopRight},
        {HitCodeColour(kPartCorner, kCornerBottomRight), 0xCDC9C8u, kPartCorner, kCornerBottomRight},
        {HitCodeColour(kPartCorner, kCornerBottomLeft), 0xCFC9C8u, kPartCorner, kCornerBottomLeft},
        {HitCodeColour(kPartEdge, kEdgeTop), 0xC9CAC8u, kPartEdge, kEdgeTop},
        {HitCodeColour(kPartEdge, kEdgeRight), 0xCACAC8u, kPartEdge, kEdgeRight},
        {HitCodeColour(kPartEdge, kEdgeBottom), 0xCBCAC8u, kPartEdge, kEdgeBottom},
        {HitCodeColour(kPartEdge, kEdgeLeft), 0xCCCAC8u, kPartEdge, kEdgeLeft},
        {0x0F000000u, 0, kPartNone, 0},                             // a wiped pixel
        {MakeColour(199, 200, 200, 255), 0, kPartNone, 0},          // red must be exactly 200
        {MakeColour(200, 100, 200, 255), 0xC864C8u, kPartNone, 0},  // no part of that kind
    };
    for (const Row& r : rows) {
        const uint32_t packed = PackHitPixel(RedOf(r.colour), GreenOf(r.colour), BlueOf(r.colour));
        EXPECT_EQ(packed, r.packed) << std::hex << r.colour;
        const HitCode code = DecodeHit(packed);
        EXPECT_EQ(code.part, r.part) << std::hex << r.colour;
        EXPECT_EQ(code.which, r.which) << std::hex << r.colour;
    }
}

TEST(SelectorHandles, LayoutsOfTheFamilies)
{
    // Two-point: a dot on each end, the first end coded as the top-left corner.
    const HandleLayout ends = kTwoPointEdit.handles(Corners{POINT{300, 40}, POINT{100, 90}});
    ASSERT_EQ(ends.dotCount, 2);
    EXPECT_EQ(ends.lineCount, 0);
    EXPECT_EQ(ends.dots[0].centre, (POINT{300, 40}));
    EXPECT_EQ(ends.dots[0].which, kCornerTopLeft);
    EXPECT_EQ(ends.dots[1].centre, (POINT{100, 90}));
    EXPECT_EQ(ends.dots[1].which, kCornerBottomRight);

    // Four-point and multi-point: frame lines around and eight dots, midpoints by integer
    // division.
    struct Dot {
        POINT centre;
        int part, which;
    };
    const Dot expected[8] = {
        {{10, 20}, kPartCorner, kCornerTopLeft},
        {{111, 20}, kPartCorner, kCornerTopRight},
        {{111, 75}, kPartCorner, kCornerBottomRight},
        {{10, 75}, kPartCorner, kCornerBottomLeft},
        {{60, 20}, kPartEdge, kEdgeTop},
        {{111, 47}, kPartEdge, kEdgeRight},
        {{60, 75}, kPartEdge, kEdgeBottom},
        {{10, 47}, kPartEdge, kEdgeLeft},
    };
    for (const EditFamily* family : {&kFourPointEdit, &kMultiPointEdit}) {
        const HandleLayout h = family->handles(Corners{POINT{10, 20}, POINT{111, 75}});
        ASSERT_EQ(h.dotCount, 8);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(h.dots[i].centre, expected[i].centre) << "dot " << i;
            EXPECT_EQ(h.dots[i].part, expected[i].part) << "dot " << i;
            EXPECT_EQ(h.dots[i].which, expected[i].which) << "dot " << i;
        }
        ASSERT_EQ(h.lineCount, 4);
        const POINT order[5] = {{10, 20}, {111, 20}, {111, 75}, {10, 75}, {10, 20}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(h.lines[i].first, order[i]);
            EXPECT_EQ(h.lines[i].second, order[i + 1]);
        }
    }
    // Only small rectangles pull their handles in.
    EXPECT_TRUE(kFourPointEdit.pullsHandlesIn);
    EXPECT_FALSE(kMultiPointEdit.pullsHandlesIn);
    EXPECT_FALSE(kTwoPointEdit.pullsHandlesIn);
}

TEST(SelectorHandles, SizesAtEachScaleStep)
{
    struct Row {
        float scale;
        bool hit;
        int radius;
        float outline, line;
    };
    const Row rows[] = {{1, false, 6, 1, 1}, {1.25f, false, 7, 1, 1},   {2, false, 12, 2, 2},
                        {1, true, 9, 8, 8},  {1.25f, true, 11, 10, 10}, {2, true, 18, 16, 16}};
    for (const Row& r : rows) {
        const HandleStyle s = HandleStyleFor(r.scale, r.hit);
        EXPECT_EQ(s.radius, r.radius) << r.scale << " " << r.hit;
        EXPECT_EQ(s.outline, r.outline) << r.scale << " " << r.hit;
        EXPECT_EQ(s.lineWidth, r.line) << r.scale << " " << r.hit;
    }
}

TEST(SelectorFrames, EachFamilyFramesItsAnnotation)
{
    // A rectangle's frame lies a pen size outside it; a line's is its ends, as they go.
    const GraphicMetaData rect = Shape(kKindRectangle, {100, 50}, {200, 150}, 3);
    EXPECT_EQ(kFourPointEdit.frameOf(rect).first, (POINT{97, 47}));
    EXPECT_EQ(kFourPointEdit.frameOf(rect).second, (POINT{203, 153}));
    const GraphicMetaData line = Shape(kKindLine, {300, 40}, {100, 90}, 5);
    EXPECT_EQ(kTwoPointEdit.frameOf(line).first, (POINT{300, 40}));
    EXPECT_EQ(kTwoPointEdit.frameOf(line).second, (POINT{100, 90}));
    GraphicMetaData pen = Shape(kKindPen, {}, {}, 1);
    pen.points = {{50, 60}, {80, 20}, {10, 40}};
    EXPECT_EQ(kMultiPointEdit.frameOf(pen).first, (POINT{9, 19}));
    EXPECT_EQ(kMultiPointEdit.frameOf(pen).second, (POINT{81, 61}));
}

EditState Frame(DrawMode mode, POINT first, POINT second, int pen)
{
    EditState s;
    s.mode = mode;
    s.first = first;
    s.second = second;
    s.pen = pen;
    return s;
}

TEST(SelectorDrag, CornersFollowTheDraggedPart)
{
    struct Row {
        DrawMode mode;
        int part, corner, edge;
        POINT first, second;
    };
    // Frame (100,100)-(200,180), drag (+10,+20).
    const Row rows[] = {
        {DrawMode::kTwoPoint, kPartBody, 200, 200, {110, 120}, {210, 200}},
        {DrawMode::kTwoPoint, kPartCorner, kCornerTopLeft, 200, {110, 120}, {200, 180}},
        {DrawMode::kTwoPoint, kPartCorner, kCornerBottomRight, 200, {100, 100}, {210, 200}},
        {DrawMode::kFourPoint, kPartBody, 200, 200, {110, 120}, {210, 200}},
        {DrawMode::kFourPoint, kPartCorner, kCornerTopLeft, 200, {110, 120}, {200, 180}},
        {DrawMode::kFourPoint, kPartCorner, kCornerTopRight, 200, {100, 120}, {210, 180}},
        {DrawMode::kFourPoint, kPartCorner, kCornerBottomRight, 200, {100, 100}, {210, 200}},
        {DrawMode::kFourPoint, kPartCorner, kCornerBottomLeft, 200, {110, 100}, {200, 200}},
        {DrawMode::kFourPoint, kPartEdge, 200, kEdgeTop, {100, 120}, {200, 180}},
        {DrawMode::kFourPoint, kPartEdge, 200, kEdgeRight, {100, 100}, {210, 180}},
        {DrawMode::kFourPoint, kPartEdge, 200, kEdgeBottom, {100, 100}, {200, 200}},
        {DrawMode::kFourPoint, kPartEdge, 200, kEdgeLeft, {110, 100}, {200, 180}},
        {DrawMode::kMultiPoint, kPartCorner, kCornerTopRight, 200, {100, 120}, {210, 180}},
        {DrawMode::kMultiPoint, kPartEdge, 200, kEdgeLeft, {110, 100}, {200, 180}},
    };
    for (const Row& r : rows) {
        EditState s = Frame(r.mode, {100, 100}, {200, 180}, 3);
        s.dragPart = r.part;
        s.corner = r.corner;
        s.edge = r.edge;
        s.press = POINT{150, 150};
        s.delta = POINT{10, 20};
        const Corners c = DragCorners(s, true);
        EXPECT_EQ(c.first, r.first) << static_cast<int>(r.mode) << " part " << r.part << " " << r.corner << " "
                                    << r.edge;
        EXPECT_EQ(c.second, r.second) << static_cast<int>(r.mode) << " part " << r.part << " " << r.corner << " "
                                      << r.edge;
    }
    // The corners of a rectangle itself lie a pen size inside its frame, and may cross.
    EditState s = Frame(DrawMode::kFourPoint, {100, 100}, {200, 180}, 3);
    s.dragPart = kPartCorner;
    s.corner = kCornerTopLeft;
    s.delta = POINT{150, 120};
    const Corners own = DragCorners(s, false);
    EXPECT_EQ(own.first, (POINT{253, 223}));
    EXPECT_EQ(own.second, (POINT{197, 177}));
}

TEST(SelectorShift, BodyMovesOnlyAcrossOrOnlyUpAndDown)
{
    struct Row {
        POINT pointer;  // from the press point (100, 100)
        POINT moved;    // what the frame moves by
    };
    const Row rows[] = {
        {{140, 110}, {40, 0}},  // mostly sideways
        {{110, 160}, {0, 60}},  // mostly down
        {{150, 150}, {50, 0}},  // exactly 45 degrees: across
        {{60, 140}, {0, 40}},   // 135 degrees: up and down
        {{40, 90}, {-60, 0}},   // back, mostly sideways
        {{100, 100}, {0, 0}},   // not moved
    };
    for (const Row& r : rows) {
        EditState s = Frame(DrawMode::kFourPoint, {50, 50}, {200, 180}, 1);
        s.dragPart = kPartBody;
        s.press = POINT{100, 100};
        s.delta = POINT{r.pointer.x - 100, r.pointer.y - 100};
        s.shift = true;
        s.shiftPointer = r.pointer;
        const Corners c = DragCorners(s, true);
        EXPECT_EQ(c.first, (POINT{50 + r.moved.x, 50 + r.moved.y})) << Describe(r.pointer);
        EXPECT_EQ(c.second, (POINT{200 + r.moved.x, 180 + r.moved.y})) << Describe(r.pointer);
    }
    // Shift held before the pointer was seen: nothing moves yet.
    EditState s = Frame(DrawMode::kTwoPoint, {50, 50}, {200, 180}, 1);
    s.dragPart = kPartBody;
    s.press = POINT{100, 100};
    s.delta = POINT{30, 30};
    s.shift = true;
    EXPECT_EQ(DragCorners(s, true).first, (POINT{50, 50}));
}

TEST(SelectorShift, AnEndSnapsToEightDirections)
{
    const POINT fixed{100, 100};
    struct Row {
        POINT pointer;
        POINT end;
    };
    // The end was to the right of the fixed one.
    const Row rows[] = {
        {{200, 136}, {200, 100}},  // 20 degrees below: horizontal
        {{200, 158}, {200, 200}},  // 30 degrees below: diagonal, on the pointer's side
        {{200, 42}, {200, 0}},     // 30 degrees above
        {{130, 250}, {100, 250}},  // steep: vertical
        {{100, 40}, {100, 40}},    // straight up
        {{20, 110}, {20, 100}},    // backwards, nearly flat: horizontal
        {{30, 60}, {30, 30}},      // backwards, 30 degrees above: diagonal
        {{100, 100}, {300, 120}},  // on the fixed point: the end stays where it was
    };
    for (const Row& r : rows) EXPECT_EQ(ShiftEndPoint(fixed, POINT{300, 120}, r.pointer), r.end) << Describe(r.pointer);

    // Through a drag of the second end of a line: the first end stays.
    EditState s = Frame(DrawMode::kTwoPoint, fixed, {300, 120}, 3);
    s.dragPart = kPartCorner;
    s.corner = kCornerBottomRight;
    s.press = POINT{300, 120};
    s.delta = POINT{-100, 38};
    s.shift = true;
    s.shiftPointer = POINT{200, 158};
    EXPECT_EQ(DragCorners(s, true).first, fixed);
    EXPECT_EQ(DragCorners(s, true).second, (POINT{200, 200}));
    // Without the pointer known yet, the end follows the drag.
    s.shiftPointer = POINT{0, 0};
    EXPECT_EQ(DragCorners(s, true).second, (POINT{200, 158}));
}

TEST(SelectorShift, ACornerKeepsTheShapeSquare)
{
    // Rectangle (100,100)-(200,180) with pen 3: frame (97,97)-(203,183). Dragging the
    // bottom-right corner, the top-left (100,100) stays.
    struct Row {
        POINT pointer;
        POINT shapeCorner;
    };
    const Row rows[] = {
        {{260, 220}, {260, 260}},  // flatter than 45 degrees: the width decides
        {{220, 300}, {300, 300}},  // steeper: the height decides
        {{40, 130}, {40, 160}},    // crossed to the left, below: mirrored square
        {{140, 20}, {180, 20}},    // above and steep: the height decides, to the right
    };
    for (const Row& r : rows) {
        EditState s = Frame(DrawMode::kFourPoint, {97, 97}, {203, 183}, 3);
        s.dragPart = kPartCorner;
        s.corner = kCornerBottomRight;
        s.press = POINT{203, 183};
        s.delta = POINT{r.pointer.x - 203, r.pointer.y - 183};
        s.shift = true;
        s.shiftPointer = r.pointer;
        const Corners own = DragCorners(s, false);
        EXPECT_EQ(own.first, (POINT{100, 100})) << Describe(r.pointer);
        EXPECT_EQ(own.second, r.shapeCorner) << Describe(r.pointer);
        const RECT square = Normalised(own);
        EXPECT_EQ(square.right - square.left, square.bottom - square.top) << Describe(r.pointer);
    }
    // An edge ignores Shift.
    EditState s = Frame(DrawMode::kFourPoint, {97, 97}, {203, 183}, 3);
    s.dragPart = kPartEdge;
    s.edge = kEdgeRight;
    s.delta = POINT{40, 0};
    s.shift = true;
    s.shiftPointer = POINT{243, 150};
    EXPECT_EQ(DragCorners(s, true).second, (POINT{243, 183}));
}

TEST(SelectorPen, PointsFollowTheFrame)
{
    // Frame (0,0)-(100,50): anchored at the left edge and the bottom edge.
    const PointList points = {{0, 50}, {50, 25}, {100, 0}};
    struct Row {
        int part, corner, edge;
        POINT delta;
        PointList expected;
    };
    const Row rows[] = {
        // The right edge to twice the width: x doubles from the left edge, y stays.
        {kPartEdge, 200, kEdgeRight, {100, 0}, {{0, 50}, {100, 25}, {200, 0}}},
        // The left edge in by half: x scales from the moved left edge.
        {kPartEdge, 200, kEdgeLeft, {50, 0}, {{50, 50}, {75, 25}, {100, 0}}},
        // The top edge up: y scales from the bottom edge.
        {kPartEdge, 200, kEdgeTop, {0, -50}, {{0, 50}, {50, 0}, {100, -50}}},
        // The bottom-right corner: both, the bottom edge moving with it.
        {kPartCorner, kCornerBottomRight, 200, {100, 50}, {{0, 100}, {100, 50}, {200, 0}}},
        // The right edge across the left edge: mirrored.
        {kPartEdge, 200, kEdgeRight, {-200, 0}, {{0, 50}, {-50, 25}, {-100, 0}}},
        // The body: every point moves.
        {kPartBody, 200, 200, {7, -3}, {{7, 47}, {57, 22}, {107, -3}}},
    };
    for (const Row& r : rows) {
        EditState s = Frame(DrawMode::kMultiPoint, {0, 0}, {100, 50}, 1);
        s.dragPart = r.part;
        s.corner = r.corner;
        s.edge = r.edge;
        s.delta = r.delta;
        EXPECT_EQ(ResizedPoints(points, s), r.expected) << "part " << r.part << " " << r.corner << " " << r.edge;
    }
    // A frame without width (every point on its left edge) keeps the points on it.
    EditState flat = Frame(DrawMode::kMultiPoint, {10, 0}, {10, 50}, 1);
    flat.dragPart = kPartEdge;
    flat.edge = kEdgeRight;
    flat.delta = POINT{30, 0};
    EXPECT_EQ(ResizedPoints(PointList{{10, 0}, {10, 50}}, flat), (PointList{{10, 0}, {10, 50}}));
}

TEST(SelectorApply, AFinishedDragIsWrittenBackNormalised)
{
    // A rectangle's top-left corner dragged past its bottom-right corner.
    const GraphicMetaData rect = Shape(kKindRectangle, {100, 100}, {200, 180}, 3);
    EditState s = Frame(DrawMode::kFourPoint, {97, 97}, {203, 183}, 3);
    s.dragPart = kPartCorner;
    s.corner = kCornerTopLeft;
    s.delta = POINT{150, 120};
    AppliedEdit e = ApplyDrag(s, rect);
    EXPECT_EQ(e.first, (POINT{200, 180}));
    EXPECT_EQ(e.second, (POINT{250, 220}));
    EXPECT_EQ(e.frame.first, (POINT{197, 177}));
    EXPECT_EQ(e.frame.second, (POINT{253, 223}));

    // A line's ends as dragged, not normalised.
    const GraphicMetaData line = Shape(kKindLine, {300, 40}, {100, 90}, 1);
    s = Frame(DrawMode::kTwoPoint, {300, 40}, {100, 90}, 1);
    s.dragPart = kPartCorner;
    s.corner = kCornerTopLeft;
    s.delta = POINT{-250, 10};
    e = ApplyDrag(s, line);
    EXPECT_EQ(e.first, (POINT{50, 50}));
    EXPECT_EQ(e.second, (POINT{100, 90}));

    // A pen stroke's points, and its frame normalised.
    GraphicMetaData pen = Shape(kKindPen, {}, {}, 1);
    pen.points = {{1, 1}, {99, 49}};
    s = Frame(DrawMode::kMultiPoint, {0, 0}, {100, 50}, 1);
    s.dragPart = kPartEdge;
    s.edge = kEdgeRight;
    s.delta = POINT{-150, 0};
    e = ApplyDrag(s, pen);
    EXPECT_EQ(e.points, (PointList{{0, 1}, {-49, 49}}));
    EXPECT_EQ(e.frame.first, (POINT{-50, 0}));
    EXPECT_EQ(e.frame.second, (POINT{0, 50}));
}

TEST(SelectorHandles, SmallRectanglesPullTheirHandlesIn)
{
    struct Row {
        Corners frame;
        int pen;
        HandleOffsets before;
        Corners expected;
        HandleOffsets after;
    };
    const Row rows[] = {
        // Large: untouched.
        {{{0, 0}, {100, 100}}, 3, {}, {{0, 0}, {100, 100}}, {0, 0}},
        // Spans of 3 (within 3w = 6): o = -2 (1 - 3/6) = -1.
        {{{0, 0}, {3, 3}}, 2, {}, {{1, 1}, {2, 2}}, {-1, -1}},
        // No span at all: o = -w.
        {{{10, 10}, {10, 10}}, 3, {}, {{13, 13}, {7, 7}}, {-3, -3}},
        // Back to large: a left-over offset goes.
        {{{0, 0}, {100, 100}}, 3, {-2, -2}, {{0, 0}, {100, 100}}, {0, 0}},
        // Crossed on x by more than 3w, large on y: -2w on x.
        {{{100, 0}, {0, 100}}, 3, {}, {{106, 0}, {-6, 100}}, {-6, 0}},
    };
    for (const Row& r : rows) {
        HandleOffsets o = r.before;
        const Corners c = PullHandlesIn(r.frame, r.pen, o);
        EXPECT_EQ(c.first, r.expected.first) << Describe(r.frame.first) << Describe(r.frame.second);
        EXPECT_EQ(c.second, r.expected.second) << Describe(r.frame.first) << Describe(r.frame.second);
        EXPECT_FLOAT_EQ(o.x, r.after.x);
        EXPECT_FLOAT_EQ(o.y, r.after.y);
    }
}

TEST(SelectorPicture, TheHitPictureIsInCodesTheScreenPictureInTheAnnotationsColours)
{
    const GraphicMetaData rect = Shape(kKindRectangle, {100, 100}, {200, 180}, 3);
    EditState s = Frame(DrawMode::kFourPoint, {97, 97}, {203, 183}, 3);
    s.dragPart = kPartBody;
    s.delta = POINT{5, 5};
    HandleOffsets o;
    const SelectionPicture hit = MakeSelectionPicture(rect, s, true, true, 1, o);
    EXPECT_EQ(hit.shape.colour, kBodyCode);
    EXPECT_EQ(hit.shape.first, (POINT{105, 105}));
    EXPECT_EQ(hit.handles.dotCount, 8);
    EXPECT_EQ(hit.handles.dots[0].centre, (POINT{102, 102}));
    const SelectionPicture screen = MakeSelectionPicture(rect, s, false, false, 1, o);
    EXPECT_EQ(screen.shape.colour, rect.colour);
    EXPECT_EQ(screen.handles.dotCount, 0);
    // The hit area: the frame grown by 100, within the canvas.
    EXPECT_EQ(HitArea(Corners{POINT{97, 97}, POINT{203, 183}}, RECT{0, 0, 250, 1000}), (RECT{0, 0, 250, 283}));
}

}  // namespace
