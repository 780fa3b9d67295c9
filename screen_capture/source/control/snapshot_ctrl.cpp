#include "snapshot_ctrl.h"

#include "capture_session.h"
#include "clipboard_output.h"
#include "editor_events.h"
#include "host_scale.h"
#include "magnifier.h"
#include "shift_region_drag.h"
#include "tool_table.h"

using namespace SOUI;

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }
bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }
bool IsCorner(int mode)
{
    return mode == kDragTopLeft || mode == kDragTopRight || mode == kDragBottomRight || mode == kDragBottomLeft;
}

}  // namespace

SSnapshotCtrl::SSnapshotCtrl()
{
    // The drawing surface registers the events it raises itself.
    for (int id : {kEventCapturing, kEventRectMoving, kEventRectCaptured, kEventRectDbClk, kEventRectMoveHiddenAttr,
                   kEventRectMoveShowAttr})
        GetEventSet()->AddEvent(id);
}

SSnapshotCtrl::~SSnapshotCtrl() = default;

void SSnapshotCtrl::UseSession(CaptureSession& session)
{
    session_ = &session;
    // Font sizes of new text boxes follow the monitor's scale step.
    surface_.Tools().StartOver(ScaleOf(this).step);
}

void SSnapshotCtrl::InitChildren()
{
    surface_.AttachSelector();
    SWindow* m = FindChildByName(L"magnifier");
    magnifier_ = (m && m->IsClass(L"magnifier")) ? m : nullptr;
    if (SMagnifier* loupe = AsMagnifier(magnifier_)) {
        loupe->SetRedraw(this);
        if (session_) loupe->Attach(*session_);
        loupe->InstallHook();
    }
}

void SSnapshotCtrl::SetCanvasSize(int width, int height)
{
    width_ = width;
    height_ = height;
    redraw_.SetCanvasSize(width, height);
}

float SSnapshotCtrl::AnnotationScale() const { return ScaleOf(this).step; }

POINT SSnapshotCtrl::ScreenOrigin() const
{
    POINT origin{0, 0};
    ClientToScreen(GetHostHwnd(), &origin);
    return origin;
}

void SSnapshotCtrl::SetFrozenImage(IBitmapS* image)
{
    frozen_ = image;
    surface_.FrozenPictureChanged();
}

void SSnapshotCtrl::SetSelection(const RECT& r)
{
    sel_.previous = sel_.current;
    sel_.current = r;
    sel_.changed = true;
    LayoutHandles();
}

void SSnapshotCtrl::StepRegionTo(const RECT& next)
{
    if (regionPending_ || mouseDown_ || IsEmpty(sel_.current) || Same(next, sel_.current)) return;
    SetSelection(next);
    // The events of a drag's step and of its release.
    Raise<EventRectMoveHiddenAttr>(*this);
    Raise<EventRectMoving>(*this, POINT{next.left, next.top});
    FlushRedraw();
    Raise<EventRectMoveShowAttr>(*this);
    ReserveResultSoon();
}

void SSnapshotCtrl::LayoutHandles() { handles_ = HandleSquares(sel_.current); }

int SSnapshotCtrl::HitTest(POINT p) const
{
    HitContext c;
    c.selection = sel_.current;
    c.handles = handles_;
    c.regionPending = regionPending_;
    const ToolState& tools = surface_.Tools();
    c.toolActive = tools.active;
    c.drawing = surface_.Drawing();
    const ToolRow* tool = ToolOfKind(tools.tool);
    c.toolDrag = tool ? tool->dragMode : kDragNone;
    surface_.FillHover(c);
    return HitTestSelection(c, p);
}

void SSnapshotCtrl::UpdateCursor(POINT p)
{
    const int code = (dragMode_ != kDragNone && movedWhilePressed_) ? dragMode_ : HitTest(p);
    const wchar_t* name = DragCursorName(code, surface_.Tools().penSize);
    SApplication* app = SApplication::getSingletonPtr();
    HCURSOR cursor = (name && app) ? app->LoadCursor(name) : nullptr;
    if (!cursor && app && !GetStyle().cursor.empty()) cursor = app->LoadCursor(GetStyle().cursor);
    if (cursor) ::SetCursor(cursor);
}

