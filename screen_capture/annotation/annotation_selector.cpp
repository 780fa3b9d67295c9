#include "annotation_selector.h"

#include "annotation_kinds.h"
#include "rect_helpers.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kRepaintMargin = 100;

bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }
bool IsZero(POINT p) { return p.x == 0 && p.y == 0; }
bool SamePoints(const PointList& a, const PointList& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](POINT x, POINT y) { return Same(x, y); });
}

const EditFamily* EditFamilyOf(const GraphicMetaData& a)
{
    const KindTraits* traits = FindKind(static_cast<int>(a.kind));
    return traits && traits->graphic ? traits->edit : nullptr;
}

}  // namespace

AnnotationSelector::AnnotationSelector(GraphicCollection& collection, AnnotationActions& actions, SelectorHost& host)
    : collection_(collection), actions_(actions), host_(host)
{
}

AnnotationSelector::~AnnotationSelector() { hitMap_.Stop(); }

bool AnnotationSelector::Valid() const
{
    return selected_ && collection_.Annotation(index_) == selected_ && EditFamilyOf(*selected_);
}

// ---- the mouse -----------------------------------------------------------------------------

bool AnnotationSelector::Press(POINT p)
{
    pressToCanvas_ = false;
    if (!enabled_) {
        pressToCanvas_ = true;
        return false;
    }
    if (selected_ && !Valid()) Drop();
    // A press while a drag is still under way does nothing; a drag left without its release
    // (the pointer's capture was taken away) is dropped, so that presses work again.
    if (moved_ && dragging_) return true;
    if (moved_) ResetDrag();
    // A press on the pixel of the last press is a press like any other: a click that picked
    // an annotation up may be followed by a drag from the same spot. (The second click of a
    // double click arrives as a double click, which the dialog takes.)

    if (selected_) {
        const HitCode code = DecodeHit(hitMap_.HitTest(p));
        if (code.Hit()) {
            StartDrag(code, p);
            return true;
        }
    }
    const int index = collection_.HitTest(p);
    const GraphicCollection::AnnotationPtr hit = collection_.Annotation(index);
    if (!hit || !hit->visible || !EditFamilyOf(*hit)) {
        if (selected_) EndEdit();
        host_.SetHoverCodes(false, kPartNone, kNoHandle, kNoHandle);
        pressToCanvas_ = true;
        return false;
    }
    // Another annotation: the one selected so far goes back to the layers first.
    if (selected_) Deselect();
    collection_.RecomputeBounds();
    collection_.RedrawIdMap(index);
    host_.SetEditedAnnotation(index);
    Select(index);
    // The press goes on as a move of the body.
    StartDrag(HitCode{kPartBody, kPartBody}, p);
    host_.AnnotationPicked(static_cast<int>(hit->kind), hit->size, hit->colour);
    return true;
}

void AnnotationSelector::Select(int index)
{
    selected_ = collection_.Annotation(index);
    index_ = index;
    const EditFamily& family = *EditFamilyOf(*selected_);
    const Corners frame = family.frameOf(*selected_);
    edit_ = EditState{};
    edit_.mode = family.mode;
    edit_.first = frame.first;
    edit_.second = frame.second;
    edit_.pen = selected_->size;
    offsets_ = HandleOffsets{};
    handlesShown_ = true;
    moved_ = false;
    // Drawn at once here: the press that selected it may be followed by another straight away.
    hitMap_.RebuildNow(HitPicture(), HitArea(frame, host_.CanvasBounds()));
    Refresh();
}

void AnnotationSelector::StartDrag(const HitCode& code, POINT p)
{
    dragging_ = true;
    edit_.dragPart = code.part;
    edit_.corner = code.part == kPartCorner ? code.which : kNoHandle;
    edit_.edge = code.part == kPartEdge ? code.which : kNoHandle;
    edit_.press = p;
    edit_.delta = POINT{0, 0};
}

bool AnnotationSelector::Move(POINT p)
{
    if (!enabled_) return false;
    if (edit_.shift) edit_.shiftPointer = p;
    if (!dragging_ || !selected_) {
        UpdateHover(p);
        return false;
    }
    if (edit_.dragPart != kPartNone) moved_ = true;
    edit_.delta = POINT{p.x - edit_.press.x, p.y - edit_.press.y};
    Refresh();
    return true;
}

