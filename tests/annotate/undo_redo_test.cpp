// Undo and redo through the canvas's glue: each record kind undone and redone as a pair,
// batches of redo after undo-all, what empties the redo stack, the collection's limit, and
// records whose text editor is gone.
#include "annotate_support.h"
#include "annotation_actions.h"
#include "rect_helpers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr Colour kRed = MakeColour(255, 0, 0, 255);
constexpr Colour kGreen = MakeColour(0, 160, 0, 255);

// A capture with a fixed region: the collection, the glue and the canvas's stand-ins.
struct Capture {
    FakeCanvas canvas;
    History history;
    RedoStack redo;
    GraphicCollection c{&canvas, history, redo};
    FakeHost host;
    FakeEditors editors;
    AnnotationActions actions{c, host, &editors};

    Capture() { actions.BeginRegion(); }

    bool Draw(GraphicMetaData s, int size = 3, Colour colour = kRed)
    {
        return actions.Commit(std::move(s), ToolAttributes{size, colour, 10});
    }
    bool DrawRect(RECT r) { return Draw(Stroke(kKindRectangle, {r.left, r.top}, {r.right, r.bottom})); }
    bool DrawMosaic(PointList points, int level)
    {
        GraphicMetaData s;
        s.kind = kKindMosaic;
        s.points = std::move(points);
        return actions.Commit(std::move(s), ToolAttributes{5, kRed, level});
    }
    int Text(POINT at)
    {
        const int editor = editors.Create(at);
        actions.RecordTextCreate(editor);
        return editor;
    }
    void MoveText(int editor, POINT to)
    {
        const POINT from = editors.EditorPosition(editor);
        editors.PlaceEditor(editor, to);
        actions.RecordTextMove(from, editor);
    }
    // The selector's edits: recorded first, then applied, then the id map redrawn.
    void SelectorMove(int id, int dx, int dy)
    {
        actions.RecordMove(dx, dy, id);
        c.MoveAnnotation(id, dx, dy);
        SelectorDone();
    }
    void SelectorDelete(int id)
    {
        actions.RecordDelete(id);
        c.SetVisible(id, false);
        SelectorDone();
    }
    void SelectorReshape(int id, const std::function<void(GraphicMetaData&)>& change)
    {
        actions.RecordReshape(id);
        change(*c.Annotation(id));
        SelectorDone();
    }
    void SelectorDone()
    {
        c.RecomputeBoundsLater();
        c.RedrawIdMap(-1);
    }

    Snapshot State() const { return TakeSnapshot(c, &editors); }
    // Every step keeps the history and the action list in step, and the id map up to date.
    void ExpectConsistent(const std::string& when)
    {
        EXPECT_EQ(actions.ActionCount(), history.Count()) << when;
        const IdMapPixels now = CopyIdMap(c);
        c.InvalidateLayers();
        c.RedrawIdMap(-1);
        EXPECT_TRUE(CopyIdMap(c) == now) << when << ": the id map is stale";
    }
};

struct PairCase {
    const char* what;
    std::function<void(Capture&)> before;
    std::function<void(Capture&)> change;
};

