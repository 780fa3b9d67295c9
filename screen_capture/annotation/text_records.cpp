/*
 * Undoes and redoes the creation and the moving of text boxes on the canvas's live editors.
 * PairFor picks the functions by record kind, TextEditorReachable checks the slot, and only then
 * is the editor touched. Undo rewrites the record in place for the later redo; redo leaves its
 * record alone and adds a new one to the history.
 */
#include "text_records.h"

#include <souistd.h>

namespace {

using Command = History::CommandPack;

// ---- create: hidden again, and shown again -------------------------------------------------

void UndoTextCreate(TextEditorSeam& editors, Command& command) { editors.HideEditor(command.target); }

void RedoTextCreate(TextEditorSeam& editors, History& history, const Command& command)
{
    editors.ShowEditor(command.target);
    history.RecordTextCreate(command.target);
}

// ---- move: the record holds the other position; each direction swaps -----------------------

void UndoTextMove(TextEditorSeam& editors, Command& command)
{
    // The position must be read before the editor is placed. A box moved from (10, 20) to (50, 60)
    // has (10, 20) in its record; undo puts it back there and leaves (50, 60) in dx and dy for the
    // redo.
    const POINT now = editors.EditorPosition(command.target);
    editors.PlaceEditor(command.target, POINT{command.dx, command.dy});
    command.dx = now.x;
    command.dy = now.y;
}

void RedoTextMove(TextEditorSeam& editors, History& history, const Command& command)
{
    const POINT now = editors.EditorPosition(command.target);
    editors.PlaceEditor(command.target, POINT{command.dx, command.dy});
    // Records where the box stood before this redo, so that the next undo can take it back.
    history.RecordTextMove(now.x, now.y, command.target);
}

struct TextPair {
    int kind;
    void (*undo)(TextEditorSeam&, Command&);
    void (*redo)(TextEditorSeam&, History&, const Command&);
};

const TextPair kPairs[] = {
    {kCommandCreate, UndoTextCreate, RedoTextCreate},
    {kCommandMove, UndoTextMove, RedoTextMove},
};

const TextPair* PairFor(const Command& command)
{
    // A record without the text flag matches no pair, whatever its kind.
    for (const TextPair& pair : kPairs)
        if (command.text && pair.kind == command.kind) return &pair;
    SLOGFMTW(L"text record of kind %d has no undo", command.kind);
    return nullptr;
}

}  // namespace

bool TextEditorReachable(const TextEditorSeam* editors, int index)
{
    // A null seam counts as an empty list. The range is checked before EditorAlive, which is thus
    // asked only about slots in the list.
    const int slots = editors ? editors->EditorSlots() : 0;
    if (slots <= 0) {
        SLOGFMTW(L"edit ctrl is empty (text record for editor %d)", index);
        return false;
    }
    if (index < 0 || index >= slots) {
        SLOGFMTW(L"out of range index in edit_ctrls (%d of %d)", index, slots);
        return false;
    }
    if (!editors->EditorAlive(index)) {
        SLOGFMTW(L"edit ctrl is empty (editor %d was destroyed)", index);
        return false;
    }
    return true;
}

bool UndoTextRecord(TextEditorSeam* editors, History::CommandPack& command)
{
    const TextPair* pair = PairFor(command);
    if (!pair || !TextEditorReachable(editors, command.target)) return false;
    pair->undo(*editors, command);
    return true;
}

bool RedoTextRecord(TextEditorSeam* editors, History& history, const History::CommandPack& command)
{
    const TextPair* pair = PairFor(command);
    if (!pair || !TextEditorReachable(editors, command.target)) return false;
    pair->redo(*editors, history, command);
    return true;
}
