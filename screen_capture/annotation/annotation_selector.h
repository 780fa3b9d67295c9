// The annotation selector without its window: picking up a drawn rectangle, ellipse, line,
// arrow, pen stroke or highlighter, moving it, reshaping it by its handles (Shift
// constraining), nudging it with the arrow keys, recolouring or resizing it, deleting it, each
// step recorded through the undo glue. The widget SSelector translates mouse and key messages
// into these calls and hands on to the canvas what is not the selector's; tests drive it
// directly.
//
// While an annotation is selected, the collection's id map and the canvas's shapes layer leave
// it out and the selector draws it (ScreenPicture), with its handles, at the geometry of the
// drag in progress. The annotation's own geometry changes only when a drag ends, a key nudges
// it or the bars restyle it; each of these is recorded before the change.
#pragma once

#include "annotation_actions.h"
#include "graphic_collection.h"
#include "selector_geometry.h"
#include "selector_hit_map.h"
#include "selector_picture.h"

#include <windows.h>

#include <memory>

// What the selector asks of the canvas.
class SelectorHost {
public:
    virtual ~SelectorHost() = default;
    // The pointer's hover codes for the cursor: part 0 (none), 200 body, 201 corner, 202 edge,
    // with the corner or edge (200: none).
    virtual void SetHoverCodes(bool hover, int part, int corner, int edge) = 0;
    // The annotation at index is edited by the selector (-1: none any more): the canvas's
    // shapes layer leaves it out; the canvas takes the layer again and repaints it.
    virtual void SetEditedAnnotation(int index) = 0;
    // An annotation was picked up: the bars follow its kind, pen size and colour.
    virtual void AnnotationPicked(int kind, int size, Colour colour) = 0;
    // Repaint a canvas rectangle (where the edited annotation was and is).
    virtual void RepaintSelection(const RECT& area) = 0;
    // The canvas: (0, 0) to the covered monitor's size.
    virtual RECT CanvasBounds() const = 0;
};

class AnnotationSelector {
public:
    AnnotationSelector(GraphicCollection& collection, AnnotationActions& actions, SelectorHost& host);
    ~AnnotationSelector();
    AnnotationSelector(const AnnotationSelector&) = delete;
    AnnotationSelector& operator=(const AnnotationSelector&) = delete;

    // While disabled the pointer has no effect on annotations (every message goes on).
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    // The mouse, in canvas pixels. Each answers whether the selector took the message; one it
    // did not take goes on to the canvas. A release goes on exactly when its press did.
    bool Press(POINT p);
    bool Move(POINT p);
    bool Release(POINT p);
    bool RightButtonUp();
    // The pointer left: a drag stops without being applied.
    void MouseLeave() { dragging_ = false; }

    // A key while an annotation is selected (virtual key; cursor: the pointer in canvas
    // pixels, for Shift). Every key is the selector's then, except while dragging, when only
    // Shift is.
    bool OnEditKey(int vk, POINT cursor);
    // Shift came up.
    void ShiftReleased();

    // The edit ends and the annotation goes back to the collection's layers: before undo,
    // redo and the result (FinishEdit), on a press elsewhere or a right click (EndEdit).
    void FinishEdit();
    void EndEdit() { Deselect(); }
    // The collection was emptied: the selection is forgotten without touching it.
    void Drop();

    // The bars restyle the selected annotation (recorded; nothing when unchanged).
    void SetColour(Colour colour);
    void SetPenSize(int size);

    bool HasSelection() const { return selected_ != nullptr; }
    int SelectedIndex() const { return selected_ ? index_ : -1; }
    bool Dragging() const { return dragging_; }
    bool Moved() const { return moved_; }
    // Undo waits while a drag is under way.
    bool EditInProgress() const { return selected_ && (dragging_ || moved_); }
    // Whether the hit map has the selected annotation or a handle at a canvas point.
    bool HitsSelection(POINT p);
    const EditState& Edit() const { return edit_; }

    // The selected annotation and its handles as the screen shows them.
    SelectionPicture ScreenPicture();
    // The discs the screen picture draws a marker with (the collection's).
    MarkerSprites& Sprites() { return collection_.Sprites(); }
    // The frame as drawn now (normalised, canvas pixels); empty without a selection.
    RECT CurrentFrame() const;

    // No hit-map redraw runs once this returns (the owner is going).
    void Stop() { hitMap_.Stop(); }
    SelectorHitMap& HitMap() { return hitMap_; }

private:
    bool Valid() const;
    void Select(int index);
    void StartDrag(const HitCode& code, POINT p);
    void ApplyDragToAnnotation();
    void Nudge(int dx, int dy);
    void Delete();
    void Deselect();
    void Restyled(bool sizeChanged);
    void UpdateHover(POINT p);
    void RebuildHitMapLater();
    SelectionPicture HitPicture();
    // Repaints the frame drawn last and the frame now (each grown by 100 pixels).
    void Refresh();
    void ResetDrag();

    GraphicCollection& collection_;
    AnnotationActions& actions_;
    SelectorHost& host_;
    bool enabled_ = false;

    GraphicCollection::AnnotationPtr selected_;
    int index_ = -1;
    EditState edit_;
    HandleOffsets offsets_;
    bool handlesShown_ = false;
    bool dragging_ = false;
    bool moved_ = false;
    bool pressToCanvas_ = false;  // the last press went on to the canvas
    RECT drawnFrame_{};           // the frame as last repainted
    SelectorHitMap hitMap_;
};
