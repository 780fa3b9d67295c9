// SSnapshotCtrl: the canvas of the capture dialog. It covers one monitor, shows its frozen
// picture, lets the user pick a region (hover a window and click, or drag), move and resize
// it by eight handles, dims everything outside it and repaints only what changed. With a
// tool chosen, a press in the region draws (snapshot_ctrl_annotations.cpp): the annotation
// collection keeps what is drawn, the undo glue keeps the action list and the history in
// step, and the result image is the region with everything drawn on it.
#pragma once

#include "annotation_actions.h"
#include "annotation_selector.h"
#include "graphic_collection.h"
#include "pixelate.h"
#include "redraw_tracker.h"
#include "stroke_in_progress.h"
#include "selection_geometry.h"
#include "snapshot_redraw.h"
#include "text_edit.h"
#include "text_editor_list.h"

#include <souistd.h>

#include <array>
#include <mutex>
#include <vector>

class CSnapshotDlg;

class SSnapshotCtrl : public SOUI::SWindow,
                      public ISnapshotRedraw,
                      public IEditHost,
                      public CollectionOwner,
                      public ActionHost,
                      public SelectorHost,
                      public ITextEditOwner {
    SOUI_CLASS_NAME(SSnapshotCtrl, SOUI::SWindow, L"SnapshotCtrl")
public:
    SSnapshotCtrl();
    ~SSnapshotCtrl() override;

    // Finds the selector and the magnifier among the descendants (either may be missing).
    void InitChildren();
    SOUI::SWindow* Selector() const { return selector_; }
    SOUI::SWindow* Magnifier() const { return magnifier_; }

    void SetCanvasSize(int width, int height);
    void SetScreenRect(const RECT& rect) { screenRect_ = rect; }
    const RECT& ScreenRect() const { return screenRect_; }
    void SetFrozenImage(SOUI::IBitmapS* image);
    SOUI::IBitmapS* FrozenImage() const { return frozen_; }

    // Back to region selection; the next pointer move brings a new hover candidate.
    void Reset();
    // Builds the result and copies it, then tells the dialog.
    void DoubleClick();
    // Builds the result image from the selection (and puts it on the clipboard when asked).
    // False when there is no selection or no image.
    bool BuildResult(bool copyToClipboard);

    const RECT& Selection() const { return sel_.current; }
    void SetSelection(const RECT& r);
    // A fixed region moved or resized from the keyboard: the bars, the size label and the
    // drawings' clip follow as after a drag of the region.
    void StepRegionTo(const RECT& next);
    bool RegionPending() const { return regionPending_; }
    // A press on the canvas is held (a drag in progress).
    bool Pressed() const { return mouseDown_; }
    bool ToolActive() const { return toolActive_; }
    void SetToolActive(bool active) { toolActive_ = active; }
    void SetShiftHeld(bool held) { shiftHeld_ = held; }

    // The tool and its attributes, set by the dialog's bars. Tool kinds 1-8; anything else
    // (the dialog writes -31 when it deselects a tool, 0 for the position bar) draws nothing.
    void SetTool(int kind);
    int Tool() const { return tool_; }
    void SetPenSize(int size) { penSize_ = size; }
    // Alpha on top, then blue, green, red.
    void SetColour(DWORD colour) { colour_ = colour; }
    DWORD Colour() const { return colour_; }
    void SetFontSize(int size) { fontSize_ = size; }
    int FontSize() const { return fontSize_; }
    void SetMosaicLevel(int level) { mosaicLevel_ = level; }
    int MosaicLevel() const { return mosaicLevel_; }

    // The typed position became the region: the tool and its attributes start over, the
    // action list is emptied; the history stays.
    void ApplyTypedSelection(const RECT& selection);

    // The text box that holds the keyboard, if any; how many boxes show.
    CEdit* FocusedEditor() const { return editors_.Focused(); }
    int VisibleEditorCount() const { return editors_.VisibleCount(); }
    const TextEditorList& TextEditors() const { return editors_; }
    // Undo, undo-all and redo of the annotations (Ctrl+Z, Ctrl+Alt+Z, Ctrl+Y and the bars).
    void Revoke();
    void RevokeAll();
    void Redo();
    bool CanRevoke() const { return actions_.CanRevoke(); }

    GraphicCollection& Collection() { return collection_; }
    AnnotationActions& Actions() { return actions_; }
    void SetDialog(CSnapshotDlg* dialog) { dialog_ = dialog; }
    void SetFullRedraw() { fullRedraw_ = true; }
    std::mutex& PaintLock() { return paintLock_; }

    // Entries of the action list: the base entry once a region is fixed, one per drawing.
    int ActionCount() const { return (int)actions_.ActionCount(); }
    // Records of the undo history: the region's record once a region is fixed, one per change.
    int HistoryCount() const { return (int)actions_.UndoHistory().Count(); }
    // The dialog's reset: no record at all, nothing to redo.
    void ClearHistory();
    int DragModeNow() const { return dragMode_; }

    // ISnapshotRedraw
    bool CanRedraw() override { return !mouseDown_; }
    void AddDirtyRect(const RECT& rect, int mode) override;
    void FlushRedraw() override;
    // IEditHost
    bool AllowEdit() override { return true; }
    // CollectionOwner
    SIZE CanvasSize() const override { return SIZE{width_, height_}; }
    int PenSize() const override { return penSize_; }
    SOUI::IBitmapS* FrozenPicture() const override { return frozen_; }
    // ActionHost
    bool EditInProgress() const override;
    void FinishSelectorEdit() override;
    void RefreshLayers(bool shapes, bool mosaics) override;
    void RepaintArea(const RECT& area) override;
    void RepaintAnnotations() override;
    void HistoryChanged(bool historyEmpty) override;
    void DiscardTextEditorsAtNextPress() override { discardEditors_ = true; }
    // SelectorHost (snapshot_ctrl_selector.cpp)
    void SetHoverCodes(bool hover, int part, int corner, int edge) override;
    void SetEditedAnnotation(int index) override;
    void AnnotationPicked(int kind, int size, ::Colour colour) override;
    void RepaintSelection(const RECT& area) override;
    RECT CanvasBounds() const override { return RECT{0, 0, width_, height_}; }
    // The annotation the selector edits (-1: none): the shapes layer leaves it out.
    int EditedAnnotation() const { return editedIndex_; }
    // ITextEditOwner (snapshot_ctrl_text.cpp)
    RECT EditRegion() const override { return sel_.current; }
    void OnEditorActivated(CEdit* edit) override;
    void OnEditorMoved(CEdit* edit, POINT from) override;
    void OnEditorLeftBlank(CEdit* edit) override;
    bool AnnotationAt(POINT p) override;

protected:
    BOOL OnEraseBkgnd(SOUI::IRenderTarget* rt) override { return TRUE; }
    void OnPaint(SOUI::IRenderTarget* rt) override;
    void OnLButtonDown(UINT flags, SOUI::CPoint pt) override;
    void OnLButtonUp(UINT flags, SOUI::CPoint pt) override;
    void OnLButtonDblClk(UINT flags, SOUI::CPoint pt) override { DoubleClick(); }
    void OnRButtonUp(UINT flags, SOUI::CPoint pt) override { SetFocus(); }
    void OnMouseMove(UINT flags, SOUI::CPoint pt) override;
    void OnTimer(char id) override;
    BOOL OnSetCursor(const SOUI::CPoint& pt) override;

private:
    // The annotation side (snapshot_ctrl_annotations.cpp).
    void StartStroke(POINT p);
    void ContinueStroke(POINT p);
    void FinishStroke(POINT p);
    void PaintAnnotations(SOUI::IRenderTarget* rt, const SOUI::CRect& clip);
    // The text tool (snapshot_ctrl_text.cpp): a press notes where, its release makes a box
    // there; boxes left blank go at timer 18; undo-all's boxes go at the next press.
    void PlaceTextBox();
    void RemoveBlankEditors();
    void DiscardTextEditors();
    // The visible boxes' text, drawn into a result whose (0, 0) is the canvas point origin.
    void DrawTextBoxes(HDC dc, POINT origin) const;
    // The mosaic source made for the current level when the mosaic tool is chosen, or when a
    // mosaic stroke goes on after the level changed.
    void PrepareMosaicSource();
    void DropLayers();
    // The frozen picture with the mosaic and shapes layers on it, cut to the selection, into
    // a new bitmap compatible with the screen.
    HBITMAP ComposeResult() const;

    // No tool, the first attributes, nothing drawn, no text box, an empty action list (the
    // history stays).
    void StartDrawingOver();
    void LayoutHandles();
    int HitTest(POINT p) const;
    void UpdateCursor(POINT p);
    void PushBaseEntry();
    template <class E>
    void Raise(POINT p)
    {
        E evt(this);
        evt.x = p.x;
        evt.y = p.y;
        FireEvent(evt);
    }
    template <class E>
    void Raise()
    {
        E evt(this);
        FireEvent(evt);
    }

    SOUI::SAutoRefPtr<SOUI::IBitmapS> frozen_;
    int width_ = 0;
    int height_ = 0;
    RECT screenRect_{};
    CanvasSelection sel_;
    RedrawTracker redraw_;
    bool regionPending_ = true;
    bool toolActive_ = false;
    bool hoverCandidate_ = false;
    bool fullRedraw_ = false;
    bool mouseDown_ = false;
    bool drawing_ = false;
    bool movedWhilePressed_ = false;
    bool ignoreRelease_ = false;
    bool shiftHeld_ = false;
    POINT pressPoint_{};
    POINT currentPoint_{};
    int dragMode_ = kDragNone;
    std::array<RECT, 8> handles_{};
    DWORD borderColour_ = 0xFFFFFFFF;
    // The pixels the dotted border of a rectangle covers (relative to its top-left corner),
    // for the last few borders drawn: hovering back and forth redraws the same ones, moving a
    // region draws one of the same size.
    struct BorderPixels {
        RECT border{};
        int targetWidth = 0, targetHeight = 0;
        bool whole = false;  // not cut by the target's edges: reusable at another place
        std::vector<POINT> covered;
    };
    std::vector<BorderPixels> borderCache_;
    const BorderPixels* BorderPixelsFor(SOUI::IBitmapS* target, const RECT& border);
    // The pixels of a handle dot (a white disc of the given box), premultiplied, relative to
    // the box's top-left corner; kept per size.
    struct DotPixel {
        int x, y;
        DWORD colour;
    };
    struct DotShape {
        int width = 0, height = 0;
        std::vector<DotPixel> pixels;
    };
    std::vector<DotShape> dotCache_;
    const std::vector<DotPixel>& DotPixelsFor(int width, int height);
    int tool_ = 0;
    int penSize_ = 1;
    DWORD colour_ = 0xFF000000;
    int fontSize_ = 18;
    int mosaicLevel_ = 10;
    // Declared in this order: the undo glue works on the collection and the text boxes.
    GraphicCollection collection_{this};
    TextEditorList editors_;
    AnnotationActions actions_{collection_, *this, &editors_};
    StrokeInProgress stroke_;
    int previewLevel_ = 0;  // the level the mosaic preview was last made for
    SOUI::SAutoRefPtr<SOUI::IBitmapS> shapesLayer_;
    SOUI::SAutoRefPtr<SOUI::IBitmapS> mosaicLayer_;
    RECT shapesArea_{};
    RECT mosaicArea_{};
    bool discardEditors_ = false;
    POINT textPoint_{};               // where the text tool was pressed
    bool textPress_ = false;          // that press waits for its release
    std::vector<int> blankEditors_;   // boxes that lost the focus blank, removed at timer 18
    std::mutex paintLock_;
    SOUI::SWindow* selector_ = nullptr;
    SOUI::SWindow* magnifier_ = nullptr;
    // The selector's hover codes (the cursor over an annotation and its handles).
    bool selectorHover_ = false;
    int hoverPart_ = 0;
    int hoverCorner_ = 200;
    int hoverEdge_ = 200;
    int editedIndex_ = -1;
    // The selector's editing, when the selector is there (null otherwise).
    AnnotationSelector* SelectorEditor() const;
    CSnapshotDlg* dialog_ = nullptr;
};
