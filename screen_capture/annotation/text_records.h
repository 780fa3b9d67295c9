// Undo and redo of the text records (a text box created, a text box moved), one pair per
// record kind side by side, applied to the canvas's text editors through TextEditorSeam.
#pragma once

#include "history.h"
#include "text_editor_seam.h"

// Whether the editor a record names can be reached. When it cannot, the reason is written
// to the log ("edit ctrl is empty" when no editor is left there, "out of range index in
// edit_ctrls" for an index beyond the list) and false is returned; the caller drops the
// record and goes on.
bool TextEditorReachable(const TextEditorSeam* editors, int index);

// Applies a text record backwards on its editor; the record, as needed to redo it, is left in
// `command`. False when the editor cannot be reached or the record is of no known kind.
bool UndoTextRecord(TextEditorSeam* editors, History::CommandPack& command);

// Applies a text record again on its editor and records it in the history. False when the
// editor cannot be reached or the record is of no known kind (nothing is recorded).
bool RedoTextRecord(TextEditorSeam* editors, History& history, const History::CommandPack& command);
