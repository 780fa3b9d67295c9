// A long seeded sequence of what a user and the canvas do (strokes, undo, redo, undo-all,
// the selector's edits, recorded directly and made through the selector itself by presses,
// drags, keys and the bars, text boxes made, moved, emptied and discarded, a region typed in)
// against a simple model of the document and its undo and redo stacks. After every step the
// collection, the history, the redo stack and the action list must agree with the model, and
// now and then the layers drawn in parts must equal the layers drawn whole.
#include "annotate_support.h"
#include "annotation_actions.h"
#include "annotation_selector.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Feeds one random step at a time to the real collection, history and selector and does the same
// step to the Model, then compares the two as Snapshot values. LayerHost ties the real parts
// together by drawing layers and ending selector edits on request. A branch that finds nothing to
// act on continues before it has changed anything, and the others fall through to the checks at
// the end of the loop. All choices come from one generator, so a seed replays its run, and a draw
// added or moved changes all the steps after it.
constexpr int kW = 320;
constexpr int kH = 240;

// The canvas: takes its layers again when told (leaving out what the selector edits), and
// has the selector finish its edit before undo and redo, as the real one does.
class LayerHost : public FakeHost, public SelectorHost {
public:
    explicit LayerHost(GraphicCollection& c) : c_(c) {}
    // Draws for real, so that partial redraws happen at the moments the actions ask for them. The
    // shape being edited stays out of the shapes layer, because the stored index is passed on.
    void RefreshLayers(bool shapes, bool mosaics) override
    {
        FakeHost::RefreshLayers(shapes, mosaics);
        if (shapes) c_.RenderShapes(edited);
        if (mosaics) c_.RenderMosaics();
    }
    bool EditInProgress() const override
    {
        // The pointer is null until the test sets it: the selector's constructor needs this host,
        // so the host has to exist first.
        return FakeHost::EditInProgress() || (selector && selector->EditInProgress());
    }
    void FinishSelectorEdit() override
    {
        FakeHost::FinishSelectorEdit();
        if (selector) selector->FinishEdit();
    }
    void SetHoverCodes(bool, int, int, int) override {}
    // Keeps the index before drawing, so that a later RefreshLayers leaves out the same shape; -1
    // leaves out none.
    void SetEditedAnnotation(int index) override
    {
        edited = index;
        c_.RenderShapes(index);
    }
    void AnnotationPicked(int, int, Colour) override {}
    void RepaintSelection(const RECT&) override {}
    RECT CanvasBounds() const override { return RECT{0, 0, kW, kH}; }

    // Not owned. It points to a local of the test.
    AnnotationSelector* selector = nullptr;
    int edited = -1;

private:
    GraphicCollection& c_;
};

// The model: the document as plain values, and each undoable step with what it needs to be
// done and undone. Moves and reshapes swap geometry both ways, as the history does.
struct Model {
    struct Editor {
        bool visible;
        POINT position;
    };
    enum class Type { Stroke, Mosaic, Move, Delete, Reshape, Restyle, TextCreate, TextMove };
    // One undoable step. Which fields count depends on the type; the others keep their defaults.
    struct Step {
        Type type;
        Snapshot::Shape shape{};    // Stroke
        Snapshot::Mosaic mosaic{};  // Mosaic
        int index = 0;              // annotation or editor
        int dx = 0, dy = 0;         // Move
        // Always the half the shape does not have at the moment: each swap puts this one in and
        // keeps the replaced one here, ready for the opposite direction.
        Snapshot::Shape other{};    // Reshape: the geometry to swap in; Restyle: colour and size
        POINT otherPosition{};      // TextMove: the position to swap in
        bool Text() const { return type == Type::TextCreate || type == Type::TextMove; }
    };