BOOL SSnapshotCtrl::OnSetCursor(const CPoint& pt)
{
    UpdateCursor(pt);
    return TRUE;
}

void SSnapshotCtrl::ApplyTypedSelection(const RECT& selection)
{
    surface_.StartOver();
    // The region stays fixed and the dialog on this monitor: the watcher holds it, so moving
    // the pointer to another monitor cannot take the typed region away.
    if (session_) session_->Watcher().HoldMonitor();
    regionPending_ = false;
    pick_.Forget();
    SetSelection(selection);
    // The region is fixed again at once (no release fixes it): what is drawn on it from now on
    // can be picked up as on a region fixed by the pointer.
    surface_.ShowSelector(true);
    fullRedraw_ = true;
    FlushRedraw();
    ReserveResultSoon();
}

// ---- the pointer ---------------------------------------------------------------------------

void SSnapshotCtrl::OnLButtonDown(UINT flags, CPoint p)
{
    // From the first press on, the dialog stays on this monitor.
    if (session_) session_->Watcher().HoldMonitor();
    // Before a region is fixed, the press picks the window under it, as a move there would
    // have: no move may have come since the pointer got there (the moves that come while the
    // window is being shown or activated can be lost), and a click takes what it is on.
    if (regionPending_ && !surface_.Tools().active) {
        HoverAt(p);
        FlushSelectionChange();
    }
    if (IsEmpty(sel_.current)) {
        regionPending_ = true;
    } else if (!PtInRect(&sel_.current, p) && HitTest(p) == kDragNone) {
        ignoreRelease_ = true;
        return;
    }
    // After an undo-all the text boxes go with the next press.
    surface_.BeforePress();
    SetCapture();
    pressPoint_ = p;
    mouseDown_ = true;
    movedWhilePressed_ = false;

    if (!IsEmpty(sel_.current) && !regionPending_) {
        dragMode_ = HitTest(p);
        regionAtPress_ = sel_.current;
        modeAtPress_ = dragMode_;
        UpdateCursor(p);
        if (dragMode_ == kDragMove) {
            pressPoint_ = POINT{p.x - sel_.current.left, p.y - sel_.current.top};
            return;
        }
        if (dragMode_ >= kDragTopLeft && dragMode_ <= kDragLeft) return;
    }
    // A press inside the candidate while no region is fixed yet: when it ends elsewhere it
    // was a drag selection, and finishing it records the base entry. Inside a fixed region
    // it starts a stroke of the chosen tool.
    if (!PtInRect(&sel_.current, p)) return;
    if (regionPending_)
        surface_.SetDrawing(true);
    else
        surface_.Press(p);
}

void SSnapshotCtrl::OnMouseMove(UINT flags, CPoint p)
{
    const bool shift = shiftHeld_ || (flags & MK_SHIFT);
    if (dragMode_ != kDragNone) movedWhilePressed_ = true;
    UpdateCursor(p);

    if (surface_.Tools().active || !regionPending_) {
        if (!IsEmpty(sel_.current) && !regionPending_ && dragMode_ != kDragNone &&
            (dragMode_ < kDragShapeTool || dragMode_ > kDragMosaicTool)) {
            const RECT bounds{0, 0, width_, height_};
            // Shift keeps a corner drag in the proportions the region had at the press.
            const DragStep step = shift && IsCorner(modeAtPress_) && IsCorner(dragMode_)
                                      ? ProportionalCornerResize(modeAtPress_, regionAtPress_, p, bounds)
                                      : MoveOrResize(dragMode_, sel_.current, p, pressPoint_, bounds);
            if (!Same(step.selection, sel_.current)) SetSelection(step.selection);
            dragMode_ = step.mode;
            Raise<EventRectMoveHiddenAttr>(*this);
            Raise<EventRectMoving>(*this, p);
            FlushRedraw();
        }
        if (surface_.Drawing() && !regionPending_) surface_.Move(p, shiftHeld_);
        return;
    }

    // A drag selection needs the button held and its press seen here: the press point is
    // where the selection starts. Wine fills the key flags of a move when the program takes
    // it, so a move that came just before a press already carries the left button; taken as
    // a drag it selected from a stale press point and the press itself was then ignored.
    if ((flags & MK_LBUTTON) && mouseDown_) {
        // Drag selection.
        if (Same(p, pressPoint_)) return;
        if (pick_.DragTo(pressPoint_, p, session_ ? session_->CaptureMonitorRect() : RECT{}, shift)) fullRedraw_ = true;
        LayoutHandles();
        FlushRedraw();
        Raise<EventCapturing>(*this, p);
    } else {
        HoverAt(p);
    }
    FlushSelectionChange();
}