TEST(UndoRedoPairs, EachRecordKindUndoesAndRedoesToTheSameState)
{
    const PairCase cases[] = {
        {"draw a rectangle", [](Capture&) {},
         [](Capture& k) {
             k.DrawRect({100, 100, 300, 200});
         }},
        {"draw an arrow over a rectangle",
         [](Capture& k) {
             k.DrawRect({100, 100, 300, 200});
         },
         [](Capture& k) {
             k.Draw(Stroke(kKindArrow, {50, 50}, {250, 150}));
         }},
        {"draw a pen stroke", [](Capture&) {},
         [](Capture& k) {
             k.Draw(PenStroke({{10, 10}, {40, 60}, {90, 20}}), 5, kGreen);
         }},
        {"draw a highlighter", [](Capture&) {},
         [](Capture& k) {
             k.Draw(Stroke(kKindHighlighter, {300, 300}, {100, 250}), 1);
         }},
        {"draw a mosaic stroke",
         [](Capture& k) {
             k.DrawRect({100, 100, 300, 200});
         },
         [](Capture& k) {
             k.DrawMosaic({{500, 500}, {600, 520}, {650, 600}}, 20);
         }},
        {"move a rectangle",
         [](Capture& k) {
             k.DrawRect({100, 100, 300, 200});
         },
         [](Capture& k) { k.SelectorMove(0, 40, -30); }},
        {"move a pen stroke",
         [](Capture& k) {
             k.Draw(PenStroke({{10, 10}, {40, 60}}));
         },
         [](Capture& k) { k.SelectorMove(0, 500, 400); }},
        {"delete an ellipse",
         [](Capture& k) {
             k.Draw(Stroke(kKindEllipse, {100, 100}, {300, 200}));
         },
         [](Capture& k) { k.SelectorDelete(0); }},
        {"resize a rectangle",
         [](Capture& k) {
             k.DrawRect({100, 100, 300, 200});
         },
         [](Capture& k) { k.SelectorReshape(0, [](GraphicMetaData& a) {
                              a.second = POINT{500, 450};
                          }); }},
        {"turn a line",
         [](Capture& k) {
             k.Draw(Stroke(kKindLine, {100, 100}, {300, 200}));
         },
         [](Capture& k) { k.SelectorReshape(0, [](GraphicMetaData& a) {
                              a.first = POINT{400, 50};
                          }); }},
        {"reshape a pen stroke",
         [](Capture& k) {
             k.Draw(PenStroke({{10, 10}, {40, 60}, {90, 20}}));
         },
         [](Capture& k) { k.SelectorReshape(0, [](GraphicMetaData& a) {
                              a.points = {{10, 10}, {200, 300}};
                          }); }},
        {"create a text box",
         [](Capture& k) {
             k.DrawRect({100, 100, 300, 200});
         },
         [](Capture& k) {
             k.Text({400, 400});
         }},
        {"move a text box",
         [](Capture& k) {
             k.Text({400, 400});
         },
         [](Capture& k) {
             k.MoveText(0, {600, 120});
         }},
    };
    for (const PairCase& pc : cases) {
        SCOPED_TRACE(pc.what);
        Capture k;
        pc.before(k);
        const Snapshot before = k.State();
        const size_t records = k.history.Count();
        pc.change(k);
        const Snapshot after = k.State();
        ASSERT_FALSE(after == before);
        ASSERT_EQ(k.history.Count(), records + 1);
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(k.actions.Revoke());
            EXPECT_EQ(k.State(), before);
            EXPECT_EQ(k.history.Count(), records);
            k.ExpectConsistent("after undo");
            ASSERT_TRUE(k.actions.Redo());
            EXPECT_EQ(k.State(), after);
            EXPECT_EQ(k.history.Count(), records + 1);
            EXPECT_TRUE(k.redo.Empty());
            k.ExpectConsistent("after redo");
        }
    }
}

TEST(UndoRedo, TheLastUndoneComesBackFirst)
{
    Capture k;
    k.DrawRect({100, 100, 200, 200});
    const Snapshot a = k.State();
    k.DrawRect({300, 100, 400, 200});
    const Snapshot ab = k.State();
    k.actions.Revoke();
    k.actions.Revoke();
    EXPECT_EQ(k.c.AnnotationCount(), 0u);
    EXPECT_EQ(k.host.historyEmpty, true);
    k.actions.Redo();
    EXPECT_EQ(k.State(), a);
    EXPECT_EQ(k.c.HitTest({100, 150}), 0);
    EXPECT_EQ(k.c.HitTest({300, 150}), -1);
    k.actions.Redo();
    EXPECT_EQ(k.State(), ab);
    EXPECT_EQ(k.c.HitTest({300, 150}), 1);
    EXPECT_FALSE(k.actions.Redo());
    k.ExpectConsistent("after the redos");
}

