// The undo history of a capture's annotations and text boxes, and the redo stack beside it.
//
// Every change is recorded as a History::CommandPack at the end of the undo stack. The first
// command is the base record written when the capture region became fixed; it is never
// undone. Undoing pops the last command and applies it backwards (GraphicCollection for
// annotations, the text records on the canvas's text editors); the command, as needed to do it
// again, goes onto the redo stack tagged with a batch number, so that everything one user
// action undid is redone by one redo.
//
// Each drawing surface owns one History and one RedoStack; its collection records through them.
#pragma once

#include "annotation_types.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

struct GraphicMetaData;

// Command kinds.
enum CommandKind : int {
    kCommandNone = 0,  // what PopLast gives on an empty stack
    kCommandCreate = 1,
    kCommandMove = 2,
    kCommandDelete = 3,
    kCommandReshape = 4,
    // The selector recoloured or resized an annotation from the bars: colour, and the pen
    // size in dx.
    kCommandRestyle = 5,
};

// The target of a mosaic stroke's create record (0x80000000).
constexpr int32_t kMosaicTarget = INT32_MIN;

class History {
public:
    // One recorded change; a value, copied in and out of the stacks.
    struct CommandPack {
        int32_t kind = kCommandNone;
        bool text = false;  // belongs to a text box
        // move: offset (a text move: the position to go back to); create and restyle: the pen
        // size, or a mosaic's size; -1 where it does not apply
        int32_t dx = -1;
        // move: offset; create of a mosaic: its level; -1 where it does not apply
        int32_t dy = -1;
        int32_t annotationKind = -1;  // create (once undone) and reshape: kind 1 to 7
        POINT first{};                // create and reshape: the annotation's first point
        POINT second{};               // create and reshape: the annotation's second point
        PointList points;             // create and reshape of a pen stroke
        PointList mosaicPoints;       // create of a mosaic stroke
        // move, delete, reshape: the annotation's id (its index); create: the annotation
        // kind, kMosaicTarget for a mosaic stroke, 0 for the base record; text: the text box
        int32_t target = 0;
        Colour colour = 0;  // create and restyle: the annotation's colour
        int32_t runStart = 0;  // create of a step marker (once undone): the run it begins, or 0

        bool IsMosaicCreate() const
        {
            return kind == kCommandCreate && !text && (target == kMosaicTarget || annotationKind == kKindMosaic);
        }
    };

    void RecordCreate(int annotationKind);
    void RecordMove(int dx, int dy, int id);
    void RecordDelete(int id);
    void RecordReshapeStroke(PointList points, int id);
    void RecordReshape(const GraphicMetaData& annotation, int annotationKind, int id);
    // The annotation's colour and pen size before the bars change them.
    void RecordRestyle(const GraphicMetaData& annotation, int id);
    // A text box moved: (x, y) is where it was before.
    void RecordTextMove(int x, int y, int id);
    void RecordTextCreate(int id);
    // Puts a command back as it is (a redo of a text record that carries its own fields).
    void Append(CommandPack command);

    // Removes and returns the last command; kind 0 with -1 fields when there is none.
    CommandPack PopLast();
    // The last command, or null.
    const CommandPack* Last() const;
    // Removes commands from the end until none is left, or one when keepFirst is set.
    void ClearAll(bool keepFirst);
    // Drops every text command of this text box; the others keep their order.
    void RemoveTextCommands(int textBoxId);
    size_t Count() const { return commands_.size(); }
    const std::deque<CommandPack>& Commands() const { return commands_; }
    // Each command given to `edit`, which may change it; those it answers false for go.
    void Rewrite(const std::function<bool(CommandPack&)>& edit);

private:
    std::deque<CommandPack> commands_;
};

// The redo stack: commands undone, newest last, each with the batch it was undone in.
class RedoStack {
public:
    struct Entry {
        int32_t batch = 0;
        History::CommandPack command;
    };

    // sameBatch false opens a new batch first (a single undo); true keeps the current one
    // (every command undone by one undo-all shares it).
    void Push(History::CommandPack command, bool sameBatch);
    // Opens a batch for the commands of one undo-all.
    void OpenBatch() { ++batchCounter_; }
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    size_t Count() const { return entries_.size(); }
    // The newest entry, or null.
    const Entry* Top() const { return entries_.empty() ? nullptr : &entries_.back(); }
    Entry Pop();
    // Drops every text command of this text box.
    void RemoveTextCommands(int textBoxId);
    int32_t BatchCounter() const { return batchCounter_; }
    // Each command given to `edit`, which may change it; those it answers false for go (the
    // batches stay as they were).
    void Rewrite(const std::function<bool(History::CommandPack&)>& edit);

private:
    std::deque<Entry> entries_;
    int32_t batchCounter_ = 0;
};