void AnnotationSelector::UpdateHover(POINT p)
{
    if (selected_) {
        const HitCode code = DecodeHit(hitMap_.HitTest(p));
        if (code.Hit()) {
            // The ends of a line, an arrow or a highlighter show the move cursor.
            const int part = edit_.mode == DrawMode::kTwoPoint ? kPartBody : code.part;
            host_.SetHoverCodes(true, part, code.part == kPartCorner ? code.which : kNoHandle,
                                code.part == kPartEdge ? code.which : kNoHandle);
            return;
        }
    }
    const GraphicCollection::AnnotationPtr hit = collection_.Annotation(collection_.HitTest(p));
    if (hit && hit->visible && EditFamilyOf(*hit))
        host_.SetHoverCodes(true, kPartBody, kNoHandle, kNoHandle);
    else
        host_.SetHoverCodes(false, kPartNone, kNoHandle, kNoHandle);
}

bool AnnotationSelector::Release(POINT p)
{
    if (pressToCanvas_) {
        pressToCanvas_ = false;
        return false;
    }
    if (selected_ && !Valid()) Drop();
    if (!selected_ || !enabled_) {
        dragging_ = false;
        return true;
    }
    if (dragging_) {
        edit_.delta = POINT{p.x - edit_.press.x, p.y - edit_.press.y};
        if (!IsZero(edit_.delta)) ApplyDragToAnnotation();
    }
    ResetDrag();
    RebuildHitMapLater();
    Refresh();
    return true;
}

// Records the change, then makes it: a move by what the frame moved (Shift may have kept one
// axis still), or a reshape. A drag that changes nothing records nothing.
void AnnotationSelector::ApplyDragToAnnotation()
{
    GraphicMetaData& a = *selected_;
    const AppliedEdit e = ApplyDrag(edit_, a);
    if (edit_.dragPart == kPartBody) {
        const POINT d{e.frame.first.x - edit_.first.x, e.frame.first.y - edit_.first.y};
        if (IsZero(d)) return;
        actions_.RecordMove(d.x, d.y, index_);
        collection_.MoveAnnotation(index_, d.x, d.y);
    } else {
        const bool pointList = edit_.mode == DrawMode::kMultiPoint;
        const bool same =
            pointList ? SamePoints(e.points, a.points) : (Same(e.first, a.first) && Same(e.second, a.second));
        if (same) {
            edit_.first = e.frame.first;
            edit_.second = e.frame.second;
            return;
        }
        actions_.RecordReshape(index_);
        if (pointList) {
            a.points = e.points;
        } else {
            a.first = e.first;
            a.second = e.second;
        }
    }
    collection_.RecomputeBoundsLater();
    edit_.first = e.frame.first;
    edit_.second = e.frame.second;
}

void AnnotationSelector::ResetDrag()
{
    dragging_ = false;
    moved_ = false;
    edit_.dragPart = kPartNone;
    edit_.corner = edit_.edge = kNoHandle;
    edit_.delta = POINT{0, 0};
    offsets_ = HandleOffsets{};
}

bool AnnotationSelector::RightButtonUp()
{
    if (!selected_) return false;
    EndEdit();
    return true;
}

// ---- keys ----------------------------------------------------------------------------------

bool AnnotationSelector::OnEditKey(int vk, POINT cursor)
{
    if (selected_ && !Valid()) Drop();
    if (!selected_) return true;
    if (dragging_ && vk != VK_SHIFT) return false;
    switch (vk) {
    case VK_SHIFT:
        edit_.shift = true;
        edit_.shiftPointer = cursor;
        Refresh();
        break;
    case VK_LEFT: Nudge(-1, 0); break;
    case VK_UP: Nudge(0, -1); break;
    case VK_RIGHT: Nudge(1, 0); break;
    case VK_DOWN: Nudge(0, 1); break;
    case VK_DELETE: Delete(); break;
    default: break;
    }
    return true;
}

void AnnotationSelector::ShiftReleased()
{
    edit_.shift = false;
    edit_.shiftPointer = POINT{0, 0};
    if (selected_) Refresh();
}

void AnnotationSelector::Nudge(int dx, int dy)
{
    actions_.RecordMove(dx, dy, index_);
    collection_.MoveAnnotation(index_, dx, dy);
    collection_.RecomputeBoundsLater();
    // The frame as the moved annotation has it: a marker's tail end stays where it points.
    const Corners frame = EditFamilyOf(*selected_)->frameOf(*selected_);
    edit_.first = frame.first;
    edit_.second = frame.second;
    RebuildHitMapLater();
    Refresh();
}

