// The annotation collection: how it stores what is added, its id map and hit test, its areas
// and layers, and the limit on entries.
#include "annotate_support.h"
#include "graphic_collection.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

constexpr Colour kRed = MakeColour(255, 0, 0, 255);
constexpr Colour kBlue = MakeColour(0, 0, 255, 255);

class Collection : public testing::Test {
protected:
    FakeCanvas canvas;
    History history;
    RedoStack redo;
    GraphicCollection c{&canvas, history, redo};

    int AddRect(RECT r, int size = 1) { return Add(kKindRectangle, {r.left, r.top}, {r.right, r.bottom}, size); }
    int Add(int kind, POINT a, POINT b, int size = 3)
    {
        EXPECT_TRUE(c.AddShape(kind, a, b, size, kRed));
        return static_cast<int>(c.AnnotationCount()) - 1;
    }
};

struct StoreCase {
    int kind;
    POINT a, b;
    POINT first, second;
};

class CollectionStores : public testing::TestWithParam<StoreCase> {};

TEST_P(CollectionStores, RectanglesNormalisedOthersAsDrawn)
{
    const StoreCase& s = GetParam();
    FakeCanvas canvas;
    History history;
    RedoStack redo;
    GraphicCollection c(&canvas, history, redo);
    ASSERT_TRUE(c.AddShape(s.kind, s.a, s.b, 3, kBlue));
    const auto a = c.Annotation(0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->kind, static_cast<uint32_t>(s.kind));
    EXPECT_EQ(a->first, s.first);
    EXPECT_EQ(a->second, s.second);
    EXPECT_EQ(a->size, 3);
    EXPECT_EQ(a->colour, kBlue);
    EXPECT_EQ(a->id, 0);
    EXPECT_TRUE(a->visible);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CollectionStores,
                         testing::Values(StoreCase{kKindRectangle, {300, 200}, {100, 100}, {100, 100}, {300, 200}},
                                         StoreCase{kKindEllipse, {300, 100}, {100, 200}, {100, 100}, {300, 200}},
                                         StoreCase{kKindLine, {300, 200}, {100, 100}, {300, 200}, {100, 100}},
                                         StoreCase{kKindArrow, {300, 200}, {100, 100}, {300, 200}, {100, 100}},
                                         StoreCase{kKindHighlighter, {300, 200}, {100, 100}, {300, 200}, {100, 100}}));

TEST_F(Collection, TakesOnlyShapeKindsAsShapes)
{
    EXPECT_FALSE(c.AddShape(kKindPen, {0, 0}, {10, 10}, 1, kRed));
    EXPECT_FALSE(c.AddShape(kKindMosaic, {0, 0}, {10, 10}, 1, kRed));
    EXPECT_FALSE(c.AddShape(kKindText, {0, 0}, {10, 10}, 1, kRed));
    EXPECT_FALSE(c.AddShape(kKindNone, {0, 0}, {10, 10}, 1, kRed));
    EXPECT_EQ(c.EntryCount(), 0u);
}

TEST_F(Collection, HitTestFindsOutlinesAndStrokesNotHollowInsides)
{
    EXPECT_EQ(c.HitTest({150, 150}), -1);  // nothing drawn yet
    const int rect = AddRect({100, 100, 300, 200});
    const int line = Add(kKindLine, {400, 400}, {600, 400});
    const int arrow = Add(kKindArrow, {700, 100}, {900, 100});
    ASSERT_TRUE(c.AddStroke({{100, 500}, {200, 550}, {300, 500}}, 1, kRed));
    const int pen = 3;
    const int ellipse = Add(kKindEllipse, {500, 600}, {700, 700});

    EXPECT_EQ(c.HitTest({100, 150}), rect);  // on the outline
    EXPECT_EQ(c.HitTest({200, 201}), rect);  // the id map's pen is wider than the visible one
    EXPECT_EQ(c.HitTest({200, 150}), -1);    // hollow inside
    EXPECT_EQ(c.HitTest({500, 401}), line);
    EXPECT_EQ(c.HitTest({890, 100}), arrow);  // in the head
    EXPECT_EQ(c.HitTest({150, 525}), pen);
    EXPECT_EQ(c.HitTest({500, 650}), ellipse);  // leftmost point of the ellipse
    EXPECT_EQ(c.HitTest({600, 650}), -1);       // its centre
    EXPECT_EQ(c.HitTest({1500, 1000}), -1);     // outside the shapes area
}

