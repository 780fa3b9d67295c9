// The step markers' numbers: cases of place, delete and a chosen next number as a table; the
// "next number" with its limits; and a long seeded sequence of places, deletes, undos, redos
// and choices against a plain model that renumbers by hand, as a person reads the markers,
// once over the numbering alone and once through the real collection, history and undo glue
// (with other drawings among the markers, and the shapes layer drawn in parts checked against
// the layer drawn whole).
#include "marker_sequence.h"

#include "annotate_support.h"
#include "annotation_actions.h"
#include "graphic_collection.h"
#include "test_support.h"

#include "stroke_in_progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr MarkerSlot Shown(int runStart = 0) { return MarkerSlot{true, runStart}; }
constexpr MarkerSlot Deleted(int runStart = 0) { return MarkerSlot{false, runStart}; }

struct NumberingCase {
    const char* what;
    std::vector<MarkerSlot> markers;
    std::vector<int> numbers;
    int next;
};

class Numbering : public testing::TestWithParam<NumberingCase> {};

TEST_P(Numbering, VisibleMarkersCountUpThroughTheirRun)
{
    const NumberingCase& c = GetParam();
    EXPECT_EQ(NumberMarkers(c.markers), c.numbers) << c.what;
    EXPECT_EQ(NumberAfter(c.markers), c.next) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Numbering,
    testing::Values(
        NumberingCase{"none yet", {}, {}, 1}, NumberingCase{"three placed", {Shown(), Shown(), Shown()}, {1, 2, 3}, 4},
        NumberingCase{"the second deleted: the third takes its number", {Shown(), Deleted(), Shown()}, {1, 0, 2}, 3},
        NumberingCase{"all deleted: the next starts again", {Deleted(), Deleted()}, {0, 0}, 1},
        NumberingCase{"a run chosen at 10 after two", {Shown(), Shown(), Shown(10), Shown()}, {1, 2, 10, 11}, 12},
        NumberingCase{"the run's first deleted: the run keeps its start",
                      {Shown(), Shown(), Deleted(10), Shown()},
                      {1, 2, 0, 10},
                      11},
        NumberingCase{"a deleted marker before the run does not move it",
                      {Deleted(), Shown(), Shown(10), Shown()},
                      {0, 1, 10, 11},
                      12},
        NumberingCase{"every marker of the last run deleted: its start is next", {Shown(), Deleted(10)}, {1, 0}, 10},
        NumberingCase{"the start number chosen before the first", {Deleted(5), Shown(), Shown()}, {0, 5, 6}, 7}));

TEST(NextNumber, FollowsTheSequenceUntilChosenAndTheChoiceGoesToTheNextMarkerOnly)
{
    std::vector<MarkerSlot> markers{Shown(), Shown(), Shown()};
    NextMarkerNumber next;
    EXPECT_EQ(next.Shown(markers), 4);
    ASSERT_TRUE(next.Step(+1, markers));
    EXPECT_EQ(next.Shown(markers), 5);
    // A delete while a number is chosen does not change the choice.
    markers[0].visible = false;
    EXPECT_EQ(next.Shown(markers), 5);
    EXPECT_EQ(next.TakeRunStart(markers), 5);
    markers.push_back(Shown(5));
    EXPECT_EQ(next.Shown(markers), 6) << "used up: the sequence goes on from the new marker";
    EXPECT_EQ(next.TakeRunStart(markers), 0) << "no choice: the next marker continues the run";

    // Chosen back to what the sequence gives anyway: no new run, so a later delete before it
    // still closes the gap.
    ASSERT_TRUE(next.Step(+1, markers));
    ASSERT_TRUE(next.Step(-1, markers));
    EXPECT_EQ(next.TakeRunStart(markers), 0);
}

TEST(NextNumber, StaysWithinOneAndNinetyNine)
{
    NextMarkerNumber next;
    const std::vector<MarkerSlot> none;
    EXPECT_FALSE(next.CanStep(-1, none));
    EXPECT_FALSE(next.Step(-1, none));
    EXPECT_EQ(next.Shown(none), 1);
    ASSERT_TRUE(next.Step(+10, none));
    EXPECT_EQ(next.Shown(none), 11);
    ASSERT_TRUE(next.Step(+200, none));
    EXPECT_EQ(next.Shown(none), 99);
    EXPECT_FALSE(next.CanStep(+1, none));
    EXPECT_FALSE(next.Step(+1, none));
    EXPECT_EQ(next.Shown(none), 99);

    // A sequence already past 99 (a run from 98 and a few more): + would go back, so it stays;
    // - comes down into the range.
    std::vector<MarkerSlot> longRun{Shown(98), Shown(), Shown(), Shown()};
    NextMarkerNumber after;
    EXPECT_EQ(after.Shown(longRun), 102);
    EXPECT_FALSE(after.Step(+1, longRun));
    EXPECT_EQ(after.Shown(longRun), 102);
    ASSERT_TRUE(after.Step(-1, longRun));
    EXPECT_EQ(after.Shown(longRun), 99);
}

