// DrawingSurface: what draws on a picture, whichever window shows it. It owns the tool state,
// the history and redo stack, the collection, the text boxes, the action list with its undo
// glue, the layers, the stroke in progress, the selector link and the text tool; it paints
// the drawings, undoes and redoes them, and composes the finished picture from the host's
// picture and them.
//
// Its host (the capture canvas, the pinned window's drawing) is the widget the surface's
// events come from and its text boxes and selector live in, and answers DrawingHost: the
// picture drawn on and its size, the scale strokes are drawn at, the region drawing is cut
// to, where its point (0, 0) is on the screen; repaints go through the host's
// ISnapshotRedraw, the text boxes ask its IEditHost. Coordinates are the host's canvas
// pixels.
#pragma once

#include "annotation_actions.h"
#include "annotation_layers.h"
#include "drawing_hand_over.h"
#include "graphic_collection.h"
#include "redraw_tracker.h"
#include "result_image.h"
#include "selection_geometry.h"
#include "selector_link.h"
#include "snapshot_redraw.h"
#include "stroke_tool.h"
#include "text_edit.h"
#include "text_editor_list.h"
#include "text_tool.h"
#include "tool_state.h"

#include <souistd.h>

class DrawingHost {
public:
    virtual ~DrawingHost() = default;
    // The canvas in pixels, and the picture the drawings lie on (mosaics pixelate it).
    virtual SIZE CanvasSize() const = 0;
    virtual SOUI::IBitmapS* FrozenPicture() const = 0;
    // The scale step pen widths, the highlighter and the mosaic brush are drawn at.
    virtual float AnnotationScale() const = 0;
    // Where a mosaic block starts (the monitor's origin, in canvas pixels).
    virtual POINT MosaicGrid() const { return POINT{0, 0}; }
    // Where the canvas's point (0, 0) is on the screen (the move history is in screen pixels).
    virtual POINT ScreenOrigin() const = 0;
    // A press is held on the host (a stroke or another drag).
    virtual bool PressHeld() const = 0;
    // The screen shows the canvas pixel for pixel from ScreenOrigin on, so that the points of
    // merged moves can be taken back from the system's move history (not on a zoomed pin).
    virtual bool TracksMoveHistory() const { return true; }
};

class DrawingSurface : public CollectionOwner, public ActionHost {
public:
    // window: the host widget (sender of the bars' events, parent of the text boxes and the
    // selector); selection: the region drawings are cut to; tracker: the host's redraw
    // bookkeeping, which the selector asks for the canvas's bounds.
    DrawingSurface(SOUI::SWindow& window, DrawingHost& host, ISnapshotRedraw& redraw, IEditHost& edit,
                   const RedrawTracker& tracker, const CanvasSelection& selection);

    // Finds the host's child "selector" and wires it up.
    void AttachSelector();
    SOUI::SWindow* Selector() const { return selector_.Window(); }
    void ShowSelector(bool shown) { selector_.Show(shown); }
    void FillHover(HitContext& c) const { selector_.FillHover(c); }
    // The annotation the selector edits (-1: none): the shapes layer leaves it out.
    int EditedAnnotation() const { return selector_.Edited(); }

    ToolState& Tools() { return tools_; }
    const ToolState& Tools() const { return tools_; }
    // Chooses the tool (an annotation kind; kKindNone or ToolState::kToolNone draw nothing).
    void SetTool(int kind);
    // The host's picture changed: the layers and pixelated copies belong to the old one.
    void FrozenPictureChanged() { layers_.FrozenPictureChanged(); }
    // No tool, the first attributes, nothing drawn, no text box, an empty action list (the
    // history stays).
    void StartOver();
    // Takes the drawings and the text boxes handed over, with their history and action list
    // (the host shows the hand-over's picture).
    void Adopt(DrawingHandOver& handOver);
    // The text boxes as a hand-over holds them.
    std::vector<HandedTextBox> HandOverTextBoxes() const { return text_.HandOver(); }
    // The box at p, or null (its frame drags it, its text is typed in); the visible boxes'
    // text drawn on a host that shows them itself (its (0, 0) at canvas point origin).
    CEdit* TextBoxAt(POINT p) const { return text_.BoxAt(p); }
    void DrawTextBoxes(HDC dc, POINT origin) const { text_.DrawBoxes(dc, origin); }
    // The layers and the id map drawn (a press picks up, the drawings show); they go again,
    // with the pixelated copies, to hold less while nothing is edited.
    void DrawLayers();
    void DropLayers();

    // A press is drawing (a stroke, or a drag the host treats as one).
    bool Drawing() const { return drawing_; }
    void SetDrawing(bool drawing) { drawing_ = drawing; }
    // Every press on the host comes here first (after an undo-all the text boxes go then).
    void BeforePress() { text_.BeforePress(); }
    void CancelPress() { text_.CancelPress(); }
    // A press, a move and the release of the chosen tool at p in the region.
    void Press(POINT p);
    void Move(POINT p, bool shiftHeld);
    void Release(POINT p, bool shiftHeld);
    // The host's widget timer `id` fired (the text tool's).
    void OnTimer(char id) { text_.OnTimer(id); }
    void Paint(SOUI::IRenderTarget* rt, const RECT& clip);

    // Undo, undo-all and redo.
    void Revoke();
    void RevokeAll();
    void Redo();
    bool CanRevoke() const { return actions_.CanRevoke(); }
    // No record at all, nothing to redo.
    void ClearHistory();

    // The host's picture under the region with the drawings and the text boxes' text over it;
    // null for an empty region or no picture. An edit of the selector goes back into the
    // layers first.
    OwnedBitmap Compose();

    GraphicCollection& Collection() { return collection_; }
    const GraphicCollection& Collection() const { return collection_; }
    AnnotationActions& Actions() { return actions_; }
    const AnnotationActions& Actions() const { return actions_; }
    CEdit* FocusedEditor() const { return editors_.Focused(); }
    const TextEditorList& TextEditors() const { return editors_; }

    // CollectionOwner
    SIZE CanvasSize() const override { return host_.CanvasSize(); }
    int PenSize() const override { return tools_.penSize; }
    SOUI::IBitmapS* FrozenPicture() const override { return host_.FrozenPicture(); }
    float AnnotationScale() const override { return host_.AnnotationScale(); }
    POINT MosaicGrid() const override { return host_.MosaicGrid(); }
    // ActionHost
    bool EditInProgress() const override;
    void FinishSelectorEdit() override { selector_.FinishEdit(); }
    void RefreshLayers(bool shapes, bool mosaics) override;
    void RepaintArea(const RECT& area) override;
    void RepaintAnnotations() override;
    void HistoryChanged(bool historyEmpty) override;
    void DiscardTextEditorsAtNextPress() override { text_.DiscardAtNextPress(); }

private:
    SOUI::SWindow& window_;
    DrawingHost& host_;
    ISnapshotRedraw& redraw_;
    const CanvasSelection& selection_;
    bool drawing_ = false;
    ToolState tools_;
    // Declared in this order: the undo glue works on the collection and the text boxes, which
    // record through this surface's own history and redo stack.
    History history_;
    RedoStack redo_;
    GraphicCollection collection_{this, history_, redo_};
    TextEditorList editors_;
    AnnotationActions actions_{collection_, *this, &editors_};
    AnnotationLayers layers_{collection_};
    StrokeTool stroke_{tools_, collection_, layers_, actions_};
    SelectorLink selector_;
    // A box lets the point through to the annotations drawn over it, to the selected one and
    // its handles, and to a drag of the selector.
    CanvasTextTool text_;
};