    std::vector<Snapshot::Shape> shapes;
    std::vector<Snapshot::Mosaic> mosaics;
    // A removed editor leaves an empty slot, so the indices held by steps and by the test keep
    // pointing to the same editors.
    std::vector<std::optional<Editor>> editors;
    std::vector<Step> undo;
    // Each undone step with the number of the undo that took it off. Equal numbers lie next to
    // each other, as the number only grows, and are redone together.
    std::vector<std::pair<int, Step>> redo;
    int batch = 0;

    // The range check matters: a click after an undo-all empties the list while steps that name
    // its editors can still be on the stacks.
    bool Alive(int e) const { return e >= 0 && e < static_cast<int>(editors.size()) && editors[e].has_value(); }

    // Its own inverse, so Apply and Reverse make the same call. Colour, size and visibility are
    // not touched.
    static void SwapGeometry(Snapshot::Shape& a, Snapshot::Shape& b)
    {
        std::swap(a.first, b.first);
        std::swap(a.second, b.second);
        std::swap(a.points, b.points);
    }
    static void SwapStyle(Snapshot::Shape& a, Snapshot::Shape& b)
    {
        std::swap(a.colour, b.colour);
        std::swap(a.size, b.size);
    }

    // Takes the step by reference because the swapping types change it; the caller must store the
    // step after this call, not a copy from before it.
    void Apply(Step& s)
    {
        switch (s.type) {
        case Type::Stroke: shapes.push_back(s.shape); break;
        case Type::Mosaic: mosaics.push_back(s.mosaic); break;
        case Type::Move: Offset(shapes[s.index], s.dx, s.dy); break;
        case Type::Delete: shapes[s.index].visible = false; break;
        case Type::Reshape: SwapGeometry(shapes[s.index], s.other); break;
        case Type::Restyle: SwapStyle(shapes[s.index], s.other); break;
        case Type::TextCreate: editors[s.index]->visible = true; break;
        case Type::TextMove: std::swap(editors[s.index]->position, s.otherPosition); break;
        }
    }
    void Reverse(Step& s)
    {
        switch (s.type) {
        // Taking the last one is right only because steps are reversed newest first: drawings made
        // later have already gone.
        case Type::Stroke: shapes.pop_back(); break;
        case Type::Mosaic: mosaics.pop_back(); break;
        case Type::Move: Offset(shapes[s.index], -s.dx, -s.dy); break;
        case Type::Delete: shapes[s.index].visible = true; break;
        case Type::Reshape: SwapGeometry(shapes[s.index], s.other); break;
        case Type::Restyle: SwapStyle(shapes[s.index], s.other); break;
        case Type::TextCreate: editors[s.index]->visible = false; break;
        case Type::TextMove: std::swap(editors[s.index]->position, s.otherPosition); break;
        }
    }
    // A pen stroke is its points; the others are their two points.
    static void Offset(Snapshot::Shape& a, int dx, int dy)
    {
        // The two ends of a pen stroke are stored as zeros and must stay so, or a moved pen stroke
        // would no longer equal its snapshot.
        if (a.kind != kKindPen) {
            a.first = POINT{a.first.x + dx, a.first.y + dy};
            a.second = POINT{a.second.x + dx, a.second.y + dy};
        }
        for (POINT& p : a.points) p = POINT{p.x + dx, p.y + dy};
    }

