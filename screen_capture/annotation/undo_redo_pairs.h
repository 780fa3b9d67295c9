// Undo and redo of the graphic commands, one pair per command kind (create, move, delete,
// reshape, restyle) kept side by side, so that the two directions cannot drift apart. The collection's
// ApplyUndo and ApplyRedo go through them.
#pragma once

#include "history.h"

class GraphicCollection;

// Applies a command backwards and pushes what redoes it onto the redo stack (same batch when
// bulk). The annotation kind touched (7 for a mosaic stroke); -1 when it cannot be applied
// (the base record, an empty list, an index out of range, a text or unknown command), and
// then nothing is pushed.
int UndoGraphicCommand(GraphicCollection& c, History::CommandPack command, bool bulk);

// Applies a command again and records it in the history. The kind touched; -1 when it cannot
// be applied, and then nothing is recorded.
int RedoGraphicCommand(GraphicCollection& c, const History::CommandPack& command);