void SSnapshotCtrl::SelectWholeMonitor()
{
    if (mouseDown_ || !session_) return;
    const RECT whole{0, 0, width_, height_};
    if (!regionPending_) {
        StepRegionTo(whole);
        return;
    }
    session_->Watcher().HoldMonitor();
    // A drag from the top-left corner to the bottom-right one, then its release.
    if (pick_.DragTo(POINT{0, 0}, POINT{width_, height_}, session_->CaptureMonitorRect())) fullRedraw_ = true;
    regionPending_ = false;
    if (pick_.Fix()) fullRedraw_ = true;
    LayoutHandles();
    surface_.Actions().BeginRegion();
    Raise<EventRectCaptured>(*this, POINT{width_, height_});
    FlushRedraw();
    ReserveResultSoon();
}

void SSnapshotCtrl::HoverAt(POINT p)
{
    if (session_)
        pick_.Hover(session_->Windows().WindowRectAt(POINT{screenRect_.left + p.x, screenRect_.top + p.y}),
                    screenRect_);
    if (!IsEmpty(sel_.current)) Raise<EventCapturing>(*this, CPoint(p));
}

void SSnapshotCtrl::PickUnderPointer()
{
    POINT pointer{};
    if (!session_ || !regionPending_ || surface_.Tools().active || mouseDown_ || !GetCursorPos(&pointer) ||
        !PtInRect(&screenRect_, pointer))
        return;
    pick_.Hover(session_->Windows().WindowRectAt(pointer), screenRect_);
    sel_.changed = false;
    sel_.previous = sel_.current;
}

void SSnapshotCtrl::FlushSelectionChange()
{
    if (!sel_.changed) return;
    AddDirtyRect(pick_.ChangedArea(), 2);
    FlushRedraw();
}

void SSnapshotCtrl::OnLButtonUp(UINT flags, CPoint p)
{
    if (ignoreRelease_) {
        ignoreRelease_ = false;
        return;
    }
    if (!mouseDown_) return;
    const bool click = Same(p, pressPoint_) && dragMode_ != kDragMove;
    const ToolRow* tool = ToolOfKind(surface_.Tools().tool);
    if (click && !(tool && tool->clickDraws)) surface_.SetDrawing(false);
    if (movedWhilePressed_) Raise<EventRectMoveShowAttr>(*this);
    mouseDown_ = false;
    ReleaseCapture();

    if (regionPending_) {
        regionPending_ = false;
        if (pick_.Fix()) fullRedraw_ = true;
        // A fixed region starts the action list with its base entry.
        surface_.Actions().BeginRegion();
        Raise<EventRectCaptured>(*this, p);
    }
    dragMode_ = kDragNone;
    movedWhilePressed_ = false;
    LayoutHandles();
    if (!regionPending_) ReserveResultSoon();
    surface_.Release(p, shiftHeld_);
    surface_.SetDrawing(false);
    FlushRedraw();
}

// ---- state -----------------------------------------------------------------------------------

void SSnapshotCtrl::Reset()
{
    // A press still held (the monitor layout changed during a drag) ends here; its release
    // then does nothing.
    if (mouseDown_) {
        mouseDown_ = false;
        ReleaseCapture();
    }
    ignoreRelease_ = false;
    surface_.CancelPress();
    surface_.StartOver();
    regionPending_ = true;
    if (session_) session_->Watcher().FollowPointerAgain();
    dragMode_ = kDragNone;
    movedWhilePressed_ = false;
    handles_ = {};
    if (SMagnifier* loupe = AsMagnifier(magnifier_)) loupe->StartOver();
}