void AnnotationSelector::Delete()
{
    const RECT area = CurrentFrame();
    actions_.RecordDelete(index_);
    collection_.SetVisible(index_, false);
    selected_ = nullptr;
    index_ = -1;
    handlesShown_ = false;
    ResetDrag();
    hitMap_.Wipe();
    collection_.RecomputeBoundsLater();
    collection_.RedrawIdMap(-1);
    host_.SetEditedAnnotation(-1);
    host_.RepaintSelection(InflateAndClamp(UnionOfNonZero(area, drawnFrame_), kRepaintMargin, host_.CanvasBounds()));
    drawnFrame_ = RECT{};
}

// ---- ending an edit ------------------------------------------------------------------------

void AnnotationSelector::FinishEdit()
{
    if (selected_ && handlesShown_) Deselect();
}

void AnnotationSelector::Deselect()
{
    if (!selected_) return;
    if (!Valid()) {
        Drop();
        return;
    }
    const RECT area = UnionOfNonZero(CurrentFrame(), drawnFrame_);
    selected_ = nullptr;
    index_ = -1;
    handlesShown_ = false;
    ResetDrag();
    edit_.shift = false;
    edit_.shiftPointer = POINT{0, 0};
    hitMap_.Wipe();
    // Back in the layers, where its edits have put it.
    collection_.RecomputeBounds();
    collection_.RedrawIdMap(-1);
    host_.SetEditedAnnotation(-1);
    host_.RepaintSelection(InflateAndClamp(area, kRepaintMargin, host_.CanvasBounds()));
    drawnFrame_ = RECT{};
}

void AnnotationSelector::Drop()
{
    selected_ = nullptr;
    index_ = -1;
    handlesShown_ = false;
    ResetDrag();
    edit_ = EditState{};
    hitMap_.Wipe();
    drawnFrame_ = RECT{};
    pressToCanvas_ = false;
}

// ---- restyling -----------------------------------------------------------------------------

void AnnotationSelector::SetColour(Colour colour)
{
    if (selected_ && !Valid()) Drop();
    if (!selected_ || dragging_ || selected_->colour == colour) return;
    actions_.RecordRestyle(index_);
    selected_->colour = colour;
    Restyled(false);
}

void AnnotationSelector::SetPenSize(int size)
{
    if (selected_ && !Valid()) Drop();
    if (!selected_ || dragging_ || selected_->size == size) return;
    actions_.RecordRestyle(index_);
    selected_->size = size;
    Restyled(true);
}

void AnnotationSelector::Restyled(bool sizeChanged)
{
    if (sizeChanged) {
        // A rectangle's frame lies a pen size outside it: the frame follows the new size, the
        // rectangle stays where it is.
        const Corners frame = EditFamilyOf(*selected_)->frameOf(*selected_);
        edit_.first = frame.first;
        edit_.second = frame.second;
        edit_.pen = selected_->size;
        collection_.RecomputeBoundsLater();
    }
    RebuildHitMapLater();
    Refresh();
}

// ---- drawing -------------------------------------------------------------------------------

SelectionPicture AnnotationSelector::HitPicture()
{
    return MakeSelectionPicture(*selected_, edit_, handlesShown_, true, collection_.AnnotationScale(), offsets_);
}

SelectionPicture AnnotationSelector::ScreenPicture()
{
    if (selected_ && !Valid()) Drop();
    if (!selected_) return SelectionPicture{};
    return MakeSelectionPicture(*selected_, edit_, handlesShown_, false, collection_.AnnotationScale(), offsets_);
}

void AnnotationSelector::RebuildHitMapLater()
{
    // The map shows nothing until the worker has drawn the new one (a hit test waits for it).
    hitMap_.Wipe();
    hitMap_.RebuildLater(HitPicture(), HitArea(Corners{edit_.first, edit_.second}, host_.CanvasBounds()));
}

bool AnnotationSelector::HitsSelection(POINT p) { return selected_ && hitMap_.HitTest(p) != 0; }

RECT AnnotationSelector::CurrentFrame() const
{
    if (!selected_) return RECT{};
    return Normalised(DragCorners(edit_, true));
}

void AnnotationSelector::Refresh()
{
    const RECT now = CurrentFrame();
    const RECT area = UnionOfNonZero(drawnFrame_, now);
    drawnFrame_ = now;
    if (IsAllZero(area)) return;
    host_.RepaintSelection(InflateAndClamp(area, kRepaintMargin, host_.CanvasBounds()));
}