TEST(UndoRedo, UndoAllIsRedoneAtOnce)
{
    Capture k;
    k.DrawRect({100, 100, 200, 200});
    k.Draw(PenStroke({{10, 10}, {40, 60}}));
    k.DrawMosaic({{500, 500}, {600, 520}}, 10);
    k.Text({700, 300});
    k.Draw(Stroke(kKindArrow, {50, 400}, {250, 300}));
    k.SelectorMove(0, 5, 5);
    const Snapshot everything = k.State();

    ASSERT_TRUE(k.actions.RevokeAll());
    EXPECT_EQ(k.c.EntryCount(), 0u);
    EXPECT_FALSE(k.editors.slots[0]->visible);
    EXPECT_EQ(k.history.Count(), 1u);
    EXPECT_EQ(k.actions.ActionCount(), 1u);
    EXPECT_TRUE(k.host.discardEditors);
    EXPECT_EQ(k.host.historyEmpty, true);
    EXPECT_EQ(k.redo.Count(), 6u);

    // Undone in one batch: one redo brings it all back.
    ASSERT_TRUE(k.actions.Redo());
    EXPECT_EQ(k.State(), everything);
    EXPECT_TRUE(k.redo.Empty());
    EXPECT_EQ(k.history.Count(), 7u);
    k.ExpectConsistent("after the redo");

    // Single undos after it are single redos again.
    k.actions.Revoke();
    k.actions.Revoke();
    k.actions.Redo();
    EXPECT_EQ(k.redo.Count(), 1u);
}

TEST(UndoRedo, ANewDrawingEmptiesTheRedoStackASelectorEditDoesNot)
{
    Capture k;
    k.DrawRect({100, 100, 200, 200});
    k.DrawRect({300, 100, 400, 200});
    k.actions.Revoke();
    k.SelectorMove(0, 10, 10);  // the selector's edit leaves the undone drawing redoable
    ASSERT_TRUE(k.actions.Redo());
    EXPECT_EQ(k.c.AnnotationCount(), 2u);
    EXPECT_EQ(k.c.Annotation(0)->first, (POINT{110, 110}));

    k.actions.Revoke();
    k.Draw(Stroke(kKindLine, {500, 500}, {600, 600}));  // a new drawing: nothing to redo
    EXPECT_FALSE(k.actions.Redo());
    EXPECT_EQ(k.c.Annotation(1)->kind, static_cast<uint32_t>(kKindLine));
    EXPECT_EQ(k.c.AnnotationCount(), 2u);
    k.ExpectConsistent("at the end");
}

TEST(UndoRedo, NothingIsUndoneBelowTheBaseOrDuringAnEdit)
{
    Capture k;
    EXPECT_EQ(k.history.Count(), 1u);  // the base record
    EXPECT_TRUE(k.actions.CanRevoke());
    EXPECT_FALSE(k.actions.Revoke());
    EXPECT_EQ(k.host.historyEmpty, true);
    EXPECT_EQ(k.history.Count(), 1u);
    EXPECT_FALSE(k.actions.Redo());

    k.DrawRect({100, 100, 200, 200});
    k.host.editInProgress = true;  // the button is down in a stroke, or the selector drags
    EXPECT_FALSE(k.actions.CanRevoke());
    EXPECT_FALSE(k.actions.Revoke());
    EXPECT_FALSE(k.actions.RevokeAll());
    EXPECT_EQ(k.c.AnnotationCount(), 1u);
    k.host.editInProgress = false;
    EXPECT_TRUE(k.actions.Revoke());

    // A second region fixed on the same capture keeps the one base record.
    k.actions.ResetActions();
    k.actions.BeginRegion();
    EXPECT_EQ(k.history.Count(), 1u);
    EXPECT_EQ(k.actions.ActionCount(), 1u);
}

