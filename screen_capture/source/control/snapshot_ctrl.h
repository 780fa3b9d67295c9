// SSnapshotCtrl: the canvas of the capture dialog. It covers one monitor, shows its frozen
// picture, lets the user pick a region (hover a window and click, or drag), move and resize
// it by eight handles, dims everything outside it and repaints only what changed.
//
// The canvas translates window messages to its parts: the region before it is fixed
// (RegionPick), the selection frame's painter (the dimming, the border and the handle dots),
// and the drawing surface (the tool state the dialog's bars write, the strokes, the layers,
// the text tool, undo and redo, the composed result), which it hosts as the pinned window
// does.
//
// The selector takes presses first: it is a child covering the canvas once a region is fixed,
// a press on a drawn annotation picks it up there, and only what it lets through reaches the
// canvas.
#pragma once

#include "bar_host.h"
#include "drawing_hand_over.h"
#include "drawing_surface.h"
#include "redraw_tracker.h"
#include "region_pick.h"
#include "result_image.h"
#include "selection_frame.h"
#include "selection_geometry.h"
#include "snapshot_redraw.h"

#include <souistd.h>

#include <array>
#include <mutex>
#include <vector>

class CaptureSession;

class SSnapshotCtrl : public SOUI::SWindow,
                      public ISnapshotRedraw,
                      public IEditHost,
                      public DrawingHost,
                      public BarHost {
    SOUI_CLASS_NAME(SSnapshotCtrl, SOUI::SWindow, L"SnapshotCtrl")
public:
    SSnapshotCtrl();
    ~SSnapshotCtrl() override;

    // The capture this canvas shows: the monitors, the window tree, the capture point and the
    // watcher. Set first (the dialog does as it starts); the tool state starts over at its
    // monitor's scale.
    void UseSession(CaptureSession& session);
    // Finds the selector and the magnifier among the descendants (either may be missing) and
    // hands the magnifier the session.
    void InitChildren();
    SOUI::SWindow* Selector() const { return surface_.Selector(); }
    SOUI::SWindow* Magnifier() const { return magnifier_; }

    void SetCanvasSize(int width, int height);
    void SetScreenRect(const RECT& rect) { screenRect_ = rect; }
    const RECT& ScreenRect() const override { return screenRect_; }
    // The window under the pointer becomes the hover candidate before any move comes (the
    // dialog asks before its first frame on a monitor, with the screen rectangle set), so that
    // the first frame shows it and the first move repaints nothing. No event is raised, and the
    // frame about to be painted whole is taken to show the change. Nothing when no region is
    // being picked or the pointer is off this canvas's monitor.
    void PickUnderPointer();
    void SetFrozenImage(SOUI::IBitmapS* image);
    SOUI::IBitmapS* FrozenImage() const { return frozen_; }

    // Back to region selection; the next pointer move brings a new hover candidate.
    void Reset();
    // Builds the result and copies it, then tells the dialog; a copy that fails tells it
    // nothing (the capture stays, to be copied again).
    void DoubleClick();
    // Builds the result image from the selection (and puts it on the clipboard when asked).
    // False when there is no selection or no image.
    bool BuildResult(bool copyToClipboard);
    // Puts the result last built on the clipboard; false when there is none or the clipboard
    // stayed closed.
    bool CopyResult();
    // The result image last built (null before), and handing it over.
    HBITMAP Result() const { return result_.get(); }
    OwnedBitmap TakeResult() { return std::move(result_); }
    // The region's picture without its drawings, the pixels around it and the drawings as
    // records and the text boxes, for a pin; null without a region or a picture.
    std::unique_ptr<DrawingHandOver> HandOverDrawings();

    const RECT& Selection() const override { return sel_.current; }
    void SetSelection(const RECT& r);
    // A fixed region moved or resized from the keyboard: the bars, the size label and the
    // drawings' clip follow as after a drag of the region.
    void StepRegionTo(const RECT& next);
    bool RegionPending() const { return regionPending_; }
    // A press on the canvas is held (a drag in progress).
    bool Pressed() const { return mouseDown_; }
    void SetShiftHeld(bool held) { shiftHeld_ = held; }

    // What draws on the frozen picture; the tool and its attributes: the dialog's bars write
    // them, the canvas draws with them.
    DrawingSurface& Surface() { return surface_; }
    ToolState& Tools() override { return surface_.Tools(); }
    const ToolState& Tools() const { return surface_.Tools(); }
    void SetTool(int kind) override { surface_.SetTool(kind); }
    std::vector<MarkerSlot> PlacedMarkers() const override { return surface_.Collection().MarkerSlots(); }

    // Ctrl+A: the whole monitor becomes the region, as a drag over all of it and its release
    // would make it (a fixed region grows to it as a resize would). Nothing during a press.
    void SelectWholeMonitor();

    // The typed position became the region: the tool and its attributes start over, the
    // action list is emptied; the history stays.
    void ApplyTypedSelection(const RECT& selection) override;

    // The text box that holds the keyboard, if any; how many boxes show.
    CEdit* FocusedEditor() const override { return surface_.FocusedEditor(); }
    int VisibleEditorCount() const { return surface_.TextEditors().VisibleCount(); }
    const TextEditorList& TextEditors() const { return surface_.TextEditors(); }
    // Undo, undo-all and redo of the annotations (Ctrl+Z, Ctrl+Alt+Z, Ctrl+Y and the bars).
    void Revoke() { surface_.Revoke(); }
    void RevokeAll() { surface_.RevokeAll(); }
    void Redo() { surface_.Redo(); }
    bool CanRevoke() const { return surface_.CanRevoke(); }

    GraphicCollection& Collection() { return surface_.Collection(); }
    AnnotationActions& Actions() { return surface_.Actions(); }
    void SetFullRedraw() { fullRedraw_ = true; }
    std::mutex& PaintLock() { return paintLock_; }

    // Entries of the action list: the base entry once a region is fixed, one per drawing.
    int ActionCount() const { return (int)surface_.Actions().ActionCount(); }
    // Records of the undo history: the region's record once a region is fixed, one per change.
    int HistoryCount() const { return (int)surface_.Actions().UndoHistory().Count(); }
    // The dialog's reset: no record at all, nothing to redo.
    void ClearHistory() { surface_.ClearHistory(); }
    int DragModeNow() const { return dragMode_; }

    // ISnapshotRedraw
    bool CanRedraw() override { return !mouseDown_; }
    void AddDirtyRect(const RECT& rect, int mode) override;
    void FlushRedraw() override;
    // IEditHost
    bool AllowEdit() override { return true; }
    // DrawingHost
    SIZE CanvasSize() const override { return SIZE{width_, height_}; }
    SOUI::IBitmapS* FrozenPicture() const override { return frozen_; }
    float AnnotationScale() const override;
    POINT ScreenOrigin() const override;
    bool PressHeld() const override { return mouseDown_; }
    // The annotation the selector edits (-1: none): the shapes layer leaves it out.
    int EditedAnnotation() const { return surface_.EditedAnnotation(); }

protected:
    BOOL OnEraseBkgnd(SOUI::IRenderTarget* rt) override { return TRUE; }
    void OnPaint(SOUI::IRenderTarget* rt) override;
    // The frozen picture is painted under everything else, and every picture of a monitor
    // is opaque (the capture makes each pixel so: the screen has no transparency).
    bool PaintsOpaque(const SOUI::CRect& rc) const override;
    void OnLButtonDown(UINT flags, SOUI::CPoint pt) override;
    void OnLButtonUp(UINT flags, SOUI::CPoint pt) override;
    void OnLButtonDblClk(UINT flags, SOUI::CPoint pt) override { DoubleClick(); }
    void OnRButtonUp(UINT flags, SOUI::CPoint pt) override { SetFocus(); }
    void OnMouseMove(UINT flags, SOUI::CPoint pt) override;
    void OnTimer(char id) override;
    BOOL OnSetCursor(const SOUI::CPoint& pt) override;

private:
    // The result's bitmap is made ahead, its pages mapped on another thread, once the region
    // has kept its size a moment after it was fixed, moved, resized or typed: the ending that
    // builds the result then copies into memory that is there (for a whole monitor the new
    // pages cost more than the copy). Not for a region above kMaxReservedResultPixels.
    void ReserveResultSoon();
    void ReserveResult();
    // The canvas timer for it, and how long the region keeps its size first (key repeats that
    // resize it come faster).
    static constexpr char kReserveResultTimer = 19;
    static constexpr UINT kReserveResultDelayMs = 100;
    static constexpr size_t kMaxReservedResultPixels = 2560 * 1600;

    void LayoutHandles();
    int HitTest(POINT p) const;
    void UpdateCursor(POINT p);
    // The window under p becomes the hover candidate.
    void HoverAt(POINT p);
    // Repaints what a change of the selection touched.
    void FlushSelectionChange();

    SOUI::SAutoRefPtr<SOUI::IBitmapS> frozen_;
    OwnedBitmap result_;
    int width_ = 0;
    int height_ = 0;
    RECT screenRect_{};
    CanvasSelection sel_;
    RedrawTracker redraw_;
    bool regionPending_ = true;
    RegionPick pick_{sel_};
    bool fullRedraw_ = false;
    bool mouseDown_ = false;
    bool movedWhilePressed_ = false;
    bool ignoreRelease_ = false;
    bool shiftHeld_ = false;
    POINT pressPoint_{};
    int dragMode_ = kDragNone;
    // The region and the drag mode at the press: Shift keeps a corner drag in proportion to it.
    RECT regionAtPress_{};
    int modeAtPress_ = kDragNone;
    std::array<RECT, 8> handles_{};
    SelectionFramePainter frame_;
    DrawingSurface surface_{*this, *this, *this, *this, redraw_, sel_};
    std::mutex paintLock_;
    SOUI::SWindow* magnifier_ = nullptr;
    CaptureSession* session_ = nullptr;
};
