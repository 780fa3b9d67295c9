/*
 * Keeps undo commands in a deque whose back is the newest, and undone ones in a second deque where
 * each entry also carries a batch number. The Record functions fill a CommandPack through one
 * helper and push it. Popping moves the newest command out to the caller; nothing here carries it
 * to the other stack or applies it, so the caller must do both.
 */
#include "history.h"

#include "graphic_meta_data.h"

#include <algorithm>
#include <utility>

namespace {

History::CommandPack Command(int kind, bool text, int dx, int dy, int annotationKind, int target)
{
    History::CommandPack c;
    c.kind = kind;
    c.text = text;
    c.dx = dx;
    c.dy = dy;
    c.annotationKind = annotationKind;
    c.target = target;
    return c;
}

}  // namespace

void History::RecordCreate(int annotationKind)
{
    // A create stores its kind in target and leaves annotationKind at -1, so IsMosaicCreate can
    // only recognise a fresh record by kMosaicTarget.
    commands_.push_back(
        Command(kCommandCreate, false, -1, -1, -1, annotationKind == kKindMosaic ? kMosaicTarget : annotationKind));
}

void History::RecordMove(int dx, int dy, int id) { commands_.push_back(Command(kCommandMove, false, dx, dy, 0, id)); }

void History::RecordDelete(int id) { commands_.push_back(Command(kCommandDelete, false, -1, -1, -1, id)); }

void History::RecordReshapeStroke(PointList points, int id)
{
    CommandPack c = Command(kCommandReshape, false, 0, 0, kKindPen, id);
    c.points = std::move(points);
    commands_.push_back(std::move(c));
}

void History::RecordReshape(const GraphicMetaData& annotation, int annotationKind, int id)
{
    CommandPack c = Command(kCommandReshape, false, 0, 0, annotationKind, id);
    c.first = annotation.first;
    c.second = annotation.second;
    commands_.push_back(std::move(c));
}

void History::RecordRestyle(const GraphicMetaData& annotation, int id)
{
    CommandPack c = Command(kCommandRestyle, false, annotation.size, 0, static_cast<int>(annotation.kind), id);
    c.colour = annotation.colour;
    commands_.push_back(std::move(c));
}

void History::RecordTextMove(int x, int y, int id) { commands_.push_back(Command(kCommandMove, true, x, y, 0, id)); }

void History::RecordTextCreate(int id) { commands_.push_back(Command(kCommandCreate, true, -1, -1, -1, id)); }

void History::Append(CommandPack command) { commands_.push_back(std::move(command)); }

History::CommandPack History::PopLast()
{
    // A kCommandNone result means the stack was empty, so callers must check kind before using
    // target.
    if (commands_.empty()) return Command(kCommandNone, false, -1, -1, -1, -1);
    CommandPack last = std::move(commands_.back());
    commands_.pop_back();
    return last;
}

const History::CommandPack* History::Last() const { return commands_.empty() ? nullptr : &commands_.back(); }

void History::ClearAll(bool keepFirst)
{
    // Popping from the back leaves the oldest command in place; an already empty stack stays
    // empty, as 0 > 1 is false.
    const size_t keep = keepFirst ? 1 : 0;
    while (commands_.size() > keep) commands_.pop_back();
}

void History::RemoveTextCommands(int textBoxId)
{
    // The text flag must be tested too, because annotation ids share the target field: removing
    // text box 3 keeps a move of annotation 3.
    commands_.erase(std::remove_if(commands_.begin(), commands_.end(),
                                   [&](const CommandPack& c) { return c.text && c.target == textBoxId; }),
                    commands_.end());
}

void RedoStack::Push(History::CommandPack command, bool sameBatch)
{
    // From a counter of 0, pushes with false, true, false get batches 1, 1, 2.
    if (!sameBatch) ++batchCounter_;
    entries_.push_back(Entry{batchCounter_, std::move(command)});
}

RedoStack::Entry RedoStack::Pop()
{
    // Batch -1 marks an empty stack: pushed entries take their number from a counter that starts
    // at 0 and counts up.
    if (entries_.empty()) return Entry{-1, History::CommandPack{}};
    Entry top = std::move(entries_.back());
    entries_.pop_back();
    return top;
}

void History::Rewrite(const std::function<bool(CommandPack&)>& edit)
{
    // The answer is negated because remove_if drops what its predicate accepts. The callback must
    // not record or pop here, as that would invalidate the iterators in use.
    commands_.erase(std::remove_if(commands_.begin(), commands_.end(), [&](CommandPack& c) { return !edit(c); }),
                    commands_.end());
}

void RedoStack::Rewrite(const std::function<bool(History::CommandPack&)>& edit)
{
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [&](Entry& e) { return !edit(e.command); }),
        entries_.end());
}

void RedoStack::RemoveTextCommands(int textBoxId)
{
    // Entries left in a batch keep their shared number, and the counter is not lowered.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.command.text && e.command.target == textBoxId; }),
                   entries_.end());
}