TEST(UndoRedo, AnUndoRepaintsWhereTheAnnotationWasAndWhereItIs)
{
    Capture k;
    k.DrawRect({100, 100, 200, 200});
    k.DrawRect({1500, 800, 1600, 900});
    k.SelectorMove(0, 0, 500);  // the shapes area now ends at the moved rectangle
    k.host.repainted.clear();
    k.actions.Revoke();
    ASSERT_EQ(k.host.repainted.size(), 1u);
    const RECT area = k.host.repainted[0];
    EXPECT_TRUE(PointInRectInclusive({100, 100}, area)) << area;
    EXPECT_TRUE(PointInRectInclusive({200, 700}, area)) << area;
    EXPECT_GT(k.host.shapesRefreshed, 0);
}

// At its limit the collection refuses an add: nothing may be recorded for it, or a later undo
// would take away an annotation that was there before.
TEST(UndoRedo, ARefusedAddRecordsNothingAndUndoRemovesTheLastOneTaken)
{
    Capture k;
    k.DrawRect({5, 5, 1915, 1075});
    for (int i = 0; i < 3790; ++i) ASSERT_TRUE(k.DrawMosaic({{i % 1800, 100}, {i % 1800 + 5, 110}}, 10));
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(k.Draw(Stroke(kKindLine, {100, 300 + 10 * i}, {400, 300 + 10 * i})));
    ASSERT_TRUE(k.Draw(Stroke(kKindEllipse, {600, 600}, {700, 700})));  // the 3801st
    ASSERT_EQ(k.c.EntryCount(), 3801u);
    k.SelectorMove(3, 0, 5);
    k.actions.Revoke();  // the move, so that there is something to redo
    const size_t records = k.history.Count();
    const size_t entries = k.actions.ActionCount();
    const Snapshot full = k.State();

    LogLines log;
    EXPECT_FALSE(k.Draw(Stroke(kKindRectangle, {800, 600}, {900, 700})));
    EXPECT_FALSE(k.Draw(PenStroke({{800, 600}, {900, 700}})));
    EXPECT_FALSE(k.DrawMosaic({{800, 600}, {900, 700}}, 10));
    EXPECT_TRUE(log.Contains(L"not added"));
    EXPECT_EQ(k.history.Count(), records);
    EXPECT_EQ(k.actions.ActionCount(), entries);
    EXPECT_EQ(k.State(), full);
    EXPECT_EQ(k.redo.Count(), 1u);  // a refused stroke empties nothing either

    ASSERT_TRUE(k.actions.Redo());
    EXPECT_EQ(k.c.Annotation(3)->first, (POINT{100, 325}));
    k.actions.Revoke();
    k.actions.Revoke();  // the ellipse, the last one taken
    ASSERT_EQ(k.c.AnnotationCount(), 10u);
    EXPECT_EQ(k.c.Annotation(9)->kind, static_cast<uint32_t>(kKindLine));
    EXPECT_EQ(k.c.MosaicCount(), 3790u);
    EXPECT_TRUE(k.Draw(Stroke(kKindRectangle, {800, 600}, {900, 700})));
}

TEST(UndoRedo, UndoAllWithAnEmptyActionListStillUndoesEverythingAndEnds)
{
    // The canvas empties its action list when a region is typed in, while the history keeps
    // its records.
    Capture k;
    k.DrawRect({100, 100, 200, 200});
    k.Text({300, 300});
    k.DrawMosaic({{500, 500}, {600, 520}}, 10);
    const Snapshot everything = k.State();
    k.actions.ResetActions();
    ASSERT_EQ(k.actions.ActionCount(), 0u);

    ASSERT_TRUE(k.actions.RevokeAll());
    EXPECT_EQ(k.c.EntryCount(), 0u);
    EXPECT_FALSE(k.editors.slots[0]->visible);
    EXPECT_EQ(k.history.Count(), 1u);
    EXPECT_EQ(k.redo.Count(), 3u);
    ASSERT_TRUE(k.actions.Redo());
    EXPECT_EQ(k.State(), everything);

    // A single undo likewise goes by the history.
    k.actions.ResetActions();
    EXPECT_TRUE(k.actions.Revoke());
    EXPECT_EQ(k.c.MosaicCount(), 0u);
}