void SSnapshotCtrl::DoubleClick()
{
    if (BuildResult(false) && !CopyResult()) return;
    Raise<EventRectDbClk>(*this);
}

void SSnapshotCtrl::OnTimer(char id)
{
    if (id == kReserveResultTimer) {
        KillTimer(id);
        ReserveResult();
        return;
    }
    surface_.OnTimer(id);
    FlushRedraw();
}

// ---- redraw ----------------------------------------------------------------------------------

void SSnapshotCtrl::AddDirtyRect(const RECT& rect, int mode) { redraw_.AddDirtyRect(rect, mode, sel_); }

void SSnapshotCtrl::FlushRedraw()
{
    const int margin = static_cast<int>(45 * ScaleOf(this).scale);
    RECT keep{};
    const SMagnifier* loupe = AsMagnifier(magnifier_);
    const RECT area = redraw_.Flush(sel_, fullRedraw_, loupe ? loupe->ShownArea() : RECT{}, margin, &keep);
    // A region moved or resized: the bands around what stays, not its inside.
    for (const RECT& band : BandsAround(area, keep)) InvalidateRect(CRect(band));
}

bool SSnapshotCtrl::PaintsOpaque(const CRect& rc) const
{
    return frozen_ && GetWindowRect().ContainsRect(rc) && CRect(0, 0, width_, height_).ContainsRect(rc);
}

void SSnapshotCtrl::OnPaint(IRenderTarget* rt)
{
    std::lock_guard<std::mutex> lock(paintLock_);
    const CRect canvas(0, 0, width_, height_);

    // Background: the frozen picture where this paint reaches (the target's clip).
    const CRect clip = rt->GetClipBox();
    if (frozen_) {
        CRect area;
        if (area.IntersectRect(clip, canvas)) rt->DrawBitmapEx(&area, frozen_, &area, EM_NULL);
    }

    SelectionFramePainter::PaintDimming(rt, canvas, sel_.current, clip);
    surface_.Paint(rt, clip);
    frame_.PaintFrame(rt, sel_.current, !regionPending_, handles_, clip);
    redraw_.ClearLastInvalidated();
}

// ---- the result ------------------------------------------------------------------------------

bool SSnapshotCtrl::BuildResult(bool copyToClipboard)
{
    // The result comes now: nothing more is made ahead for it.
    if (!IsEmpty(sel_.current) && frozen_) KillTimer(kReserveResultTimer);
    OwnedBitmap result = surface_.Compose();
    if (!result) return false;
    result_ = std::move(result);
    if (copyToClipboard) CopyResult();
    return true;
}

void SSnapshotCtrl::ReserveResultSoon() { SetTimer(kReserveResultTimer, kReserveResultDelayMs); }

void SSnapshotCtrl::ReserveResult()
{
    const RECT& s = sel_.current;
    if (IsEmpty(s) || !frozen_) return;
    // Up to a region of 2560 x 1600 (16 MB): a larger one made ahead would add much to what the
    // capture holds while it waits (a whole 7680 x 4320 monitor 132 MB), for an ending that
    // may not come; its ending maps the pages itself.
    if ((size_t)(s.right - s.left) * (s.bottom - s.top) > kMaxReservedResultPixels) return;
    if (auto* factory = SApplication::GdiRenderFactory())
        factory->ReserveBuffer(CSize(s.right - s.left, s.bottom - s.top));
}

std::unique_ptr<DrawingHandOver> SSnapshotCtrl::HandOverDrawings()
{
    if (regionPending_) return nullptr;
    DrawingSurface& s = surface_;
    s.FinishSelectorEdit();
    // Text boxes that grew with the last key are placed before they are handed over.
    UpdateLayout();
    SApplication* app = SApplication::getSingletonPtr();
    return ::HandOverDrawings(app ? app->GetRenderFactory() : nullptr, frozen_, sel_.current, s.Collection(),
                              s.Actions().Actions(), AnnotationScale(), s.HandOverTextBoxes());
}

bool SSnapshotCtrl::CopyResult() { return result_ && CopyBitmapToClipboard(result_.get()); }