// The markers as a document with an undo and a redo stack, as the history keeps them: a
// placed marker is appended (undo takes it off the end), a deleted one stays hidden (undo
// shows it again); a new marker empties the redo stack, a delete does not.
class MarkerDocument {
public:
    std::vector<MarkerSlot> slots;

    void Place(NextMarkerNumber& next)
    {
        slots.push_back(MarkerSlot{true, next.TakeRunStart(slots)});
        undo_.push_back(Step{true, static_cast<int>(slots.size()) - 1, slots.back().runStart});
        redo_.clear();
    }
    void Delete(int i)
    {
        slots[static_cast<size_t>(i)].visible = false;
        undo_.push_back(Step{false, i, 0});
    }
    bool Undo()
    {
        if (undo_.empty()) return false;
        const Step s = undo_.back();
        undo_.pop_back();
        if (s.create)
            slots.pop_back();
        else
            slots[static_cast<size_t>(s.index)].visible = true;
        redo_.push_back(s);
        return true;
    }
    bool Redo()
    {
        if (redo_.empty()) return false;
        const Step s = redo_.back();
        redo_.pop_back();
        if (s.create)
            slots.push_back(MarkerSlot{true, s.runStart});
        else
            slots[static_cast<size_t>(s.index)].visible = false;
        undo_.push_back(s);
        return true;
    }

private:
    struct Step {
        bool create;
        int index;
        int runStart;
    };
    std::vector<Step> undo_, redo_;
};

// The plain model: every marker keeps the number it shows (a deleted one, the number it would
// show again), renumbered by hand the way a person reads them: deleting a marker takes one
// off every later marker of its run, bringing it back adds one again; a new marker takes the
// chosen number or one more than the last.
struct Model {
    struct Marker {
        bool visible;
        int number;
        bool beginsRun;
    };
    struct Step {
        bool create;
        int index;
        Marker marker;  // create: as placed
    };
    std::vector<Marker> markers;
    std::vector<Step> undo, redo;
    int chosen = 0;

    int Continuing() const
    {
        if (markers.empty()) return 1;
        return markers.back().number + (markers.back().visible ? 1 : 0);
    }
    int ShownNext() const { return chosen ? chosen : Continuing(); }
    void RenumberAfter(int i, int by)
    {
        for (size_t j = static_cast<size_t>(i) + 1; j < markers.size() && !markers[j].beginsRun; ++j)
            markers[j].number += by;
    }
    void SetVisible(int i, bool visible)
    {
        markers[static_cast<size_t>(i)].visible = visible;
        RenumberAfter(i, visible ? +1 : -1);
    }
    void Add(Marker m)
    {
        if (!m.beginsRun) m.number = Continuing();
        markers.push_back(m);
    }
    void Place()
    {
        const int number = ShownNext();
        Add(Marker{true, number, markers.empty() || number != Continuing()});
        chosen = 0;
        undo.push_back(Step{true, static_cast<int>(markers.size()) - 1, markers.back()});
        redo.clear();
    }
    void Delete(int i)
    {
        SetVisible(i, false);
        undo.push_back(Step{false, i, {}});
    }
    void Undo()
    {
        if (undo.empty()) return;
        Step s = undo.back();
        undo.pop_back();
        if (s.create)
            markers.pop_back();
        else
            SetVisible(s.index, true);
        redo.push_back(s);
    }
    void Redo()
    {
        if (redo.empty()) return;
        Step s = redo.back();
        redo.pop_back();
        if (s.create)
            Add(s.marker);
        else
            SetVisible(s.index, false);
        undo.push_back(s);
    }
    void Choose(int delta)
    {
        const int shown = ShownNext();
        const int to = std::clamp(shown + delta, 1, 99);
        if (delta > 0 ? to > shown : to < shown) chosen = to;
    }
    std::vector<int> Numbers() const
    {
        std::vector<int> out;
        for (const Marker& m : markers) out.push_back(m.visible ? m.number : 0);
        return out;
    }
};

class RandomMarkerSequence : public testing::TestWithParam<unsigned> {};

