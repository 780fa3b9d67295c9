// GraphicCollection: every annotation drawn on a capture, and three cached pictures of them:
// the shapes layer (what the user sees), the mosaic layer, and the id map that tells which
// annotation lies under a pixel. The canvas owns one, adds what a drawing tool finishes,
// and composes the layers into its picture; the annotation selector uses the hit test and
// redraws the layers leaving out the annotation it edits; undo and redo commands are
// applied here.
//
// The layers cover only the area around the annotations (their bounds grown by 100 pixels,
// 112 to 132 for the mosaic layer, clamped to the canvas); a layer point is a canvas point
// minus the area's top-left corner. Adding draws only the new annotation into the id map,
// unless the area changed; other redraws draw only where something changed since.
//
// Step markers are numbered from their records (marker_sequence): the collection works every
// marker's number out again after each change, before it is drawn, and keeps the discs with
// their numbers drawn once (MarkerSprites) for all its drawings of markers.
//
// The annotations and mosaic strokes together are limited to 3801 entries (the id map's
// colours name up to 4080); an add beyond that is refused and reports so.
#pragma once

#include "annotation_layer.h"
#include "annotation_types.h"
#include "graphic_meta_data.h"
#include "history.h"
#include "marker_painter.h"
#include "marker_sequence.h"
#include "pixelate.h"

#include <souistd.h>

#include <memory>
#include <vector>

// What the collection needs of its owner (the canvas).
class CollectionOwner {
public:
    virtual ~CollectionOwner() = default;
    // The canvas in pixels: the physical size of the monitor the capture dialog covers.
    virtual SIZE CanvasSize() const = 0;
    // The pen size now chosen: the mosaic area's margin follows it.
    virtual int PenSize() const = 0;
    // The frozen picture the mosaic strokes are painted from (pixelated); may be null.
    virtual SOUI::IBitmapS* FrozenPicture() const = 0;
    // The scale step of the monitor the canvas covers (1, 1.25 or 2): pen widths, the
    // highlighter and the mosaic brush are that much wider.
    virtual float AnnotationScale() const = 0;
    // Where a mosaic block starts (canvas pixels): the monitor's origin, which a picture cut
    // out of the monitor keeps, so that its mosaics are the monitor's.
    virtual POINT MosaicGrid() const { return POINT{0, 0}; }
};

class GraphicCollection {
public:
    using AnnotationPtr = std::shared_ptr<GraphicMetaData>;
    using MosaicPtr = std::shared_ptr<MosaicDateType>;

    static constexpr size_t kMaxEntries = 3801;

    // Without an owner the areas are the bare bounds and no shapes layer is drawn. Undo and
    // redo go through the owner's history and redo stack.
    GraphicCollection(CollectionOwner* owner, History& history, RedoStack& redo);
    ~GraphicCollection();
    GraphicCollection(const GraphicCollection&) = delete;
    GraphicCollection& operator=(const GraphicCollection&) = delete;

    // Adding. Each returns false, and changes nothing, when the collection is full or the
    // annotation is not of a kind it takes. Rectangles and ellipses are stored with
    // normalised corners; other two-point kinds keep their direction. A step marker begins a
    // run at runStart (0: it continues the run before it).
    bool AddShape(int kind, POINT first, POINT second, int size, Colour colour, int runStart = 0);
    bool AddStroke(PointList points, int size, Colour colour);
    bool AddMosaic(PointList points, int size, int level);
    // Empties both lists, drops the layers, resets the bounds and the next id.
    void Clear();
    // Takes these lists in place of its own (drawings handed over from another collection,
    // their ids their positions); the layers are drawn again when next asked.
    void Adopt(std::vector<AnnotationPtr> annotations, std::vector<MosaicPtr> mosaics);

    // The id of the topmost visible annotation under a canvas point, or -1.
    int HitTest(POINT p);
    // Moves an annotation's points; its kind, or -1 for an index out of range.
    int MoveAnnotation(int index, int dx, int dy);
    // Deleting clears the visible flag (the list keeps its length, so ids stay); undoing a
    // delete sets it again. False for an index out of range.
    bool SetVisible(int index, bool visible);