TEST_F(Collection, HitTestOnHighlightersIsGeometricAndTheLaterOneWins)
{
    const int first = Add(kKindHighlighter, {100, 100}, {300, 100});
    const int second = Add(kKindHighlighter, {200, 92}, {400, 92});
    EXPECT_EQ(c.HitTest({250, 96}), second);  // on both
    EXPECT_EQ(c.HitTest({150, 100}), first);
    EXPECT_EQ(c.HitTest({350, 92}), second);

    // Size 3: hit within 10 pixels of the centre line, not beyond; the same beyond the ends.
    const int lone = Add(kKindHighlighter, {100, 400}, {300, 400});
    EXPECT_EQ(c.HitTest({200, 408}), lone);
    EXPECT_EQ(c.HitTest({200, 413}), -1);
    EXPECT_EQ(c.HitTest({305, 400}), lone);
    EXPECT_EQ(c.HitTest({315, 400}), -1);
    EXPECT_EQ(c.HitTest({95, 400}), lone);

    // Vertical: within the tolerance of its x only.
    const int vertical = Add(kKindHighlighter, {700, 300}, {700, 500});
    EXPECT_EQ(c.HitTest({708, 400}), vertical);
    EXPECT_EQ(c.HitTest({692, 400}), vertical);
    EXPECT_EQ(c.HitTest({713, 400}), -1);
    EXPECT_EQ(c.HitTest({700, 515}), -1);
}

TEST_F(Collection, HitTestFollowsTheDrawingOrderBetweenHighlightersAndShapes)
{
    const int rect = AddRect({500, 100, 700, 300});
    const int highlighter = Add(kKindHighlighter, {450, 150}, {600, 150});
    EXPECT_EQ(c.HitTest({500, 150}), highlighter);  // the highlighter lies over the outline
    EXPECT_EQ(c.HitTest({500, 250}), rect);

    // A shape drawn later over the highlighter is found on its outline there.
    const int later = AddRect({550, 140, 650, 400});
    EXPECT_EQ(c.HitTest({550, 150}), later);
    EXPECT_EQ(c.HitTest({520, 150}), highlighter);
}

TEST_F(Collection, DeletedAnnotationsAreNotHitAndTheOthersKeepTheirIds)
{
    const int a = AddRect({100, 100, 200, 200});
    const int b = AddRect({300, 100, 400, 200});
    const int d = AddRect({500, 100, 600, 200});
    ASSERT_TRUE(c.SetVisible(b, false));
    c.RedrawIdMap(-1);
    EXPECT_EQ(c.HitTest({300, 150}), -1);
    EXPECT_EQ(c.HitTest({100, 150}), a);
    EXPECT_EQ(c.HitTest({500, 150}), d);
    EXPECT_EQ(c.AnnotationCount(), 3u);
    EXPECT_EQ(c.Annotation(d)->id, 2);

    // Left out of a redraw (the selector edits it) it is not hit either, and comes back after.
    c.RedrawIdMap(a);
    EXPECT_EQ(c.HitTest({100, 150}), -1);
    c.RedrawIdMap(-1);
    EXPECT_EQ(c.HitTest({100, 150}), a);
    EXPECT_FALSE(c.SetVisible(7, false));
}