    // A new step: done, recorded; a new drawing or text box empties the redo stack.
    void Record(Step s, bool clearsRedo)
    {
        Apply(s);
        undo.push_back(std::move(s));
        if (clearsRedo) redo.clear();
    }
    // Steps of a text editor that is gone cannot be applied: they are dropped.
    void UndoOne(bool sameBatch)
    {
        Step s = std::move(undo.back());
        undo.pop_back();
        // The step is already off the undo stack and does not reach the redo stack either, so this
        // undo uses it up without a visible effect.
        if (s.Text() && !Alive(s.index)) return;
        Reverse(s);
        // A single undo takes a fresh number; an undo-all uses the one its caller has just set.
        // Three single undos might get 5, 6 and 7 and need three redos, while three steps undone
        // at once all get 5 and come back with one.
        redo.emplace_back(sameBatch ? batch : ++batch, std::move(s));
    }
    void Undo()
    {
        if (!undo.empty()) UndoOne(false);
    }
    // Reversing the creation steps leaves the editors in the list but hidden. They go only with
    // the later click that discards them.
    void UndoAll()
    {
        // Without a new number the steps would join the batch of an earlier single undo, and one
        // redo would bring back both.
        ++batch;
        while (!undo.empty()) UndoOne(true);
        shapes.clear();
        mosaics.clear();
    }
    void Redo()
    {
        if (redo.empty()) return;
        const int b = redo.back().first;
        while (!redo.empty() && redo.back().first == b) {
            Step s = std::move(redo.back().second);
            redo.pop_back();
            // Skips this step only; the rest of the batch is still redone. If the whole batch was
            // for gone editors, the redo changes nothing.
            if (s.Text() && !Alive(s.index)) continue;
            Apply(s);
            undo.push_back(std::move(s));
        }
    }
    // Removes the editor's steps from both stacks at once, unlike the discarding click, which
    // leaves them to be dropped when their turn comes.
    void RemoveEditor(int e)
    {
        auto ofEditor = [&](const Step& s) { return s.Text() && s.index == e; };
        undo.erase(std::remove_if(undo.begin(), undo.end(), ofEditor), undo.end());
        redo.erase(std::remove_if(redo.begin(), redo.end(), [&](const auto& r) { return ofEditor(r.second); }),
                   redo.end());
        editors[e].reset();
    }

    Snapshot State() const
    {
        Snapshot s;
        s.shapes = shapes;
        s.mosaics = mosaics;
        // A hidden editor and a removed one both become an empty entry, and empty entries at the
        // end are cut off. So visible, hidden, removed gives one entry, and a list of hidden
        // editors equals an empty list.
        for (const auto& e : editors)
            s.editors.push_back(e && e->visible
                                    ? std::optional<FakeEditors::Editor>(FakeEditors::Editor{true, e->position})
                                    : std::nullopt);
        while (!s.editors.empty() && !s.editors.back()) s.editors.pop_back();
        return s;
    }
};

class RandomSequence : public testing::TestWithParam<unsigned> {};

