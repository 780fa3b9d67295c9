// The annotation selector without its window, over a real collection and undo glue: picking
// up each kind, moving, reshaping by corners and edges, nudging, restyling and deleting, each
// one undo step that undo and redo take back and forth; what is not the selector's goes on
// to the canvas; the hover codes over bodies and handles; the hit map redrawn on its worker
// after a release is the one the next press reads, and stopping mid-redraw ends cleanly.
#include "annotate_support.h"
#include "annotation_selector.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The canvas as the undo glue and the selector see it: undo first has the selector finish its
// edit, as the real canvas does; what the selector asks for is noted.
class Canvas : public ActionHost, public SelectorHost {
public:
    explicit Canvas(GraphicCollection& c) : c_(c) {}
    // ActionHost
    bool EditInProgress() const override { return selector && selector->EditInProgress(); }
    void FinishSelectorEdit() override
    {
        if (selector) selector->FinishEdit();
    }
    void RefreshLayers(bool shapes, bool) override
    {
        if (shapes) c_.RenderShapes(edited);
    }
    void RepaintArea(const RECT&) override {}
    void RepaintAnnotations() override {}
    void HistoryChanged(bool) override {}
    void DiscardTextEditorsAtNextPress() override {}
    // SelectorHost
    void SetHoverCodes(bool h, int part, int c, int e) override
    {
        hover = h;
        hoverPart = part;
        corner = c;
        edge = e;
    }
    void SetEditedAnnotation(int index) override
    {
        edited = index;
        c_.RenderShapes(index);
    }
    void AnnotationPicked(int kind, int size, Colour colour) override { picked.push_back({kind, size, colour}); }
    void RepaintSelection(const RECT& area) override { repainted.push_back(area); }
    RECT CanvasBounds() const override { return RECT{0, 0, 1920, 1080}; }

    AnnotationSelector* selector = nullptr;
    int edited = -1;
    bool hover = false;
    int hoverPart = 0, corner = 0, edge = 0;
    struct Picked {
        int kind, size;
        Colour colour;
    };
    std::vector<Picked> picked;
    std::vector<RECT> repainted;

private:
    GraphicCollection& c_;
};

class Selector : public testing::Test {
public:  // the table's cases drive the fixture
    Selector() : c(&owner, history, redo), canvas(c), actions(c, canvas), selector(c, actions, canvas)
    {
        canvas.selector = &selector;
        selector.SetEnabled(true);
        actions.BeginRegion();
    }