TEST_P(RandomMarkerSequence, NumbersFollowThePlainModel)
{
    std::mt19937 rng(GetParam());
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    MarkerDocument doc;
    NextMarkerNumber next;
    Model model;
    // The numbers before each step still on the undo stack: undoing it gives exactly these.
    std::vector<std::vector<int>> before;

    for (int step = 0; step < 4000; ++step) {
        const int roll = pick(100);
        const std::vector<int> now = NumberMarkers(doc.slots);
        std::string what;
        if (roll < 35) {
            what = "place";
            before.push_back(now);
            doc.Place(next);
            model.Place();
        } else if (roll < 50) {
            std::vector<int> visible;
            for (size_t i = 0; i < doc.slots.size(); ++i)
                if (doc.slots[i].visible) visible.push_back(static_cast<int>(i));
            if (visible.empty()) continue;
            const int i = visible[static_cast<size_t>(pick(static_cast<int>(visible.size())))];
            what = "delete " + std::to_string(i);
            before.push_back(now);
            doc.Delete(i);
            model.Delete(i);
        } else if (roll < 70) {
            what = "undo";
            if (doc.Undo()) {
                ASSERT_EQ(NumberMarkers(doc.slots), before.back()) << "step " << step << ": undo changed other numbers";
                before.pop_back();
            }
            model.Undo();
        } else if (roll < 85) {
            what = "redo";
            if (doc.Redo()) before.push_back(now);
            model.Redo();
        } else {
            const int deltas[] = {-1, +1, -10, +10};
            const int delta = deltas[pick(4)];
            what = "next number " + std::to_string(delta);
            next.Step(delta, doc.slots);
            model.Choose(delta);
        }
        SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
        ASSERT_EQ(NumberMarkers(doc.slots), model.Numbers());
        ASSERT_EQ(next.Shown(doc.slots), model.ShownNext());
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomMarkerSequence, testing::Values(20240611u, 7u, 31337u));

// The markers as the canvas makes them: placed through the undo glue with the tool state's next
// number, deleted as the selector deletes, undone and redone as the keys do; rectangles drawn
// in between count for nothing.
class MarkersOnACanvas {
public:
    MarkersOnACanvas() : c(&owner, history, redo), actions(c, host) { actions.BeginRegion(); }

    bool Place(POINT at, POINT tailEnd, int size)
    {
        ToolAttributes tool{size, 0xFF2323EEu, 10, &next};
        GraphicMetaData s;
        s.kind = kKindMarker;
        s.first = at;
        s.second = tailEnd;
        return actions.Commit(std::move(s), tool);
    }
    bool Rectangle(POINT a, POINT b)
    {
        GraphicMetaData s;
        s.kind = kKindRectangle;
        s.first = a;
        s.second = b;
        return actions.Commit(std::move(s), ToolAttributes{3, 0xFF00FF00u, 10});
    }
    void Delete(int id)
    {
        actions.RecordDelete(id);
        c.SetVisible(id, false);
    }
    // The numbers the markers show once drawn (0 for a deleted one).
    std::vector<int> Numbers()
    {
        c.RenderShapes(-1);
        std::vector<int> out;
        for (const auto& a : c.Annotations())
            if (a->kind == kKindMarker) out.push_back(a->visible ? a->number : 0);
        return out;
    }
    // The shapes layer as drawn step by step, and as drawn whole.
    std::vector<uint32_t> Layer()
    {
        std::vector<uint32_t> px;
        if (SOUI::IBitmapS* layer = c.RenderShapes(-1))
            for (int y = 0; y < static_cast<int>(layer->Height()); ++y)
                for (int x = 0; x < static_cast<int>(layer->Width()); ++x) px.push_back(PixelAt(layer, x, y));
        return px;
    }

    FakeCanvas owner{SIZE{320, 240}};
    History history;
    RedoStack redo;
    GraphicCollection c;
    FakeHost host;
    AnnotationActions actions;
    NextMarkerNumber next;
};

class RandomMarkersOnACanvas : public testing::TestWithParam<unsigned> {};

TEST_P(RandomMarkersOnACanvas, NumbersFollowThePlainModelAndTheLayerShowsThem)
{
    std::mt19937 rng(GetParam());
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto somewhere = [&] { return POINT{20 + pick(280), 20 + pick(200)}; };
    MarkersOnACanvas canvas;
    Model model;
    // Which steps on the undo and redo stacks are markers' (a rectangle's changes no number).
    std::vector<bool> undoIsMarker, redoIsMarker;
    std::vector<std::vector<int>> before;

    for (int step = 0; step < 600; ++step) {
        const int roll = pick(100);
        const std::vector<int> now = canvas.Numbers();
        std::string what;
        if (roll < 30) {
            what = "place";
            const POINT at = somewhere();
            const POINT end = pick(2) ? at : somewhere();
            ASSERT_TRUE(canvas.Place(at, end, 1 + 2 * pick(3)));
            model.Place();
            before.push_back(now);
            undoIsMarker.push_back(true);
            redoIsMarker.clear();
        } else if (roll < 38) {
            what = "rectangle";
            const POINT a = somewhere();
            ASSERT_TRUE(canvas.Rectangle(a, POINT{a.x + 15, a.y + 10}));
            model.redo.clear();
            before.push_back(now);
            undoIsMarker.push_back(false);
            redoIsMarker.clear();
        } else if (roll < 50) {
            std::vector<int> markers;  // ids of visible markers, and their place among the markers
            std::vector<int> places;
            int place = 0;
            for (const auto& a : canvas.c.Annotations()) {
                if (a->kind != kKindMarker) continue;
                if (a->visible) {
                    markers.push_back(a->id);
                    places.push_back(place);
                }
                ++place;
            }
            if (markers.empty()) continue;
            const size_t i = static_cast<size_t>(pick(static_cast<int>(markers.size())));
            what = "delete marker " + std::to_string(places[i]);
            canvas.Delete(markers[i]);
            model.Delete(places[i]);
            before.push_back(now);
            undoIsMarker.push_back(true);
        } else if (roll < 70) {
            what = "undo";
            if (canvas.actions.Revoke()) {
                ASSERT_EQ(canvas.Numbers(), before.back()) << "step " << step << ": undo changed other numbers";
                before.pop_back();
                if (undoIsMarker.back()) model.Undo();
                redoIsMarker.push_back(undoIsMarker.back());
                undoIsMarker.pop_back();
            }
        } else if (roll < 85) {
            what = "redo";
            if (canvas.actions.Redo()) {
                before.push_back(now);
                if (redoIsMarker.back()) model.Redo();
                undoIsMarker.push_back(redoIsMarker.back());
                redoIsMarker.pop_back();
            }
        } else {
            const int deltas[] = {-1, +1, -10, +10};
            const int delta = deltas[pick(4)];
            what = "next number " + std::to_string(delta);
            canvas.next.Step(delta, canvas.c.MarkerSlots());
            model.Choose(delta);
        }
        SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
        ASSERT_EQ(canvas.Numbers(), model.Numbers());
        ASSERT_EQ(canvas.next.Shown(canvas.c.MarkerSlots()), model.ShownNext());
        if (step % 25 == 0) {
            const std::vector<uint32_t> inParts = canvas.Layer();
            canvas.c.InvalidateLayers();
            ASSERT_EQ(inParts, canvas.Layer()) << "the layer drawn in parts differs from the layer drawn whole";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomMarkersOnACanvas, testing::Values(20240611u, 99u));

// A click places a marker without a tail; a release inside its disc is no tail either; a
// marker the collection refuses leaves the chosen next number for the next one.
TEST(PlacingAMarker, AClickIsADiscAndARefusedMarkerKeepsTheNextNumber)
{
    StrokeInProgress stroke;
    const RECT region{0, 0, 320, 240}, canvasRect{0, 0, 320, 240};
    stroke.Press(POINT{100, 100}, kKindMarker, kPenBig, region, canvasRect);
    EXPECT_TRUE(stroke.Release(POINT{100, 100}, false).has_value()) << "a click places a marker";
    stroke.Press(POINT{100, 100}, kKindRectangle, kPenBig, region, canvasRect);
    EXPECT_FALSE(stroke.Release(POINT{100, 100}, false).has_value()) << "a click draws no rectangle";

    MarkersOnACanvas canvas;
    ASSERT_TRUE(canvas.Place(POINT{100, 100}, POINT{108, 105}, kPenBig));
    EXPECT_EQ(canvas.c.Annotation(0)->second, (POINT{100, 100})) << "a tail's end inside the disc is no tail";

    ASSERT_TRUE(canvas.next.Step(+10, canvas.c.MarkerSlots()));
    while (canvas.c.EntryCount() < GraphicCollection::kMaxEntries) canvas.c.AddMosaic({{5, 5}, {6, 6}}, 1, 10);
    EXPECT_FALSE(canvas.Place(POINT{200, 100}, POINT{200, 100}, kPenBig));
    EXPECT_EQ(canvas.next.Shown(canvas.c.MarkerSlots()), 12) << "the refused marker did not use up the choice";
}

}  // namespace