// The layers are drawn in parts: a new annotation alone into the id map, and after an edit
// only where something changed. Each must come out as the layer drawn whole.
TEST_F(Collection, LayersDrawnInPartsEqualLayersDrawnWhole)
{
    AddRect({100, 100, 200, 200}, 5);
    Add(kKindHighlighter, {150, 120}, {400, 180}, 1);
    Add(kKindArrow, {380, 300}, {120, 140}, 5);
    ASSERT_TRUE(c.AddStroke({{300, 300}, {320, 260}, {360, 330}, {300, 340}}, 3, kRed));
    Add(kKindEllipse, {250, 250}, {330, 290}, 1);
    Add(kKindLine, {120, 300}, {300, 120}, 3);
    Add(kKindRectangle, {900, 700}, {1000, 800}, 3);  // far away: the edits below stay local

    auto drawnWhole = [&](auto take) {
        const auto inParts = take();
        c.InvalidateLayers();
        const auto whole = take();
        return inParts == whole;
    };
    auto idMap = [&] {
        c.RedrawIdMap(-1);
        return CopyIdMap(c);
    };
    auto shapes = [&] {
        SOUI::SAutoRefPtr<SOUI::IBitmapS> layer = c.RenderShapes(-1);
        const auto* bits = static_cast<const uint32_t*>(layer->GetPixelBits());
        return std::vector<uint32_t>(bits, bits + static_cast<size_t>(layer->Width()) * layer->Height());
    };
    EXPECT_TRUE(drawnWhole(idMap)) << "after adding";
    EXPECT_TRUE(drawnWhole(shapes)) << "after adding";

    c.MoveAnnotation(2, 15, -10);  // the arrow, under the pen stroke and over the rectangle
    EXPECT_TRUE(drawnWhole(idMap)) << "after a move";
    EXPECT_TRUE(drawnWhole(shapes)) << "after a move";

    c.SetVisible(1, false);  // the highlighter
    EXPECT_TRUE(drawnWhole(idMap)) << "after a delete";
    EXPECT_TRUE(drawnWhole(shapes)) << "after a delete";

    c.Annotation(3)->points[1] = POINT{340, 200};  // the selector reshapes in place
    EXPECT_TRUE(drawnWhole(idMap)) << "after a reshape";
    EXPECT_TRUE(drawnWhole(shapes)) << "after a reshape";

    c.RemoveLastAnnotation();  // as an undo of the last create
    EXPECT_TRUE(drawnWhole(idMap)) << "after a removal";
    EXPECT_TRUE(drawnWhole(shapes)) << "after a removal";

    // Drawings that reach far beyond their points: a short arrow's barbs (40 long in the id
    // map), the mitred ends of a flat ellipse, a rectangle without height.
    Add(kKindArrow, {600, 400}, {600, 404}, 1);
    Add(kKindEllipse, {468, 517}, {581, 522}, 5);
    Add(kKindRectangle, {500, 600}, {700, 600}, 5);
    EXPECT_TRUE(drawnWhole(idMap)) << "after adding far-reaching drawings";
    for (int i : {6, 7, 8}) c.MoveAnnotation(i, 30, 25);
    EXPECT_TRUE(drawnWhole(idMap)) << "after moving far-reaching drawings";
    EXPECT_TRUE(drawnWhole(shapes)) << "after moving far-reaching drawings";

    // Leaving one out while the selector edits it, and taking it back.
    c.RedrawIdMap(4);
    EXPECT_EQ(c.HitTest({250, 270}), -1);
    EXPECT_TRUE(drawnWhole(idMap)) << "after the edit";
}

TEST_F(Collection, AreasCoverTheBoundsWithTheirMarginsClampedToTheCanvas)
{
    AddRect({100, 100, 200, 200});
    EXPECT_EQ(c.ShapesArea(), (RECT{0, 0, 300, 300}));
    EXPECT_EQ(c.IdMapArea(), (RECT{0, 0, 300, 300}));

    // A second annotation far away: the area (and the id map with it) grows; both are found.
    const int distant = AddRect({1500, 900, 1600, 1000});
    EXPECT_EQ(c.ShapesArea(), (RECT{0, 0, 1700, 1080}));
    EXPECT_EQ(c.IdMapArea(), c.ShapesArea());
    EXPECT_EQ(c.HitTest({100, 150}), 0);
    EXPECT_EQ(c.HitTest({1500, 950}), distant);

    // Mosaic strokes grow the mosaic bounds only; its margin follows the canvas's pen size.
    ASSERT_TRUE(c.AddMosaic({{800, 500}, {900, 520}}, 5, 10));
    EXPECT_EQ(c.ShapesArea(), (RECT{0, 0, 1700, 1080}));
    const int margins[][2] = {{1, 112}, {3, 122}, {5, 132}, {2, 132}};
    for (const auto& m : margins) {
        canvas.penSize = m[0];
        EXPECT_EQ(c.MosaicArea(), (RECT{800 - m[1], 500 - m[1], 900 + m[1], 520 + m[1]})) << "pen " << m[0];
    }
}

TEST(CollectionWithoutCanvas, AreasAreTheBareBoundsAndThereIsNoShapesLayer)
{
    History history;
    RedoStack redo;
    GraphicCollection c(nullptr, history, redo);
    ASSERT_TRUE(c.AddShape(kKindLine, {400, 300}, {100, 100}, 1, kRed));
    ASSERT_TRUE(c.AddMosaic({{10, 20}, {30, 5}}, 1, 10));
    EXPECT_EQ(c.ShapesArea(), (RECT{100, 100, 400, 300}));
    EXPECT_EQ(c.MosaicArea(), (RECT{10, 5, 30, 20}));
    EXPECT_FALSE(c.RenderShapes(-1));
}

