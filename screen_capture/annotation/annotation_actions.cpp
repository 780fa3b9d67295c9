/*
 * Moves steps between the collection's history and its redo stack while applying them to
 * annotations or text editors. UndoOne and RedoOne handle a single record; Revoke, RevokeAll and
 * Redo choose the records, then refresh, repaint and announce. The history and redo stack belong
 * to the collection, and only the action list is kept here. The base record stays at the bottom of
 * the history, which is why "nothing to undo" is tested as a count of at most 1, not 0.
 */
#include "annotation_actions.h"

#include "rect_helpers.h"
#include "text_records.h"

#include <souistd.h>

#include <utility>

AnnotationActions::AnnotationActions(GraphicCollection& collection, ActionHost& host, TextEditorSeam* editors)
    : collection_(collection), host_(host), editors_(editors)
{
}

// Calling this again adds nothing, as both the record and the entry are pushed only into an empty
// list.
void AnnotationActions::BeginRegion()
{
    // Target 0: undoing the base record can never remove an annotation.
    if (UndoHistory().Count() == 0) UndoHistory().RecordCreate(kKindNone);
    actions_.PushBase();
    host_.HistoryChanged(UndoHistory().Count() <= 1);
}

// ---- recording -----------------------------------------------------------------------------

bool AnnotationActions::Commit(GraphicMetaData stroke, const ToolAttributes& tool)
{
    const KindTraits* traits = FindKind(static_cast<int>(stroke.kind));
    if (!traits) return false;
    // The stroke is moved away here, so the lines below take the kind from traits.
    if (!traits->commit(collection_, std::move(stroke), tool)) {
        SLOGFMTW(L"annotation of kind %d not added: the collection holds %d entries", traits->kind,
                 static_cast<int>(collection_.EntryCount()));
        return false;
    }
    UndoHistory().RecordCreate(traits->kind);
    // The undone steps belonged to a state that this new drawing has replaced.
    RedoStackOf().Clear();
    actions_.Append(ActionEntry::Graphic());
    // The mosaic is the one kind whose row has graphic false; only the layer that changed is taken
    // again.
    const bool mosaic = !traits->graphic;
    host_.RefreshLayers(!mosaic, mosaic);
    host_.HistoryChanged(false);
    return true;
}

void AnnotationActions::RecordMove(int dx, int dy, int id)
{
    UndoHistory().RecordMove(dx, dy, id);
    actions_.Append(ActionEntry::Graphic());
    host_.HistoryChanged(false);
}

void AnnotationActions::RecordDelete(int id)
{
    UndoHistory().RecordDelete(id);
    actions_.Append(ActionEntry::Graphic());
    host_.HistoryChanged(false);
}

void AnnotationActions::RecordReshape(int id)
{
    const GraphicCollection::AnnotationPtr annotation = collection_.Annotation(id);
    const KindTraits* traits = annotation ? FindKind(static_cast<int>(annotation->kind)) : nullptr;
    if (!traits) {
        SLOGFMTW(L"reshape of annotation %d not recorded: there is none", id);
        return;
    }
    // The kind's family decides what is stored: the two end points, or the whole point list.
    traits->family->recordReshape(UndoHistory(), *annotation, id);
    actions_.Append(ActionEntry::Graphic());
    host_.HistoryChanged(false);
}

void AnnotationActions::RecordRestyle(int id)
{
    const GraphicCollection::AnnotationPtr annotation = collection_.Annotation(id);
    if (!annotation) {
        SLOGFMTW(L"restyle of annotation %d not recorded: there is none", id);
        return;
    }
    UndoHistory().RecordRestyle(*annotation, id);
    actions_.Append(ActionEntry::Graphic());
    host_.HistoryChanged(false);
}

void AnnotationActions::RecordTextCreate(int editor)
{
    UndoHistory().RecordTextCreate(editor);
    RedoStackOf().Clear();
    actions_.Append(ActionEntry::Text(editor));
    host_.HistoryChanged(false);
}

void AnnotationActions::RecordTextMove(POINT from, int editor)
{
    UndoHistory().RecordTextMove(from.x, from.y, editor);
    actions_.Append(ActionEntry::Text(editor));
    host_.HistoryChanged(false);
}

// The redo stack is cleared of this editor as well, or a later redo would address an editor that
// is gone. The history may shrink to its base here, so the count is tested again.
void AnnotationActions::RemoveTextEditor(int editor)
{
    actions_.RemoveTextEntries(editor);
    UndoHistory().RemoveTextCommands(editor);
    RedoStackOf().RemoveTextCommands(editor);
    host_.HistoryChanged(UndoHistory().Count() <= 1);
}

// ---- undo and redo -------------------------------------------------------------------------

bool AnnotationActions::CanRevoke() const { return !host_.EditInProgress() && UndoHistory().Count() >= 1; }

