// The canvas's undo glue: the action list kept in step with the history, and the user's undo,
// undo-all and redo applied to the annotation collection and the text editors. Plain C++:
// the canvas implements ActionHost (and TextEditorSeam) and forwards to this.
//
// Every recorded step goes through here, so that the history holds one record per entry of
// the action list: a finished stroke (Commit), the selector's edits (RecordMove, RecordDelete,
// RecordReshape, RecordRestyle) and the text tool's (RecordTextCreate, RecordTextMove). Every
// change of the history is announced through ActionHost::HistoryChanged (the canvas raises
// EventPushActionHistory), so no caller needs to.
//
// The canvas owns a GraphicCollection (it is its CollectionOwner) and one of these:
//   region fixed           BeginRegion()
//   stroke released        if (auto s = stroke.Release(p, shift)) Commit(std::move(*s), tool)
//   Ctrl+Z, Ctrl+Alt+Z     Revoke(), RevokeAll()      (the dialog may ask CanRevoke() first)
//   Ctrl+Y                 Redo()
//   canvas Reset           ResetActions()
//   empty editor removed   RemoveTextEditor(index)
// In RefreshLayers it takes the layers again (RenderShapes(-1), RenderMosaics()) and paints
// them at the collection's ShapesArea and MosaicArea corners.
#pragma once

#include "action_list.h"
#include "annotation_kinds.h"
#include "graphic_collection.h"
#include "history.h"
#include "text_editor_seam.h"

#include <windows.h>

// What the glue asks of the canvas.
class ActionHost {
public:
    virtual ~ActionHost() = default;
    // True while the left button is down in a stroke, or while the selector drags or has
    // moved its annotation: undo waits until that edit is over.
    virtual bool EditInProgress() const = 0;
    // The selector applies and ends any edit of its annotation (FinishEdit).
    virtual void FinishSelectorEdit() = 0;
    // Take the layers again from the collection (RenderShapes(-1), RenderMosaics()).
    virtual void RefreshLayers(bool shapes, bool mosaics) = 0;
    // AddDirtyRect(area, 2) and FlushRedraw.
    virtual void RepaintArea(const RECT& area) = 0;
    // The union of the collection's areas cut to the selection (or the selection), repainted.
    virtual void RepaintAnnotations() = 0;
    // Raise EventPushActionHistory; historyEmpty: nothing is left to undo.
    virtual void HistoryChanged(bool historyEmpty) = 0;
    // Undo-all: every text editor goes at the next press.
    virtual void DiscardTextEditorsAtNextPress() = 0;
};

class AnnotationActions {
public:
    // Records through the collection's history and redo stack. editors may be null while the
    // canvas has no text tool (text records then cannot be applied, and are reported).
    AnnotationActions(GraphicCollection& collection, ActionHost& host, TextEditorSeam* editors = nullptr);

    void SetTextEditors(TextEditorSeam* editors) { editors_ = editors; }

    // The region became fixed: the base record (when the history has none) and the base entry.
    void BeginRegion();
    // The canvas was reset: the action list is emptied; the history is left as it is.
    void ResetActions() { actions_.Clear(); }
    // The action list of drawings handed over from another surface.
    void AdoptActions(ActionList actions) { actions_ = std::move(actions); }

    // Adds a finished stroke with the tool's attributes. Only when the collection takes it is
    // its creation recorded, the redo stack emptied, an entry appended, the changed layer
    // refreshed and the history change announced. False when refused (the collection is
    // full, or the stroke is of no drawing kind): then nothing at all is recorded.
    bool Commit(GraphicMetaData stroke, const ToolAttributes& tool);

    // The selector's edits, recorded before it changes the annotation (RecordReshape takes the
    // geometry the annotation has now). They leave the redo stack alone.
    void RecordMove(int dx, int dy, int id);
    void RecordDelete(int id);
    void RecordReshape(int id);
    // The selected annotation recoloured or resized from the bars (its colour and size now).
    void RecordRestyle(int id);
    // The text tool's records. A new text box empties the redo stack, like a new drawing.
    void RecordTextCreate(int editor);
    void RecordTextMove(POINT from, int editor);
    // An empty text editor was removed: its entries and records go (history and redo stack).
    void RemoveTextEditor(int editor);

    // Whether undo may run now: no edit in progress and a history with at least one record.
    bool CanRevoke() const;
    // Undoes the last step (never the base record). False when nothing was undone.
    bool Revoke();
    // Undoes every step down to the base record as one redo batch, empties the collection and
    // cuts the action list back to its base. It goes by the history, not the action list, so
    // it ends (and undoes everything) even when the canvas emptied its action list while the
    // history kept records. False when undo may not run now.
    bool RevokeAll();
    // Redoes the newest batch of undone steps. False when there was nothing to redo.
    bool Redo();

    const ActionList& Actions() const { return actions_; }
    size_t ActionCount() const { return actions_.Count(); }
    History& UndoHistory() const { return collection_.UndoHistory(); }
    RedoStack& RedoStackOf() const { return collection_.Redo(); }

private:
    // One history record undone (text or graphic); the area it changed (empty: unknown).
    RECT UndoOne(History::CommandPack command, bool bulk);
    // One redo-stack record applied again; false when it could not be (it is dropped).
    bool RedoOne(const History::CommandPack& command);

    GraphicCollection& collection_;
    ActionHost& host_;
    TextEditorSeam* editors_;
    ActionList actions_;
};