TEST_P(RandomSequence, CollectionHistoryAndActionListFollowTheModel)
{
    std::mt19937 rng(GetParam());
    // The remainder is used instead of a standard distribution because distributions may give
    // different numbers in different libraries, while this engine's output is fixed. n must be
    // above 0.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Braces evaluate from left to right, so x is drawn before y with any compiler.
    auto point = [&] { return POINT{pick(kW), pick(kH)}; };

    FakeCanvas canvas(SIZE{kW, kH});
    SOUI::SAutoRefPtr<SOUI::IRenderFactory> factory;
    factory.Attach(new SOUI::SRenderFactory_GDI());
    factory->CreateBitmap(&canvas.frozen);
    std::vector<uint32_t> picture(kW * kH);
    // An opaque picture with scattered colours: the low 8 bits of the product are shifted out and
    // the next 24 become the colour.
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8 & 0xFFFFFF);
    canvas.frozen->Init(kW, kH, picture.data());

    History history;
    RedoStack redo;
    // Holds references to the history and the redo stack, so both are declared before it and
    // outlive it.
    GraphicCollection c(&canvas, history, redo);
    LayerHost host(c);
    FakeEditors editors;
    AnnotationActions actions(c, host, &editors);
    AnnotationSelector selector(c, actions, host);
    selector.SetEnabled(true);
    host.selector = &selector;
    // Leaves one record in the history that is not a user's step, which is why the counts below
    // are one higher than the model's.
    actions.BeginRegion();
    Model model;
    bool lockstep = true;  // false after a typed region until the next undo-all

    // Index of a random visible shape, or -1 if there is none. In that case no number is drawn, so
    // the later choices depend on the state as well as on the seed.
    auto visibleShape = [&]() -> int {
        std::vector<int> visible;
        for (size_t i = 0; i < model.shapes.size(); ++i)
            if (model.shapes[i].visible) visible.push_back(static_cast<int>(i));
        return visible.empty() ? -1 : visible[static_cast<size_t>(pick(static_cast<int>(visible.size())))];
    };
    // Like visibleShape, for editors. With false it also offers hidden ones, whose creation has
    // been undone.
    auto liveEditor = [&](bool mustBeVisible) -> int {
        std::vector<int> live;
        for (size_t i = 0; i < model.editors.size(); ++i)
            if (model.editors[i] && (!mustBeVisible || model.editors[i]->visible)) live.push_back(static_cast<int>(i));
        return live.empty() ? -1 : live[static_cast<size_t>(pick(static_cast<int>(live.size())))];
    };

    LogLines log;  // gone editors are reported; the lines are not checked here
    const int steps = 2500;
    // A selector step as the model sees it: whatever the history recorded (at most one record),
    // taken from the collection as it is now.
    int selectorRecords[6] = {};  // by command kind
    // Expects `before` and `was` from ahead of the edit. It rebuilds the step from the history's
    // last record and from the shape as it is now, so the model learns what the selector did
    // without copying its rules.
    auto followSelector = [&](size_t before, int index, const Snapshot::Shape& was) -> std::string {
        // The model stays as it is, so the snapshot check at the end of the step fails if the
        // selector changed a shape without recording it.
        if (history.Count() == before) return "";
        // The remainder keeps an unexpected kind inside the array; such a kind is reported further
        // down.
        ++selectorRecords[history.Commands().back().kind % 6];
        EXPECT_EQ(history.Count(), before + 1) << "one record a step";
        const History::CommandPack& last = history.Commands().back();
        EXPECT_EQ(last.target, index);
        Model::Step m{Model::Type::Move};
        m.index = index;
        const Snapshot::Shape now = TakeSnapshot(c).shapes[static_cast<size_t>(index)];
        // Record performs the step itself, so the shape has to be in its earlier state first. For
        // a reshape, Apply then swaps the new geometry in and leaves the old one in the step for
        // undo.
        model.shapes[static_cast<size_t>(index)] = was;
        if (last.kind == kCommandMove) {
            m.dx = last.dx;
            m.dy = last.dy;
        } else if (last.kind == kCommandDelete) {
            m.type = Model::Type::Delete;
        } else if (last.kind == kCommandReshape) {
            m.type = Model::Type::Reshape;
            // The whole new shape is stored, but Apply swaps only its geometry here, and only its
            // colour and size for a restyle. A change to any other field shows up in the
            // comparison.
            m.other = now;
        } else if (last.kind == kCommandRestyle) {
            m.type = Model::Type::Restyle;
            m.other = now;
        } else {
            ADD_FAILURE() << "a selector step recorded command " << last.kind;
        }
        model.Record(m, false);
        return last.kind == kCommandMove ? "move" : last.kind == kCommandDelete ? "delete" : "reshape or restyle";
    };
    // A point on a shape: its left side's middle for rectangles and ellipses, the middle of a
    // two-point stroke, the first point of a pen stroke.
    auto pointOn = [&](int i) {
        const Snapshot::Shape& s = model.shapes[static_cast<size_t>(i)];
        if (s.kind == kKindPen) return s.points.front();
        if (s.kind == kKindRectangle || s.kind == kKindEllipse) return POINT{s.first.x, (s.first.y + s.second.y) / 2};
        return POINT{(s.first.x + s.second.x) / 2, (s.first.y + s.second.y) / 2};
    };

    for (int step = 0; step < steps; ++step) {
        // The width of each range is its weight: 28 of 130 rolls draw a stroke, 15 undo, 10 redo
        // and only 2 undo everything, so the stacks have time to grow.
        const int roll = pick(130);
        std::string what;
        if (roll < 28) {
            what = "stroke";
            const int kind = 1 + pick(7);
            // Pen sizes 1, 3 or 5 and mosaic levels 5 to 24.
            const ToolAttributes tool{1 + 2 * pick(3), MakeColour(static_cast<uint8_t>(pick(256)), 0, 255, 255),
                                      5 + pick(20)};
            GraphicMetaData s;
            s.kind = static_cast<uint32_t>(kind);
            s.first = point();
            s.second = point();
            if (kind == kKindPen || kind == kKindMosaic)
                for (int i = 0, n = 2 + pick(6); i < n; ++i) s.points.push_back(point());
            // The model's step is filled in before Commit, because s is moved into that call and
            // cannot be read afterwards.
            Model::Step m{kind == kKindMosaic ? Model::Type::Mosaic : Model::Type::Stroke};
            if (kind == kKindMosaic) {
                m.mosaic = Snapshot::Mosaic{s.points, tool.penSize, tool.mosaicLevel};
            } else {
                // The collection keeps these two kinds with sorted corners: a drag from (200, 50)
                // to (120, 90) is stored as (120, 50) and (200, 90). Lines and arrows keep their
                // direction.
                POINT a = s.first, b = s.second;
                if (kind == kKindRectangle || kind == kKindEllipse) {
                    a = POINT{std::min(s.first.x, s.second.x), std::min(s.first.y, s.second.y)};
                    b = POINT{std::max(s.first.x, s.second.x), std::max(s.first.y, s.second.y)};
                }
                if (kind == kKindPen) a = b = POINT{};
                m.shape = Snapshot::Shape{static_cast<uint32_t>(kind), a, b, s.points, tool.penSize, tool.colour, true};
            }
            ASSERT_TRUE(actions.Commit(std::move(s), tool));
            model.Record(m, true);
        } else if (roll < 43) {
            what = "undo";
            // Often called with nothing left to undo. The model then does nothing, and the checks
            // hold the history to the same.
            actions.Revoke();
            model.Undo();
        } else if (roll < 53) {
            what = "redo";
            actions.Redo();
            model.Redo();
        } else if (roll < 55) {
            what = "undo all";
            actions.RevokeAll();
            model.UndoAll();
            // Both sides start again from the same count here, so the action list can be compared
            // once more.
            lockstep = true;
        } else if (roll < 58) {
            what = "a click";  // the press after an undo-all discards the text editors
            if (host.discardEditors) {
                editors.DiscardAll();
                // Only the editors go. Steps that name them stay on the model's stacks until Undo
                // or Redo meets them and drops them.
                model.editors.clear();
                host.discardEditors = false;
            }
        } else if (roll < 68) {
            const int i = visibleShape();
            if (i < 0) continue;
            what = "selector move";
            // From -20 to 20 each way, so a move by nothing is also recorded now and then.
            const int dx = pick(41) - 20, dy = pick(41) - 20;
            actions.RecordMove(dx, dy, i);
            c.MoveAnnotation(i, dx, dy);
            c.RecomputeBoundsLater();
            c.RedrawIdMap(-1);
            Model::Step m{Model::Type::Move};
            m.index = i;
            m.dx = dx;
            m.dy = dy;
            model.Record(m, false);
        } else if (roll < 72) {
            const int i = visibleShape();
            if (i < 0) continue;
            what = "selector delete";
            actions.RecordDelete(i);
            c.SetVisible(i, false);
            c.RedrawIdMap(-1);
            Model::Step m{Model::Type::Delete};
            m.index = i;
            model.Record(m, false);
        } else if (roll < 79) {
            const int i = visibleShape();
            if (i < 0) continue;
            what = "selector reshape";
            // Called while the annotation still has its old geometry: it gets only the index, and
            // after the change below the old points would be lost.
            actions.RecordReshape(i);
            GraphicMetaData& a = *c.Annotation(i);
            Model::Step m{Model::Type::Reshape};
            m.index = i;
            // Starts as a copy, so that the parts not changed below are swapped for equal values.
            m.other = model.shapes[static_cast<size_t>(i)];
            if (a.kind == kKindPen)
                a.points = m.other.points = {point(), point(), point()};
            else
                a.second = m.other.second = point();
            c.RecomputeBoundsLater();
            c.RedrawIdMap(-1);
            model.Record(m, false);
        } else if (roll < 86) {
            what = "text box";
            const POINT at = point();
            const int e = editors.Create(at);
            // Hidden at first, because performing the creation step is what shows it; undoing the
            // step hides it again.
            model.editors.push_back(Model::Editor{false, at});
            actions.RecordTextCreate(e);
            Model::Step m{Model::Type::TextCreate};
            m.index = e;
            model.Record(m, true);
        } else if (roll < 92) {
            const int e = liveEditor(true);
            if (e < 0) continue;
            what = "text move";
            const POINT from = editors.EditorPosition(e);
            const POINT to = point();
            editors.PlaceEditor(e, to);
            actions.RecordTextMove(from, e);
            Model::Step m{Model::Type::TextMove};
            m.index = e;
            m.otherPosition = to;
            // Puts the box at its old place so that Record's swap moves it to the new one and
            // leaves the old one in the step for undo.
            model.editors[static_cast<size_t>(e)]->position = from;
            model.Record(m, false);
        } else if (roll < 94) {
            // A box whose creation was undone may be removed too; its steps then lie on the redo
            // stack.
            const int e = liveEditor(false);
            if (e < 0) continue;
            what = "empty text box removed";
            actions.RemoveTextEditor(e);
            editors.Destroy(e);
            model.RemoveEditor(e);
        } else if (roll < 96) {
            what = "region typed in";
            // The history keeps its records, as the count check below still demands, while the
            // action list starts afresh. Their counts therefore differ until the next undo-all.
            actions.ResetActions();
            actions.BeginRegion();
            lockstep = false;
        } else if (roll < 100) {
            what = "layers drawn whole";
            // Drawn whole with nothing left out: the selector's edit ends first.
            selector.FinishEdit();
            c.RedrawIdMap(-1);
            // Copied, as are the shape pixels below, so that the second drawing cannot change what
            // it is compared with.
            const IdMapPixels inParts = CopyIdMap(c);
            SOUI::SAutoRefPtr<SOUI::IBitmapS> shapes = c.RenderShapes(-1);
            std::vector<uint32_t> shapesInParts;
            if (shapes)
                shapesInParts.assign(
                    static_cast<const uint32_t*>(shapes->GetPixelBits()),
                    static_cast<const uint32_t*>(shapes->GetPixelBits()) + shapes->Width() * shapes->Height());
            // Forces the next drawing to start from nothing. Without it the comparison would only
            // show the same partly redrawn layers twice.
            c.InvalidateLayers();
            c.RedrawIdMap(-1);
            ASSERT_TRUE(CopyIdMap(c) == inParts) << "step " << step << ": the id map drawn in parts differs";
            shapes = c.RenderShapes(-1);
            if (shapes) {
                ASSERT_TRUE(std::equal(shapesInParts.begin(), shapesInParts.end(),
                                       static_cast<const uint32_t*>(shapes->GetPixelBits())))
                    << "step " << step << ": the shapes layer drawn in parts differs";
            }
        } else if (roll < 112 || (roll < 114 && !selector.HasSelection())) {
            // A press on a shape (or on the one picked up, or on a handle of it) and a drag.
            int i = visibleShape();
            POINT from{};
            if (selector.HasSelection() && pick(2)) {
                const RECT f = selector.CurrentFrame();
                // Two corners and the middle of the right side aim at handles, for reshapes; the
                // last spot is on the shape itself, for a move.
                const POINT spots[] = {{f.left, f.top},
                                       {f.right, f.bottom},
                                       {f.right, (f.top + f.bottom) / 2},
                                       pointOn(selector.SelectedIndex())};
                from = spots[pick(4)];
            } else if (i >= 0) {
                from = pointOn(i);
            } else {
                continue;
            }
            const POINT d{pick(41) - 20, pick(41) - 20};
            const size_t before = history.Count();
            const bool took = selector.Press(from);
            // Asked again because shapes overlap: the press may have picked up another one than
            // the one aimed at, or none.
            i = selector.SelectedIndex();
            const Snapshot::Shape was = i >= 0 ? TakeSnapshot(c).shapes[static_cast<size_t>(i)] : Snapshot::Shape{};
            // Two moves, so that distances added up twice are noticed: with d = (10, -6) the
            // pointer goes to +5, -3 and then +10, -6, and the record must say 10, -6 and not 15,
            // -9.
            selector.Move(POINT{from.x + d.x / 2, from.y + d.y / 2});
            selector.Move(POINT{from.x + d.x, from.y + d.y});
            EXPECT_EQ(selector.Release(POINT{from.x + d.x, from.y + d.y}), took);
            what = "selector drag " + (i >= 0 ? followSelector(before, i, was) : std::string("of nothing"));
            if (history.Count() > before && history.Commands().back().kind == kCommandMove) {
                // A move is by the drag (no Shift here).
                ASSERT_EQ(history.Commands().back().dx, d.x);
                ASSERT_EQ(history.Commands().back().dy, d.y);
            }
        } else if (roll < 120) {
            const int i = selector.SelectedIndex();
            if (i < 0) continue;
            // Listed twice, so that one key in three deletes.
            const int keys[] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_DELETE, VK_DELETE};
            const int key = keys[pick(6)];
            const size_t before = history.Count();
            const Snapshot::Shape was = TakeSnapshot(c).shapes[static_cast<size_t>(i)];
            ASSERT_TRUE(selector.OnEditKey(key, POINT{}));
            what = "selector key " + followSelector(before, i, was);
            // Each of these keys must record exactly one step, while a drag or a bar may record
            // none.
            ASSERT_EQ(history.Count(), before + 1);
        } else if (roll < 126) {
            const int i = selector.SelectedIndex();
            if (i < 0) continue;
            const size_t before = history.Count();
            const Snapshot::Shape was = TakeSnapshot(c).shapes[static_cast<size_t>(i)];
            if (pick(2))
                selector.SetColour(MakeColour(static_cast<uint8_t>(pick(256)), 0, 255, 255));
            else
                selector.SetPenSize(1 + 2 * pick(3));
            what = "selector bars " + followSelector(before, i, was);
        } else {
            what = "selector edit ended";
            if (pick(2))
                selector.RightButtonUp();
            else
                selector.FinishEdit();
            ASSERT_FALSE(selector.HasSelection());
        }

        SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
        ASSERT_EQ(TakeSnapshot(c, &editors), model.State());
        // With five steps in the model the history must hold six records, the region's own being
        // at the bottom.
        ASSERT_EQ(history.Count(), 1 + model.undo.size());
        ASSERT_EQ(redo.Count(), model.redo.size());
        if (lockstep) {
            ASSERT_EQ(actions.ActionCount(), history.Count());
        }
        // Checked only once the host has been told something. The history counts as empty while it
        // holds nothing but the region's record.
        if (host.historyEmpty) {
            ASSERT_EQ(*host.historyEmpty, history.Count() <= 1);
        }
    }
    // The selector itself moved, reshaped, deleted and restyled along the way.
    for (int kind : {kCommandMove, kCommandDelete, kCommandReshape, kCommandRestyle})
        EXPECT_GT(selectorRecords[kind], 0) << "no selector record of kind " << kind;
}

// Each seed must reach all four kinds of selector edit on its own, so a new seed can fail that
// last check even if the code under test is right.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomSequence, testing::Values(20240611u, 7u, 31337u));

}  // namespace