TEST(UndoRedo, RecordsOfTextEditorsThatAreGoneAreReportedAndSkipped)
{
    // Undo-all, then a press discards every text editor; the redo stack still holds their
    // records. The redo goes on with the rest of the batch.
    {
        Capture k;
        k.Text({300, 300});
        k.DrawRect({100, 100, 200, 200});
        k.MoveText(0, {400, 300});
        k.actions.RevokeAll();
        ASSERT_TRUE(k.host.discardEditors);
        k.editors.DiscardAll();
        LogLines log;
        EXPECT_TRUE(k.actions.Redo());
        EXPECT_TRUE(log.Contains(L"edit ctrl is empty"));
        EXPECT_EQ(k.c.AnnotationCount(), 1u);
        EXPECT_TRUE(k.redo.Empty());
        EXPECT_EQ(k.history.Count(), 2u);
        k.ExpectConsistent("after a redo with a gone editor");
        EXPECT_TRUE(k.actions.Revoke());
        EXPECT_EQ(k.c.AnnotationCount(), 0u);
    }
    // An index beyond the editor list.
    {
        Capture k;
        for (int i = 0; i < 4; ++i) k.Text({100 * i, 50});
        k.actions.RevokeAll();
        k.editors.slots.resize(1);
        LogLines log;
        k.actions.Redo();
        EXPECT_TRUE(log.Contains(L"out of range index in edit_ctrls"));
        EXPECT_TRUE(k.editors.slots[0]->visible);
        EXPECT_EQ(k.history.Count(), 2u);
        EXPECT_EQ(k.actions.ActionCount(), 2u);
    }
    // Undo of a text step whose editor was destroyed: reported, the record dropped, the undo
    // goes on to the steps before it.
    {
        Capture k;
        k.DrawRect({100, 100, 200, 200});
        k.Text({300, 300});
        k.editors.Destroy(0);
        LogLines log;
        EXPECT_TRUE(k.actions.Revoke());
        EXPECT_TRUE(log.Contains(L"edit ctrl is empty"));
        EXPECT_EQ(k.history.Count(), 2u);
        EXPECT_TRUE(k.redo.Empty());
        EXPECT_TRUE(k.actions.Revoke());
        EXPECT_EQ(k.c.AnnotationCount(), 0u);
        k.ExpectConsistent("after undoing past a gone editor");
    }
    // No text editors at all (a canvas without the text tool).
    {
        Capture k;
        k.actions.SetTextEditors(nullptr);
        k.actions.RecordTextCreate(0);
        LogLines log;
        EXPECT_TRUE(k.actions.Revoke());
        EXPECT_TRUE(log.Contains(L"edit ctrl is empty"));
    }
}

TEST(UndoRedo, RemovingAnEmptyTextEditorDropsItsEntriesAndRecords)
{
    Capture k;
    k.Text({100, 100});
    k.DrawRect({100, 100, 200, 200});
    const int empty = k.Text({300, 300});
    k.MoveText(empty, {350, 300});
    k.actions.Revoke();  // its move goes onto the redo stack
    k.actions.RemoveTextEditor(empty);
    k.editors.Destroy(empty);
    EXPECT_EQ(k.history.Count(), 3u);
    EXPECT_EQ(k.actions.ActionCount(), 3u);
    EXPECT_TRUE(k.redo.Empty());
    k.actions.Revoke();
    EXPECT_EQ(k.c.AnnotationCount(), 0u);
    k.actions.Revoke();
    EXPECT_FALSE(k.editors.slots[0]->visible);
    EXPECT_EQ(k.history.Count(), 1u);
}

}  // namespace
