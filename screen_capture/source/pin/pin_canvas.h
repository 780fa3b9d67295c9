// SPinCanvas ("pinCanvas"): the pinned window's drawing, the second host of the drawing
// surface. It holds the picture the drawings lie on (the hand-over's: the region and the
// frozen pixels around it) and the selector, and keeps what the view shows while the pin is
// edited: that picture with the drawings, the stroke being drawn and the picked-up drawing
// over it, made again where something changed. Its coordinates are canvas pixels, the
// picture's own; the pinned window maps the pointer to them at any zoom and hands the
// messages to the selector, which lets through what is not its own, as on the capture.
//
// It is never painted nor hit by the toolkit (it does not show): the view paints what it
// keeps, stretched to the zoom.
#pragma once

#include "bar_host.h"
#include "drawing_hand_over.h"
#include "drawing_surface.h"
#include "pin_picture.h"
#include "redraw_tracker.h"
#include "selection_geometry.h"
#include "snapshot_redraw.h"

#include <souistd.h>

#include <functional>
#include <memory>

class SPinCanvas : public SOUI::SWindow,
                   public ISnapshotRedraw,
                   public IEditHost,
                   public DrawingHost,
                   public BarHost {
    SOUI_CLASS_NAME(SPinCanvas, SOUI::SWindow, L"pinCanvas")
public:
    SPinCanvas();
    ~SPinCanvas() override;

    // Takes the drawings handed over; without any (a picture from the clipboard), the picture
    // itself is drawn on, its blocks from its corner, at `scale`.
    void Adopt(std::unique_ptr<DrawingHandOver> handOver, const PinnedPixels& picture, float scale);
    bool Adopted() const { return frozen_ != nullptr; }

    // Editing starts: the view's picture is made from `composed` (the pin's picture, the
    // drawings in it), so that it shows at once (what it shows is Shown()); Prepare, soon
    // after, takes the drawings up and draws their layers (before any press: idempotent). It
    // ends: what was made for editing goes (a still pin keeps its picture alone).
    void BeginEditing(const PinnedPixels& composed);
    void Prepare();
    bool Prepared() const { return prepared_; }
    void EndEditing();
    bool Editing() const { return shown_ != nullptr; }
    // The region's part of what is shown, for the view; and the target that holds it, the
    // region at Region()'s corner.
    PinnedPixels Shown() const;
    SOUI::IRenderTarget* ShownTarget() const { return target_; }
    // The picture with the drawings over it, as copy and save hand it on.
    OwnedBitmap Compose() { return surface_.Compose(); }

    DrawingSurface& Surface() { return surface_; }
    SIZE PictureSize() const;
    // The region within the canvas (the picture's own pixels are the canvas less this offset).
    const RECT& Region() const { return selection_.current; }
    // The picture's own point p as a canvas point.
    POINT FromPicture(POINT p) const { return POINT{p.x + selection_.current.left, p.y + selection_.current.top}; }

    // What the pinned window tells: where a canvas point is on the screen (the move history
    // maps back by it at 100 %), whether the zoom is 100 %, the monitor it is on, what of the
    // region to repaint (canvas pixels), and the bars' new size.
    void SetScreenMapping(POINT origin, bool oneToOne)
    {
        screenOrigin_ = origin;
        oneToOne_ = oneToOne;
    }
    void SetMonitor(const RECT& monitor) { monitor_ = monitor; }
    void SetRepaint(std::function<void(const RECT&)> repaint) { repaint_ = std::move(repaint); }
    void SetBarsResized(std::function<void(SIZE)> resized) { barsResized_ = std::move(resized); }
    void SetShiftHeld(bool held) { shiftHeld_ = held; }
    // The cursor's name over canvas point p (null: the arrow): the chosen tool's, or over a
    // drawing the selector's, as on the capture.
    const wchar_t* CursorAt(POINT p) const;
    bool Pressed() const { return mouseDown_; }
    // A press on a text box at canvas point p is the box's, as on the capture: on its frame it
    // drags the box, on its text it types in it there (with no tool chosen the bars take up
    // the text tool at the box's size and colour); the moves and the release of that press go
    // to it too. Whether the message was the box's.
    bool RouteToTextBox(UINT msg, POINT p);
    // Shows the region again (a text box moved: the toolkit does not paint them here).
    void RepaintRegion();

    // ISnapshotRedraw
    bool CanRedraw() override { return !mouseDown_; }
    void AddDirtyRect(const RECT& rect, int mode) override;
    void FlushRedraw() override;
    // IEditHost
    bool AllowEdit() override { return true; }
    void CaretBlinked(const RECT& box) override;
    // DrawingHost
    SIZE CanvasSize() const override;
    SOUI::IBitmapS* FrozenPicture() const override { return frozen_; }
    float AnnotationScale() const override { return scale_; }
    POINT MosaicGrid() const override { return grid_; }
    POINT ScreenOrigin() const override { return screenOrigin_; }
    bool PressHeld() const override { return mouseDown_; }
    bool TracksMoveHistory() const override { return oneToOne_; }
    // BarHost
    ToolState& Tools() override { return surface_.Tools(); }
    void SetTool(int kind) override { surface_.SetTool(kind); }
    CEdit* FocusedEditor() const override { return surface_.FocusedEditor(); }
    std::vector<MarkerSlot> PlacedMarkers() const override { return surface_.Collection().MarkerSlots(); }
    const RECT& Selection() const override { return selection_.current; }
    const RECT& ScreenRect() const override { return monitor_; }
    bool OffersTool(int kind) const override;
    bool BarsFollowRegion() const override { return false; }
    void BarsResized(SIZE bars) override
    {
        if (barsResized_) barsResized_(bars);
    }

protected:
    void OnLButtonDown(UINT flags, SOUI::CPoint pt) override;
    void OnMouseMove(UINT flags, SOUI::CPoint pt) override;
    void OnLButtonUp(UINT flags, SOUI::CPoint pt) override;
    void OnTimer(char id) override { surface_.OnTimer(id); }

private:
    // Makes the view's picture again over `area` (canvas pixels, cut to the region).
    void Remake(RECT area);

    SOUI::SAutoRefPtr<SOUI::IBitmapS> frozen_;
    // The drawings handed over, until the first Prepare takes them up.
    std::unique_ptr<DrawingHandOver> handOver_;
    bool prepared_ = false;
    POINT grid_{};
    float scale_ = 1.0f;
    CanvasSelection selection_;
    RedrawTracker tracker_;
    RECT monitor_{};
    POINT screenOrigin_{};
    bool oneToOne_ = true;
    bool mouseDown_ = false;
    bool shiftHeld_ = false;
    POINT pressPoint_{};
    int pressedBox_ = -1;      // the text box the press holds
    bool pressedFrame_ = false;  // by its frame
    RECT dirty_{};
    std::function<void(const RECT&)> repaint_;
    std::function<void(SIZE)> barsResized_;
    // While editing: the canvas as the view shows it, and the target painting into it.
    SOUI::SAutoRefPtr<SOUI::IBitmapS> shown_;
    SOUI::SAutoRefPtr<SOUI::IRenderTarget> target_;
    DrawingSurface surface_{*this, *this, *this, *this, tracker_, selection_};
};
