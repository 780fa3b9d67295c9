// The canvas's side of the annotation selector. The selector is a child window that covers
// the canvas while a region is fixed and takes presses first: a press on a drawn annotation
// picks it up there, and what it does not take goes on to the canvas. This link shows and
// hides it, keeps its hover codes (they pick the canvas's cursor) and the annotation it edits
// (the shapes layer leaves that one out), has the bars follow a picked annotation, and
// repaints its frame.
#pragma once

#include "annotation_actions.h"
#include "annotation_selector.h"
#include "redraw_tracker.h"
#include "selection_geometry.h"
#include "snapshot_redraw.h"
#include "tool_state.h"

#include <souistd.h>

class SelectorLink : public SelectorHost {
public:
    // The canvas: the sender of the bars' events; host: its layers and repaints; selection:
    // the capture region, which the selector's drawing is cut to.
    SelectorLink(SOUI::SWindow& canvas, ActionHost& host, ISnapshotRedraw& redraw, const RedrawTracker& tracker,
                 const CanvasSelection& selection, const AnnotationActions& actions, const ToolState& tools);

    // Takes the canvas's child "selector" (when there is one) and wires it up.
    void Attach(GraphicCollection& collection, AnnotationActions& actions);
    SOUI::SWindow* Window() const { return selector_; }
    // The selector's editing (null without a selector).
    AnnotationSelector* Editor() const;
    // Shown while a region is fixed.
    void Show(bool shown);
    // What the selector held goes (with the collection); no hover codes.
    void Drop();
    bool EditInProgress() const;
    void FinishEdit();
    // The hover codes, into the canvas's hit test.
    void FillHover(HitContext& c) const;
    // The annotation the selector edits (-1: none).
    int Edited() const { return edited_; }
    // Whether an annotation (or the selection's handles, or a drag of the selector) lies
    // under p: a text box lets such a point through.
    bool AnnotationAt(GraphicCollection& collection, POINT p) const;

    // SelectorHost
    void SetHoverCodes(bool hover, int part, int corner, int edge) override;
    void SetEditedAnnotation(int index) override;
    void AnnotationPicked(int kind, int size, ::Colour colour) override;
    void RepaintSelection(const RECT& area) override;
    RECT CanvasBounds() const override { return tracker_.Canvas(); }

private:
    SOUI::SWindow& canvas_;
    ActionHost& host_;
    ISnapshotRedraw& redraw_;
    const RedrawTracker& tracker_;
    const CanvasSelection& selection_;
    const AnnotationActions& actions_;
    const ToolState& tools_;
    SOUI::SWindow* selector_ = nullptr;
    bool hover_ = false;
    int hoverPart_ = 0;
    int hoverCorner_ = 200;
    int hoverEdge_ = 200;
    int edited_ = -1;
};