// Takes the command by value because the record has already left the history. An empty result
// makes Revoke repaint all annotations instead of one area.
RECT AnnotationActions::UndoOne(History::CommandPack command, bool bulk)
{
    if (command.text) {
        // An editor that is gone was reported by UndoTextRecord; its record is dropped.
        const int editor = command.target;
        // A failed text record does not reach the redo stack. The target was copied out
        // beforehand, since the push below moves the command away.
        if (!UndoTextRecord(editors_, command)) return RECT{};
        RedoStackOf().Push(std::move(command), bulk);
        return editors_->EditorRect(editor);
    }
    // No areas are gathered and no layers refreshed per record; RevokeAll does that once at its
    // end.
    if (bulk) {
        collection_.ApplyUndo(std::move(command), true);
        return RECT{};
    }
    // The area before and after: a move undone brings the annotation back to where the
    // present bounds may no longer reach.
    const bool mosaicCreate = command.IsMosaicCreate();
    const RECT before = mosaicCreate ? collection_.MosaicArea() : collection_.ShapesArea();
    const int kind = collection_.ApplyUndo(std::move(command), false);
    if (kind < 0) return RECT{};
    const bool mosaic = kind == kKindMosaic;
    host_.RefreshLayers(!mosaic, mosaic);
    return UnionOfNonZero(before, mosaic ? collection_.MosaicArea() : collection_.ShapesArea());
}

bool AnnotationActions::Revoke()
{
    if (!CanRevoke()) return false;
    History& history = UndoHistory();
    // CanRevoke also passes with the base record alone, so this guard is what keeps that record.
    // The host is told again that nothing is left to undo.
    if (history.Count() <= 1) {
        host_.HistoryChanged(true);
        return false;
    }
    host_.FinishSelectorEdit();
    const RECT area = UndoOne(history.PopLast(), false);
    // Runs even when the record could not be applied: it has left the history either way, and the
    // two lists must stay in step.
    actions_.RemoveLast();
    host_.HistoryChanged(history.Count() <= 1);
    if (IsRectEmpty(&area))
        host_.RepaintAnnotations();
    else
        host_.RepaintArea(area);
    return true;
}

bool AnnotationActions::RevokeAll()
{
    if (!CanRevoke()) return false;
    host_.DiscardTextEditorsAtNextPress();
    host_.FinishSelectorEdit();
    // Must come before the loop, so that the steps undone there share one batch: after undoing
    // three steps here, a single Redo takes up all three.
    RedoStackOf().OpenBatch();
    History& history = UndoHistory();
    while (history.Count() > 1) UndoOne(history.PopLast(), true);
    // Whatever no record accounted for goes as well.
    collection_.Clear();
    history.ClearAll(true);
    actions_.CutToBase();
    host_.RefreshLayers(true, true);
    host_.HistoryChanged(true);
    host_.RepaintAnnotations();
    return true;
}

// An action entry is appended only after the record was applied, so a dropped record leaves no
// entry behind.
bool AnnotationActions::RedoOne(const History::CommandPack& command)
{
    if (command.text) {
        if (!RedoTextRecord(editors_, UndoHistory(), command)) return false;
        actions_.Append(ActionEntry::Text(command.target));
        return true;
    }
    if (collection_.ApplyRedo(command) < 0) {
        SLOGFMTW(L"redo of command %d (target %d) could not be applied", command.kind, command.target);
        return false;
    }
    actions_.Append(ActionEntry::Graphic());
    return true;
}

bool AnnotationActions::Redo()
{
    RedoStack& redo = RedoStackOf();
    // A top entry with batch -1 is not open to redo and also hides the entries beneath it.
    if (redo.Empty() || redo.Top()->batch == -1) return false;
    // Read before the loop, because each Pop changes the top.
    const int32_t batch = redo.Top()->batch;
    int redone = 0;
    int lastKind = kCommandNone;
    bool selectorFinished = false;
    while (!redo.Empty() && redo.Top()->batch == batch) {
        const RedoStack::Entry entry = redo.Pop();
        // The selector is finished once, ahead of the first graphic record; a batch of text
        // records alone leaves it be.
        if (!entry.command.text && !selectorFinished) {
            host_.FinishSelectorEdit();
            selectorFinished = true;
        }
        // A record that cannot be applied (its editor is gone) was reported and is dropped;
        // the rest of the batch is still redone.
        if (RedoOne(entry.command)) {
            ++redone;
            lastKind = entry.command.kind;
        }
    }
    // Several records may have touched both layers, so both bounds are recomputed. A single record
    // that is not a creation asks for the shape bounds only, and a single creation asks for
    // neither.
    if (redone > 1) {
        collection_.RecomputeBoundsLater();
        collection_.RecomputeMosaicBoundsLater();
    } else if (redone == 1 && lastKind != kCommandCreate) {
        collection_.RecomputeBoundsLater();
    }
    collection_.RedrawIdMap(-1);
    host_.RefreshLayers(true, true);
    host_.RepaintAnnotations();
    host_.HistoryChanged(UndoHistory().Count() <= 1);
    // False when no record of the batch could be applied, although they have all left the stack.
    return redone > 0;
}