    // Rebuilds the id map, leaving out the annotation at skip (-1: none). Each layer knows what
    // it shows and redraws only where that changed (all of it when its area changed).
    void RedrawIdMap(int skip = -1);
    // Redraws the shapes layer, leaving out the annotation at skip, and returns it (the canvas
    // paints it at ShapesArea's corner); null when there is nothing to draw or no canvas.
    SOUI::SAutoRefPtr<SOUI::IBitmapS> RenderShapes(int skip = -1);
    // Redraws the mosaic layer and returns it (painted at MosaicArea's corner); null when
    // there are no mosaic strokes.
    SOUI::SAutoRefPtr<SOUI::IBitmapS> RenderMosaics();
    // The layers forget what they show: the next redraws draw them whole.
    void InvalidateLayers();
    // The layers, the id map and the pixelated copies go (their memory with them) until they
    // are drawn again; a hit test finds nothing meanwhile.
    void DropLayers();
    // The owner's frozen picture changed: the pixelated copies of the old one go.
    void FrozenPictureChanged() { mosaicSource_.Reset(); }
    // The owner's frozen picture pixelated at a level (null without a picture). The canvas
    // paints the mosaic stroke being drawn from the same copies as the recorded ones: one
    // copy of the monitor per level, not two.
    std::shared_ptr<PixelatedPicture> MosaicPicture(int level);

    // The bounds after an edit: now, or at the next moment they are needed.
    void RecomputeBounds();
    void RecomputeBoundsLater();
    void RecomputeMosaicBoundsLater();
    RECT ShapesBounds();
    RECT MosaicBounds();
    RECT ShapesArea();
    RECT MosaicArea();

    // Undo and redo of a graphic command (see undo_redo_pairs.h). ApplyUndo puts what is
    // needed to redo it onto the redo stack (in the current batch when bulk, else in a new
    // one) and, unless bulk, redraws the id map; it returns the annotation kind it touched
    // (7 for a mosaic stroke), -1 when it could not apply the command. ApplyRedo records the
    // command again in the history and returns the kind, -1 when it could not apply it.
    int ApplyUndo(History::CommandPack command, bool bulk);
    int ApplyRedo(const History::CommandPack& command);

    size_t AnnotationCount() const { return annotations_.size(); }
    size_t MosaicCount() const { return mosaics_.size(); }
    size_t EntryCount() const { return annotations_.size() + mosaics_.size(); }
    int NextId() const { return nextId_; }
    // The step markers in the order placed, as the numbering sees them.
    std::vector<MarkerSlot> MarkerSlots() const;
    // The discs with their numbers drawn so far (the selector and the stroke's preview draw
    // markers with them too).
    MarkerSprites& Sprites() { return sprites_; }
    // The annotation at index (its id), or null.
    AnnotationPtr Annotation(int index) const;
    const std::vector<AnnotationPtr>& Annotations() const { return annotations_; }
    const std::vector<MosaicPtr>& Mosaics() const { return mosaics_; }
    // Used by undo: the last entry taken off its list (null when the list is empty).
    AnnotationPtr RemoveLastAnnotation();
    MosaicPtr RemoveLastMosaic();

    // The id map (null before anything was drawn) and the area it covers.
    SOUI::IBitmapS* IdMap() const { return idMap_.Bitmap(); }
    RECT IdMapArea() const { return idMap_.Area(); }
    // The 1x1 render target the layers are drawn through; the selector draws its hit map
    // through it too.
    SOUI::IRenderTarget* ScratchTarget();
    // The scale step the annotations are drawn at (the owner's; 1 without an owner).
    float AnnotationScale() const { return owner_ ? owner_->AnnotationScale() : 1.0f; }

    History& UndoHistory() const { return history_; }
    RedoStack& Redo() const { return redo_; }

private:
    bool Full() const { return EntryCount() >= kMaxEntries; }
    bool Append(AnnotationPtr annotation);
    // Every marker's number from the records as they are now.
    void Renumber();
    void DrawIntoIdMap(const GraphicMetaData& annotation);
    void DrawLayer(AnnotationLayer& layer, bool idMap, int skip);
    LayerMark MarkOf(const GraphicMetaData& annotation, bool idMap, float scale) const;
    RECT CanvasRect() const;
    void SettleShapesBounds();
    void SettleMosaicBounds();
    RECT ComputeShapesBounds() const;
    RECT ComputeMosaicBounds() const;

    CollectionOwner* owner_;
    History& history_;
    RedoStack& redo_;
    std::vector<AnnotationPtr> annotations_;
    std::vector<MosaicPtr> mosaics_;
    int nextId_ = 0;
    RECT shapesBounds_{};
    RECT mosaicBounds_{};
    bool shapesBoundsStale_ = false;
    bool mosaicBoundsStale_ = false;
    SOUI::SAutoRefPtr<SOUI::IRenderFactory> factory_;
    SOUI::SAutoRefPtr<SOUI::IRenderTarget> scratch_;
    AnnotationLayer idMap_;
    AnnotationLayer shapesLayer_;
    AnnotationLayer mosaicLayer_;
    MosaicSource mosaicSource_{3};
    MarkerSprites sprites_;
};
