#include "undo_redo_pairs.h"

#include "annotation_kinds.h"
#include "graphic_collection.h"

#include <souistd.h>

#include <utility>

namespace {

using Command = History::CommandPack;

// The annotation a command addresses, with its kind's traits; logs a command that names none.
struct Addressed {
    GraphicCollection::AnnotationPtr annotation;
    const KindTraits* traits = nullptr;
    // Both are needed: an index can be valid while the annotation's kind has no traits.
    explicit operator bool() const { return annotation && traits; }
};

Addressed Address(GraphicCollection& c, const Command& command)
{
    Addressed a;
    a.annotation = c.Annotation(command.target);
    if (a.annotation) a.traits = FindKind(static_cast<int>(a.annotation->kind));
    if (!a)
        SLOGFMTW(L"undo/redo: command %d names no annotation at %d (%d annotations)", command.kind, command.target,
                 static_cast<int>(c.AnnotationCount()));
    return a;
}

// ---- create: undo removes the last entry of its list, redo adds it again -------------------

int UndoCreate(GraphicCollection& c, Command command, bool bulk)
{
    if (command.IsMosaicCreate()) {
        GraphicCollection::MosaicPtr last = c.RemoveLastMosaic();
        if (!last) return -1;
        command.annotationKind = kKindMosaic;
        command.target = kMosaicTarget;
        command.mosaicPoints = last->points;
        command.dx = last->size;
        command.dy = last->level;
        c.Redo().Push(std::move(command), bulk);
        if (!bulk) c.RecomputeMosaicBoundsLater();
        return kKindMosaic;
    }
    // Target 0 is the base record written when the region became fixed: nothing to remove.
    if (command.target == 0) return -1;
    GraphicCollection::AnnotationPtr last = c.RemoveLastAnnotation();
    if (!last) return -1;
    // A copy of the points: the selector may still hold the annotation.
    command.annotationKind = static_cast<int32_t>(last->kind);
    command.first = last->first;
    command.second = last->second;
    command.dx = last->size;
    command.points = last->points;
    command.colour = last->colour;
    command.runStart = last->runStart;
    c.Redo().Push(std::move(command), bulk);
    if (!bulk) c.RecomputeBoundsLater();
    return static_cast<int>(last->kind);
}

// Rebuilds the annotation from the data that UndoCreate put into the command. A kind without
// traits, or one not marked graphic, adds nothing and gives -1.
int RedoCreate(GraphicCollection& c, const Command& command)
{
    int kind = -1;
    bool added = false;
    if (command.IsMosaicCreate()) {
        kind = kKindMosaic;
        added = c.AddMosaic(command.mosaicPoints, command.dx, command.dy);
    } else if (const KindTraits* traits = FindKind(command.annotationKind); traits && traits->graphic) {
        kind = command.annotationKind;
        added = traits->family->addFromCommand(c, command);
    }
    // Recorded only when added: a record without its annotation would make a later undo
    // remove another one.
    if (!added) return -1;
    c.UndoHistory().RecordCreate(kind);
    return kind;
}

// ---- move: by the offset backwards, and forwards -------------------------------------------

int UndoMove(GraphicCollection& c, Command command, bool bulk)
{
    const Addressed a = Address(c, command);
    if (!a) return -1;
    // The command keeps the offset of the original move: for (5, -3), undo moves by (-5, 3) and
    // redo by (5, -3) again.
    c.MoveAnnotation(command.target, -command.dx, -command.dy);
    c.Redo().Push(std::move(command), bulk);
    if (!bulk) c.RecomputeBoundsLater();
    return static_cast<int>(a.annotation->kind);
}

int RedoMove(GraphicCollection& c, const Command& command)
{
    const Addressed a = Address(c, command);
    if (!a) return -1;
    c.MoveAnnotation(command.target, command.dx, command.dy);
    c.UndoHistory().RecordMove(command.dx, command.dy, command.target);
    return static_cast<int>(a.annotation->kind);
}

// ---- delete: visible again, and hidden again -----------------------------------------------

int UndoDelete(GraphicCollection& c, Command command, bool bulk)
{
    const Addressed a = Address(c, command);
    if (!a) return -1;
    // A deleted annotation is only hidden and keeps its place in the list, so the indices in other
    // commands still hold and the same command serves both directions.
    a.annotation->visible = true;
    c.Redo().Push(std::move(command), bulk);
    return static_cast<int>(a.annotation->kind);
}

int RedoDelete(GraphicCollection& c, const Command& command)
{
    const Addressed a = Address(c, command);
    if (!a) return -1;
    a.annotation->visible = false;
    c.UndoHistory().RecordDelete(command.target);
    return static_cast<int>(a.annotation->kind);
}

// ---- reshape: the geometries change places -------------------------------------------------

int UndoReshape(GraphicCollection& c, Command command, bool bulk)
{
    const Addressed a = Address(c, command);
    if (!a) return -1;
    const GeometryFamily& family = *a.traits->family;
    // The copy keeps the kind and target, and receives the current geometry before the annotation
    // takes the old one. With those two steps swapped, the redo would be given the old geometry
    // and change nothing.
    Command again = command;
    family.copyGeometryTo(*a.annotation, again);
    family.takeGeometryFrom(*a.annotation, command);
    c.Redo().Push(std::move(again), bulk);
    if (!bulk) c.RecomputeBoundsLater();
    return static_cast<int>(a.annotation->kind);
}

int RedoReshape(GraphicCollection& c, const Command& command)
{
    const Addressed a = Address(c, command);
    if (!a) return -1;
    const GeometryFamily& family = *a.traits->family;
    // Recorded first, while the annotation still has the geometry that the next undo must bring
    // back.
    family.recordReshape(c.UndoHistory(), *a.annotation, command.target);
    family.takeGeometryFrom(*a.annotation, command);
    return static_cast<int>(a.annotation->kind);
}

// ---- restyle: the colours and pen sizes change places -----------------------------------------

int UndoRestyle(GraphicCollection& c, Command command, bool bulk)
{
    const Addressed a = Address(c, command);
    if (!a) return -1;
    // Here dx is a pen size, not an offset. After a change from 2 to 6 the command holds 2: undo
    // sets the annotation to 2 and pushes 6 for the redo. The colour is swapped in the same way.
    Command again = command;
    again.colour = a.annotation->colour;
    again.dx = a.annotation->size;
    a.annotation->colour = command.colour;
    a.annotation->size = command.dx;
    c.Redo().Push(std::move(again), bulk);
    // A pen size reaches further or less far beyond the points.
    if (!bulk) c.RecomputeBoundsLater();
    return static_cast<int>(a.annotation->kind);
}

int RedoRestyle(GraphicCollection& c, const Command& command)
{
    const Addressed a = Address(c, command);
    if (!a) return -1;
    // Has to precede the assignments: the history is handed the annotation while it still has the
    // colour and size to return to.
    c.UndoHistory().RecordRestyle(*a.annotation, command.target);
    a.annotation->colour = command.colour;
    a.annotation->size = command.dx;
    return static_cast<int>(a.annotation->kind);
}

struct UndoRedoPair {
    int (*undo)(GraphicCollection&, Command, bool bulk);
    int (*redo)(GraphicCollection&, const Command&);
};

// Indexed by command kind.
const UndoRedoPair kPairs[] = {
    {nullptr, nullptr},          // 0: none
    {UndoCreate, RedoCreate},    // 1
    {UndoMove, RedoMove},        // 2
    {UndoDelete, RedoDelete},    // 3
    {UndoReshape, RedoReshape},  // 4
    {UndoRestyle, RedoRestyle},  // 5
};

const UndoRedoPair* PairFor(const Command& command)
{
    // Text records are refused even when their kind is in the table. With six entries the usable
    // kinds are 1 to 5; the lower bound keeps out negative indices and entry 0, whose functions
    // are null.
    if (command.text || command.kind <= 0 || command.kind >= static_cast<int>(sizeof(kPairs) / sizeof(kPairs[0])))
        return nullptr;
    return &kPairs[command.kind];
}

}  // namespace

int UndoGraphicCommand(GraphicCollection& c, History::CommandPack command, bool bulk)
{
    const UndoRedoPair* pair = PairFor(command);
    return pair ? pair->undo(c, std::move(command), bulk) : -1;
}

int RedoGraphicCommand(GraphicCollection& c, const History::CommandPack& command)
{
    const UndoRedoPair* pair = PairFor(command);
    return pair ? pair->redo(c, command) : -1;
}