    void Draw(int kind, POINT a, POINT b, int size = 3, Colour colour = 0xFF0000FFu)
    {
        GraphicMetaData s = Stroke(kind, a, b);
        if (kind == kKindPen) s.points = {a, POINT{(a.x + b.x) / 2, b.y}, b};
        ASSERT_TRUE(actions.Commit(std::move(s), ToolAttributes{size, colour, 10}));
    }
    // Press, move in steps, release; whether the selector took each.
    bool Drag(POINT from, POINT to)
    {
        const bool took = selector.Press(from);
        selector.Move(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        selector.Move(to);
        return selector.Release(to) && took;
    }
    GraphicMetaData& At(int i) { return *c.Annotation(i); }

    FakeCanvas owner;
    History history;
    RedoStack redo;
    GraphicCollection c;
    Canvas canvas;
    AnnotationActions actions;
    AnnotationSelector selector;
};

TEST_F(Selector, PickingUpMovesAtOnceAndTheBarsFollow)
{
    Draw(kKindArrow, {300, 300}, {500, 400}, 5, 0xFF0000FFu);
    ASSERT_TRUE(Drag({400, 350}, {430, 330}));
    EXPECT_EQ(At(0).first, (POINT{330, 280}));
    EXPECT_EQ(At(0).second, (POINT{530, 380}));
    ASSERT_EQ(canvas.picked.size(), 1u);
    EXPECT_EQ(canvas.picked[0].kind, kKindArrow);
    EXPECT_EQ(canvas.picked[0].size, 5);
    EXPECT_EQ(canvas.picked[0].colour, 0xFF0000FFu);
    // Selected: left out of the layers, the selector's to draw, with its handles.
    EXPECT_EQ(canvas.edited, 0);
    EXPECT_EQ(selector.SelectedIndex(), 0);
    EXPECT_EQ(selector.ScreenPicture().handles.dotCount, 2);
    EXPECT_EQ(history.Count(), 3u);  // the region, the arrow, the move
    EXPECT_EQ(history.Commands().back().kind, kCommandMove);
    EXPECT_EQ(history.Commands().back().dx, 30);
    EXPECT_EQ(history.Commands().back().dy, -20);
    EXPECT_EQ(actions.ActionCount(), history.Count());

    // Undo ends the edit first: the arrow is back in the layers, where it was.
    ASSERT_TRUE(actions.Revoke());
    EXPECT_FALSE(selector.HasSelection());
    EXPECT_EQ(canvas.edited, -1);
    EXPECT_EQ(At(0).first, (POINT{300, 300}));
    EXPECT_EQ(c.HitTest(POINT{400, 350}), 0);
    ASSERT_TRUE(actions.Redo());
    EXPECT_EQ(At(0).first, (POINT{330, 280}));
}

TEST_F(Selector, EachEditIsOneUndoStepBothWays)
{
    struct Case {
        const char* what;
        int kind;
        POINT a, b;
        void (*edit)(Selector& t);
        void (*check)(Selector& t);  // after the edit (and after its redo)
    };
    const Case cases[] = {
        {"rectangle by its bottom-right corner",
         kKindRectangle,
         {100, 100},
         {200, 180},
         [](Selector& t) {
             ASSERT_TRUE(t.Drag({100, 140}, {100, 140 + 1}));  // picked (a 1-pixel move)
             ASSERT_TRUE(t.Drag({204, 184}, {254, 204}));
         },
         [](Selector& t) {
             EXPECT_EQ(t.At(0).first, (POINT{100, 101}));
             EXPECT_EQ(t.At(0).second, (POINT{250, 201}));
         }},
        {"rectangle by its top edge",
         kKindRectangle,
         {100, 100},
         {200, 180},
         [](Selector& t) {
             ASSERT_TRUE(t.Drag({100, 140}, {99, 140}));
             ASSERT_TRUE(t.Drag({148, 97}, {148, 57}));
         },
         [](Selector& t) {
             EXPECT_EQ(t.At(0).first, (POINT{99, 60}));
             EXPECT_EQ(t.At(0).second, (POINT{199, 180}));
         }},
        {"ellipse moved",
         kKindEllipse,
         {100, 100},
         {300, 200},
         [](Selector& t) {
             ASSERT_TRUE(t.Drag({100, 150}, {120, 170}));
         },
         [](Selector& t) {
             EXPECT_EQ(t.At(0).first, (POINT{120, 120}));
             EXPECT_EQ(t.At(0).second, (POINT{320, 220}));
         }},
        {"line by its second end",
         kKindLine,
         {300, 300},
         {500, 400},
         [](Selector& t) {
             ASSERT_TRUE(t.Drag({400, 350}, {401, 350}));
             ASSERT_TRUE(t.Drag({501, 400}, {601, 300}));
         },
         [](Selector& t) {
             EXPECT_EQ(t.At(0).first, (POINT{301, 300}));
             EXPECT_EQ(t.At(0).second, (POINT{601, 300}));
         }},
        {"highlighter moved",
         kKindHighlighter,
         {300, 300},
         {500, 300},
         [](Selector& t) {
             ASSERT_TRUE(t.Drag({400, 300}, {400, 250}));
         },
         [](Selector& t) {
             EXPECT_EQ(t.At(0).first, (POINT{300, 250}));
             EXPECT_EQ(t.At(0).second, (POINT{500, 250}));
         }},
        {"pen stroke by its right edge",
         kKindPen,
         {100, 100},
         {300, 200},
         [](Selector& t) {
             ASSERT_TRUE(t.Drag({100, 100}, {100, 101}));
             const RECT f = t.selector.CurrentFrame();
             ASSERT_TRUE(
                 t.Drag({f.right, (f.top + f.bottom) / 2}, {f.right + (f.right - f.left), (f.top + f.bottom) / 2}));
         },
         [](Selector& t) {
             // Twice as far from the frame's left edge (a pen size left of the stroke).
             EXPECT_EQ(t.At(0).points, (PointList{{103, 101}, {303, 201}, {503, 201}}));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh document for each case.
        selector.Drop();
        c.Clear();
        history.ClearAll(false);
        redo.Clear();
        actions.ResetActions();
        actions.BeginRegion();
        Draw(k.kind, k.a, k.b);
        const Snapshot drawn = TakeSnapshot(c);
        k.edit(*this);
        const size_t steps = history.Count();
        ASSERT_GE(steps, 3u);
        k.check(*this);
        const Snapshot edited = TakeSnapshot(c);
        // Undo the last step, redo it.
        ASSERT_TRUE(actions.Revoke());
        EXPECT_EQ(history.Count(), steps - 1);
        ASSERT_TRUE(actions.Redo());
        EXPECT_EQ(TakeSnapshot(c), edited);
        k.check(*this);
        // Every step undone: as drawn.
        while (history.Count() > 2) ASSERT_TRUE(actions.Revoke());
        EXPECT_EQ(TakeSnapshot(c), drawn);
        EXPECT_EQ(actions.ActionCount(), history.Count());
    }
}

TEST_F(Selector, ArrowKeysNudgeOnePixelAStepAndDeleteUndoes)
{
    Draw(kKindRectangle, {100, 100}, {200, 180});
    ASSERT_TRUE(Drag({100, 140}, {100, 140}));  // picked, not moved
    EXPECT_EQ(history.Count(), 2u);             // a release without movement records nothing
    const struct {
        int vk;
        POINT first;
    } keys[] = {{VK_RIGHT, {101, 100}},
                {VK_RIGHT, {102, 100}},
                {VK_DOWN, {102, 101}},
                {VK_LEFT, {101, 101}},
                {VK_UP, {101, 100}}};
    for (const auto& k : keys) {
        EXPECT_TRUE(selector.OnEditKey(k.vk, POINT{}));
        EXPECT_EQ(At(0).first, k.first);
    }
    EXPECT_EQ(history.Count(), 2u + 5u);
    // The hit map follows at once: the moved outline is hit, the corner handle too.
    EXPECT_TRUE(selector.HitsSelection(POINT{101, 140}));
    EXPECT_EQ(DecodeHit(selector.HitMap().HitTest(POINT{101 + 100 + 3, 100 + 80 + 3})).which, kCornerBottomRight);
    // Each undo takes one pixel back (the first one ends the edit).
    ASSERT_TRUE(actions.Revoke());
    EXPECT_EQ(At(0).first, (POINT{101, 101}));
    ASSERT_TRUE(actions.Revoke());
    EXPECT_EQ(At(0).first, (POINT{102, 101}));

    // Picked again and deleted: gone from the layers and the hit test, one step.
    ASSERT_TRUE(Drag({102, 140}, {102, 140}));
    const size_t before = history.Count();
    EXPECT_TRUE(selector.OnEditKey(VK_DELETE, POINT{}));
    EXPECT_FALSE(selector.HasSelection());
    EXPECT_FALSE(At(0).visible);
    EXPECT_EQ(c.HitTest(POINT{102, 140}), -1);
    EXPECT_EQ(canvas.edited, -1);
    EXPECT_EQ(history.Count(), before + 1);
    ASSERT_TRUE(actions.Revoke());
    EXPECT_TRUE(At(0).visible);
    EXPECT_EQ(c.HitTest(POINT{102, 140}), 0);
    ASSERT_TRUE(actions.Redo());
    EXPECT_FALSE(At(0).visible);
}

// A marker is picked up by its disc or its tail; its body moves the disc alone, its one handle
// the tail's end, the arrows nudge the disc, and each undo puts back exactly what was.
TEST_F(Selector, AMarkerMovesItsDiscWhileItsTailKeepsPointing)
{
    const POINT centre{300, 300}, end{450, 380};
    Draw(kKindMarker, centre, end, 5);
    EXPECT_EQ(c.HitTest(POINT{420, 364}), 0) << "on the tail";
    EXPECT_EQ(c.HitTest(POINT{460, 386}), -1) << "past the tail's end";

    ASSERT_TRUE(Drag({305, 295}, {345, 275}));  // by the disc
    EXPECT_EQ(At(0).first, (POINT{340, 280}));
    EXPECT_EQ(At(0).second, end);
    const SelectionPicture picked = selector.ScreenPicture();
    ASSERT_EQ(picked.handles.dotCount, 1);
    EXPECT_EQ(picked.handles.dots[0].centre, end);
    EXPECT_TRUE(selector.OnEditKey(VK_RIGHT, POINT{}));
    EXPECT_EQ(At(0).first, (POINT{341, 280}));
    EXPECT_EQ(At(0).second, end);
    EXPECT_EQ(selector.ScreenPicture().handles.dots[0].centre, end) << "the handle stays on the tail's end";

    ASSERT_TRUE(Drag(end, {470, 420}));  // by the handle
    EXPECT_EQ(At(0).first, (POINT{341, 280}));
    EXPECT_EQ(At(0).second, (POINT{470, 420}));
    EXPECT_EQ(history.Commands().back().kind, kCommandReshape);

    const POINT undone[][2] = {{{341, 280}, end}, {{340, 280}, end}, {centre, end}};
    for (const auto& want : undone) {
        ASSERT_TRUE(actions.Revoke());
        EXPECT_EQ(At(0).first, want[0]);
        EXPECT_EQ(At(0).second, want[1]);
    }
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(actions.Redo());
    EXPECT_EQ(At(0).first, (POINT{341, 280}));
    EXPECT_EQ(At(0).second, (POINT{470, 420}));

    // Without a tail it has no handle and moves whole.
    Draw(kKindMarker, {600, 600}, {600, 600}, 5);
    ASSERT_TRUE(Drag({600, 600}, {620, 610}));
    EXPECT_EQ(selector.ScreenPicture().handles.dotCount, 0);
    EXPECT_EQ(At(1).first, (POINT{620, 610}));
    EXPECT_EQ(At(1).second, (POINT{620, 610}));
}

TEST_F(Selector, ColourAndPenSizeFromTheBarsUndoAndKeepTheShapeInPlace)
{
    Draw(kKindRectangle, {100, 100}, {200, 180}, 1, 0xFF000000u);
    ASSERT_TRUE(Drag({100, 140}, {100, 140}));
    selector.SetColour(0xFF0000FFu);
    selector.SetColour(0xFF0000FFu);  // unchanged: nothing recorded
    selector.SetPenSize(5);
    EXPECT_EQ(history.Count(), 4u);
    EXPECT_EQ(At(0).colour, 0xFF0000FFu);
    EXPECT_EQ(At(0).size, 5);
    // The frame follows the pen; the rectangle stays where it is through a later move.
    EXPECT_EQ(selector.CurrentFrame(), (RECT{95, 95, 205, 185}));
    ASSERT_TRUE(Drag({125, 100}, {135, 100}));  // the top side, clear of the handles
    EXPECT_EQ(At(0).first, (POINT{110, 100}));
    EXPECT_EQ(At(0).second, (POINT{210, 180}));
    ASSERT_TRUE(actions.Revoke());  // the move
    ASSERT_TRUE(actions.Revoke());  // the size
    EXPECT_EQ(At(0).size, 1);
    EXPECT_EQ(At(0).colour, 0xFF0000FFu);
    ASSERT_TRUE(actions.Revoke());  // the colour
    EXPECT_EQ(At(0).colour, 0xFF000000u);
    ASSERT_TRUE(actions.Redo());
    EXPECT_EQ(At(0).colour, 0xFF0000FFu);
}

TEST_F(Selector, WhatIsNotTheSelectorsGoesOnToTheCanvas)
{
    Draw(kKindLine, {300, 300}, {500, 400});
    // Empty space: press and release go on; nothing is recorded. A second click on the same
    // spot goes on too (the text tool makes a box there again).
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(selector.Press(POINT{900, 900}));
        EXPECT_FALSE(selector.Move(POINT{910, 910}));
        EXPECT_FALSE(selector.Release(POINT{900, 900}));
    }
    // Picked up by a click; a drag from the same pixel moves it.
    EXPECT_TRUE(selector.Press(POINT{400, 350}));
    EXPECT_TRUE(selector.Release(POINT{400, 350}));
    EXPECT_EQ(history.Count(), 2u);
    EXPECT_TRUE(Drag(POINT{400, 350}, POINT{410, 350}));
    EXPECT_EQ(history.Count(), 3u);
    EXPECT_EQ(At(0).first, (POINT{310, 300}));
    // A right click ends the edit; the next goes on.
    EXPECT_TRUE(selector.RightButtonUp());
    EXPECT_FALSE(selector.HasSelection());
    EXPECT_FALSE(selector.RightButtonUp());
    // A drag that lost its release (the pointer left and the capture was taken away) does not
    // swallow the presses after it.
    EXPECT_TRUE(selector.Press(POINT{410, 349}));
    EXPECT_TRUE(selector.Move(POINT{420, 360}));
    selector.MouseLeave();
    EXPECT_FALSE(selector.Press(POINT{900, 901}));
    EXPECT_FALSE(selector.Release(POINT{900, 901}));
    EXPECT_EQ(history.Count(), 3u) << "the lost drag is not applied";
    EXPECT_EQ(At(0).first, (POINT{310, 300}));
    // Disabled, the pointer does nothing to annotations.
    selector.SetEnabled(false);
    EXPECT_FALSE(selector.Press(POINT{400, 351}));
    EXPECT_FALSE(selector.HasSelection());
    EXPECT_FALSE(selector.Release(POINT{400, 351}));
}

TEST_F(Selector, HoverCodesOverBodiesAndHandles)
{
    Draw(kKindRectangle, {100, 100}, {200, 180});
    Draw(kKindLine, {300, 300}, {500, 400});
    struct Row {
        POINT p;
        bool hover;
        int part, corner, edge;
    };
    // Nothing selected: bodies only.
    const Row idle[] = {{{100, 140}, true, kPartBody, kNoHandle, kNoHandle},
                        {{400, 350}, true, kPartBody, kNoHandle, kNoHandle},
                        {{150, 140}, false, kPartNone, kNoHandle, kNoHandle}};
    for (const Row& r : idle) {
        EXPECT_FALSE(selector.Move(r.p));
        EXPECT_EQ(canvas.hover, r.hover) << r.p;
        EXPECT_EQ(canvas.hoverPart, r.part) << r.p;
    }
    // The rectangle selected: its corners and edges; the line's ends read as body.
    ASSERT_TRUE(Drag({100, 140}, {100, 140}));
    const Row rect[] = {{{97, 97}, true, kPartCorner, kCornerTopLeft, kNoHandle},
                        {{203, 97}, true, kPartCorner, kCornerTopRight, kNoHandle},
                        {{203, 183}, true, kPartCorner, kCornerBottomRight, kNoHandle},
                        {{97, 183}, true, kPartCorner, kCornerBottomLeft, kNoHandle},
                        {{150, 97}, true, kPartEdge, kNoHandle, kEdgeTop},
                        {{203, 140}, true, kPartEdge, kNoHandle, kEdgeRight},
                        {{150, 183}, true, kPartEdge, kNoHandle, kEdgeBottom},
                        {{97, 140}, true, kPartEdge, kNoHandle, kEdgeLeft},
                        {{100, 120}, true, kPartBody, kNoHandle, kNoHandle},
                        {{150, 140}, false, kPartNone, kNoHandle, kNoHandle}};
    for (const Row& r : rect) {
        EXPECT_FALSE(selector.Move(r.p));
        EXPECT_EQ(canvas.hover, r.hover) << r.p;
        EXPECT_EQ(canvas.hoverPart, r.part) << r.p;
        EXPECT_EQ(canvas.corner, r.corner) << r.p;
        EXPECT_EQ(canvas.edge, r.edge) << r.p;
    }
    ASSERT_TRUE(Drag({400, 350}, {400, 350}));
    EXPECT_FALSE(selector.Move(POINT{500, 400}));
    EXPECT_TRUE(canvas.hover);
    EXPECT_EQ(canvas.hoverPart, kPartBody);
    EXPECT_EQ(canvas.corner, kCornerBottomRight);
}

TEST_F(Selector, TheHitMapRedrawnOnTheWorkerIsTheOneTheNextPressReads)
{
    Draw(kKindRectangle, {100, 100}, {200, 180});
    for (int i = 1; i <= 40; ++i) {
        // Each release hands the redraw to the worker; the very next press must find the
        // rectangle's corner where the release put it.
        const RECT f = selector.HasSelection() ? selector.CurrentFrame() : RECT{97, 97, 203, 183};
        const POINT grab = selector.HasSelection() ? POINT{f.right, f.bottom} : POINT{100, 140};
        ASSERT_TRUE(Drag(grab, POINT{grab.x + 3, grab.y + 2})) << i;
        ASSERT_EQ(
            DecodeHit(selector.HitMap().HitTest(POINT{selector.CurrentFrame().right, selector.CurrentFrame().bottom}))
                .which,
            kCornerBottomRight)
            << i;
    }
    EXPECT_GT(selector.HitMap().WorkerRedraws(), 0);
    // Stopped with a redraw handed over: it ends, and a later one is drawn in place.
    selector.OnEditKey(VK_RIGHT, POINT{});
    selector.Stop();
    EXPECT_FALSE(selector.HitMap().Busy());
    selector.OnEditKey(VK_RIGHT, POINT{});
    const RECT f = selector.CurrentFrame();
    EXPECT_TRUE(selector.HitsSelection(POINT{f.left + 3, (f.top + f.bottom) / 2}));
}

TEST(SelectorHitMap, StoppingWhileRedrawsAreQueuedEndsCleanly)
{
    // Many maps, each stopped (or destroyed) right after a redraw was handed over.
    GraphicMetaData a = Stroke(kKindRectangle, {100, 100}, {900, 700});
    a.size = 5;
    EditState s;
    s.mode = DrawMode::kFourPoint;
    s.first = POINT{95, 95};
    s.second = POINT{905, 705};
    s.pen = 5;
    for (int i = 0; i < 100; ++i) {
        HandleOffsets o;
        SelectionPicture picture = MakeSelectionPicture(a, s, true, true, 1, o);
        SelectorHitMap map;
        map.RebuildLater(picture, RECT{0, 0, 1000, 800});
        map.RebuildLater(picture, RECT{0, 0, 1000, 800});
        if (i % 2) map.Stop();
    }
}

}  // namespace