TEST_F(Collection, MovingShiftsEveryPointAndTheBoundsFollowWhenRecomputed)
{
    const int rect = AddRect({100, 100, 200, 200});
    ASSERT_TRUE(c.AddStroke({{300, 300}, {350, 320}}, 1, kRed));
    EXPECT_EQ(c.MoveAnnotation(rect, 10, -20), kKindRectangle);
    EXPECT_EQ(c.MoveAnnotation(1, -5, 5), kKindPen);
    EXPECT_EQ(c.MoveAnnotation(2, 1, 1), -1);
    EXPECT_EQ(c.Annotation(rect)->first, (POINT{110, 80}));
    EXPECT_EQ(c.Annotation(rect)->second, (POINT{210, 180}));
    EXPECT_EQ(c.Annotation(1)->points[1], (POINT{345, 325}));

    c.RecomputeBoundsLater();
    EXPECT_EQ(c.ShapesBounds(), (RECT{110, 80, 345, 325}));
    c.RedrawIdMap(-1);
    EXPECT_EQ(c.HitTest({110, 150}), rect);
    EXPECT_EQ(c.HitTest({100, 150}), -1);
}

TEST_F(Collection, TheShapesLayerHoldsTheAnnotationsInTheirColours)
{
    EXPECT_FALSE(c.RenderShapes(-1));  // nothing to draw
    AddRect({100, 100, 200, 200}, 3);
    const int line = Add(kKindLine, {120, 150}, {180, 150}, 3);
    SOUI::SAutoRefPtr<SOUI::IBitmapS> layer = c.RenderShapes(-1);
    ASSERT_TRUE(layer);
    const RECT area = c.ShapesArea();
    EXPECT_EQ(layer->Width(), area.right - area.left);
    EXPECT_EQ(layer->Height(), area.bottom - area.top);
    // Layer point = canvas point - the area's corner; colours premultiplied ARGB.
    EXPECT_EQ(PixelAt(layer, 100 - area.left, 150 - area.top), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(layer, 150 - area.left, 150 - area.top), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(layer, 150 - area.left, 130 - area.top), 0u);

    // Leaving the line out (the selector draws it itself while editing it).
    layer = c.RenderShapes(line);
    EXPECT_EQ(PixelAt(layer, 150 - area.left, 150 - area.top), 0u);
    EXPECT_EQ(PixelAt(layer, 100 - area.left, 150 - area.top), 0xFFFF0000u);
}

TEST_F(Collection, ClearEmptiesEverything)
{
    AddRect({100, 100, 200, 200});
    ASSERT_TRUE(c.AddMosaic({{10, 20}, {30, 5}}, 1, 10));
    c.Clear();
    EXPECT_EQ(c.EntryCount(), 0u);
    EXPECT_EQ(c.NextId(), 0);
    EXPECT_EQ(c.HitTest({100, 150}), -1);
    EXPECT_EQ(c.ShapesBounds(), (RECT{0, 0, 0, 0}));
    EXPECT_EQ(c.MosaicBounds(), (RECT{0, 0, 0, 0}));
    EXPECT_FALSE(c.RenderShapes(-1));
    EXPECT_FALSE(c.RenderMosaics());
    const int again = AddRect({300, 300, 400, 400});
    EXPECT_EQ(again, 0);
    EXPECT_EQ(c.HitTest({300, 350}), 0);
}

TEST_F(Collection, RefusesAddsBeyond3801Entries)
{
    // Mostly mosaic strokes (quick to add); shapes on top reach the limit, inside the area of
    // the first one, so that each is drawn alone into the id map.
    for (int i = 0; i < 3000; ++i) ASSERT_TRUE(c.AddMosaic({{i % 1900, 10}, {i % 1900 + 5, 20}}, 1, 10));
    ASSERT_TRUE(c.AddShape(kKindRectangle, {5, 5}, {1915, 1075}, 1, kRed));
    for (int i = 1; i < 800; ++i) ASSERT_TRUE(c.AddShape(kKindLine, {10, 100 + i}, {200, 100 + i}, 1, kRed));
    ASSERT_EQ(c.EntryCount(), 3800u);
    ASSERT_TRUE(c.AddShape(kKindRectangle, {500, 500}, {600, 600}, 1, kRed));  // the 3801st
    EXPECT_EQ(c.HitTest({500, 550}), 800);

    EXPECT_FALSE(c.AddShape(kKindRectangle, {700, 500}, {800, 600}, 1, kRed));
    EXPECT_FALSE(c.AddStroke({{700, 700}, {800, 800}}, 1, kRed));
    EXPECT_FALSE(c.AddMosaic({{700, 700}, {800, 800}}, 1, 10));
    EXPECT_EQ(c.EntryCount(), 3801u);
    EXPECT_EQ(c.NextId(), 801);
    EXPECT_EQ(c.HitTest({700, 550}), -1);
}

}  // namespace
