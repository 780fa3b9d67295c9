#include "snapshot_ctrl.h"

#include "clipboard_output.h"
#include "desktop_capture.h"
#include "editor_events.h"
#include "magnifier.h"
#include "monitor_list.h"
#include "result_image.h"
#include "selector.h"
#include "switch_screen_watcher.h"
#include "window_tree.h"

#include <gdiplus.h>

#include <algorithm>

using namespace SOUI;

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }
bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

RECT UnionNonEmpty(const RECT& a, const RECT& b)
{
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    RECT u;
    UnionRect(&u, &a, &b);
    return u;
}

void PauseWatcher(bool paused) { SwitchScreenWatcher::Instance()->paused = paused; }

// Premultiplied source over premultiplied destination.
DWORD BlendPremultiplied(DWORD src, DWORD dst)
{
    const DWORD a = src >> 24;
    if (a == 255) return src;
    const DWORD inv = 255 - a;
    DWORD out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const DWORD d = (dst >> shift) & 0xFF;
        const DWORD v = ((src >> shift) & 0xFF) + (d * inv + 127) / 255;
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

// Font sizes of new text boxes follow the monitor's scale step.
int DefaultFontSize() { return (int)(18 * ScaleStep(CurrentScale(false))); }

const wchar_t* CursorNameFor(int code, int penSize)
{
    switch (code) {
    case kDragTopLeft:
    case kDragBottomRight: return L"sizenwse";
    case kDragTop:
    case kDragBottom: return L"sizens";
    case kDragTopRight:
    case kDragBottomLeft: return L"sizenesw";
    case kDragRight:
    case kDragLeft: return L"sizewe";
    case kDragMove:
    case kDragMoveAnnotation: return L"sizeall";
    case kDragShapeTool:
    case kDragPenTool: return L"arrow";
    case kDragMosaicTool: return penSize == 1 ? L"opt3_1" : penSize == 3 ? L"opt3_2" : L"opt3_3";
    default: return nullptr;
    }
}

}  // namespace

SSnapshotCtrl::SSnapshotCtrl()
{
    for (int id : {kEventCapturing, kEventRectMoving, kEventRectCaptured, kEventRectDbClk, kEventActivateOperatorAttr,
                   kEventRectMoveHiddenAttr, kEventRectMoveShowAttr, kEventPushActionHistory})
        GetEventSet()->AddEvent(id);
    fontSize_ = DefaultFontSize();
}

SSnapshotCtrl::~SSnapshotCtrl() = default;

void SSnapshotCtrl::InitChildren()
{
    SWindow* s = FindChildByName(L"selector");
    selector_ = (s && s->IsClass(L"selector")) ? s : nullptr;
    if (SSelector* selector = AsSelector(selector_)) selector->Attach(collection_, actions_, *this, this);
    SWindow* m = FindChildByName(L"magnifier");
    magnifier_ = (m && m->IsClass(L"magnifier")) ? m : nullptr;
    if (SMagnifier* loupe = AsMagnifier(magnifier_)) {
        loupe->SetRedraw(this);
        SMagnifier::InstallHook();
    }
}

void SSnapshotCtrl::SetCanvasSize(int width, int height)
{
    width_ = width;
    height_ = height;
    redraw_.SetCanvasSize(width, height);
}

void SSnapshotCtrl::SetFrozenImage(IBitmapS* image)
{
    frozen_ = image;
    // Layers and pixelated copies belong to the picture they were made over.
    DropLayers();
    previewLevel_ = 0;
    collection_.FrozenPictureChanged();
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
    Raise<EventRectMoveHiddenAttr>();
    Raise<EventRectMoving>(POINT{next.left, next.top});
    FlushRedraw();
    Raise<EventRectMoveShowAttr>();
}

void SSnapshotCtrl::LayoutHandles() { handles_ = HandleSquares(sel_.current); }

int SSnapshotCtrl::HitTest(POINT p) const
{
    HitContext c;
    c.selection = sel_.current;
    c.handles = handles_;
    c.regionPending = regionPending_;
    c.toolActive = toolActive_;
    c.drawing = drawing_;
    c.tool = tool_;
    c.selectorHover = selectorHover_;
    c.hoverKind = hoverPart_;
    c.cornerCode = hoverCorner_;
    c.edgeCode = hoverEdge_;
    return HitTestSelection(c, p);
}

void SSnapshotCtrl::UpdateCursor(POINT p)
{
    const int code = (dragMode_ != kDragNone && movedWhilePressed_) ? dragMode_ : HitTest(p);
    const wchar_t* name = CursorNameFor(code, penSize_);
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

void SSnapshotCtrl::PushBaseEntry() { actions_.BeginRegion(); }

void SSnapshotCtrl::SetTool(int kind)
{
    tool_ = kind;
    toolActive_ = kind > 0;
    if (kind == kKindMosaic) PrepareMosaicSource();
}

void SSnapshotCtrl::StartDrawingOver()
{
    toolActive_ = false;
    drawing_ = false;
    tool_ = 0;
    colour_ = 0xFF000000;
    penSize_ = 1;
    mosaicLevel_ = 10;
    fontSize_ = DefaultFontSize();
    if (selector_) {
        selector_->SetVisible(FALSE, TRUE);
        selector_->SetAttribute(L"display", L"false");
    }
    // Whatever the selector held goes with the collection.
    if (AnnotationSelector* editor = SelectorEditor()) editor->Drop();
    editedIndex_ = -1;
    selectorHover_ = false;
    stroke_.Cancel();
    collection_.Clear();
    DropLayers();
    actions_.ResetActions();
    DiscardTextEditors();
}

void SSnapshotCtrl::ApplyTypedSelection(const RECT& selection)
{
    StartDrawingOver();
    // The region stays fixed and the dialog on this monitor: the watcher remains paused, so
    // moving the pointer to another monitor cannot take the typed region away.
    PauseWatcher(true);
    regionPending_ = false;
    hoverCandidate_ = false;
    SetSelection(selection);
    // The region is fixed again at once (no release fixes it): what is drawn on it from now on
    // can be picked up as on a region fixed by the pointer.
    if (selector_) {
        selector_->SetVisible(TRUE, TRUE);
        selector_->SetAttribute(L"display", L"true");
    }
    fullRedraw_ = true;
    FlushRedraw();
}

// ---- the pointer ---------------------------------------------------------------------------

void SSnapshotCtrl::OnLButtonDown(UINT flags, CPoint p)
{
    // From the first press on, the dialog stays on this monitor.
    PauseWatcher(true);
    if (IsEmpty(sel_.current)) {
        regionPending_ = true;
    } else if (!PtInRect(&sel_.current, p) && HitTest(p) == kDragNone) {
        ignoreRelease_ = true;
        return;
    }
    // After an undo-all the text boxes go with the next press.
    if (discardEditors_) DiscardTextEditors();
    SetCapture();
    pressPoint_ = currentPoint_ = p;
    mouseDown_ = true;
    movedWhilePressed_ = false;

    if (!IsEmpty(sel_.current) && !regionPending_) {
        dragMode_ = HitTest(p);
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
    if (regionPending_) drawing_ = true;
    else StartStroke(p);
}

void SSnapshotCtrl::OnMouseMove(UINT flags, CPoint p)
{
    if (dragMode_ != kDragNone) movedWhilePressed_ = true;
    UpdateCursor(p);

    if (toolActive_ || !regionPending_) {
        if (!IsEmpty(sel_.current) && !regionPending_ && dragMode_ != kDragNone &&
            (dragMode_ < kDragShapeTool || dragMode_ > kDragMosaicTool)) {
            const DragStep step =
                MoveOrResize(dragMode_, sel_.current, p, pressPoint_, CRect(0, 0, width_, height_));
            if (!Same(step.selection, sel_.current)) SetSelection(step.selection);
            dragMode_ = step.mode;
            Raise<EventRectMoveHiddenAttr>();
            Raise<EventRectMoving>(p);
            FlushRedraw();
        }
        if (drawing_ && !regionPending_) ContinueStroke(p);
        else if (drawing_) currentPoint_ = p;
        return;
    }

    // A drag selection needs the button held and its press seen here: the press point is
    // where the selection starts. Wine fills the key flags of a move when the program takes
    // it, so a move that came just before a press already carries the left button; taken as
    // a drag it selected from a stale press point and the press itself was then ignored.
    if ((flags & MK_LBUTTON) && mouseDown_) {
        // Drag selection.
        if (Same(p, pressPoint_)) return;
        if (!IsEmpty(sel_.current)) {
            sel_.previous = sel_.current;
            sel_.current = RECT{};
            if (hoverCandidate_) {
                hoverCandidate_ = false;
                fullRedraw_ = true;
            }
        }
        const RECT next = DragSelectionRect(pressPoint_, p, MonitorRectAt(CapturePoint()));
        if (!Same(next, sel_.current)) {
            sel_.previous = IsEmpty(sel_.current) ? sel_.previous : sel_.current;
            sel_.current = next;
            sel_.changed = true;
        }
        LayoutHandles();
        FlushRedraw();
        Raise<EventCapturing>(p);
    } else {
        // Hover: the window under the pointer is the candidate.
        RECT found = WindowRectAt(POINT{screenRect_.left + p.x, screenRect_.top + p.y});
        hoverCandidate_ = true;
        RECT onScreen{};
        IntersectRect(&onScreen, &found, &screenRect_);
        OffsetRect(&onScreen, -screenRect_.left, -screenRect_.top);
        if (!Same(onScreen, sel_.current)) {
            sel_.changed = true;
            sel_.previous = sel_.current;
            sel_.current = onScreen;
        }
        if (!IsEmpty(sel_.current)) Raise<EventCapturing>(p);
    }

    if (sel_.changed) {
        RECT area = sel_.current;
        if (!IsEmpty(sel_.previous)) {
            area = UnionNonEmpty(sel_.previous, sel_.current);
            InflateRect(&area, 5, 5);
        }
        AddDirtyRect(area, 2);
        FlushRedraw();
    }
}

void SSnapshotCtrl::OnLButtonUp(UINT flags, CPoint p)
{
    if (ignoreRelease_) {
        ignoreRelease_ = false;
        return;
    }
    if (!mouseDown_) return;
    const bool click = Same(p, pressPoint_) && dragMode_ != kDragMove;
    if (click && tool_ != 5 && tool_ != 7 && tool_ != 8) {
        drawing_ = false;
        currentPoint_ = pressPoint_;
    }
    if (movedWhilePressed_) Raise<EventRectMoveShowAttr>();
    mouseDown_ = false;
    ReleaseCapture();

    if (regionPending_) {
        regionPending_ = false;
        if (!IsEmpty(sel_.current)) {
            sel_.previous = sel_.current;
            if (hoverCandidate_) {
                hoverCandidate_ = false;
                fullRedraw_ = true;
            }
        }
        // A fixed region starts the action list with its base entry.
        PushBaseEntry();
        Raise<EventRectCaptured>(p);
    }
    dragMode_ = kDragNone;
    movedWhilePressed_ = false;
    LayoutHandles();
    if (stroke_.Drawing()) FinishStroke(p);
    else if (textPress_) PlaceTextBox();
    drawing_ = false;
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
    textPress_ = false;
    StartDrawingOver();
    regionPending_ = true;
    PauseWatcher(false);
    dragMode_ = kDragNone;
    movedWhilePressed_ = false;
    handles_ = {};
    if (SMagnifier* loupe = AsMagnifier(magnifier_)) loupe->StartOver();
}

void SSnapshotCtrl::DoubleClick()
{
    BuildResult(true);
    Raise<EventRectDbClk>();
}

namespace {

// The rows and columns within 4 pixels of a rectangle's edges, as spans of offsets into a
// width x height target; a 2-pixel pen along the edges stays inside them.
template <class F>
void ForEachBandSpan(const RECT& b, int width, int height, F f)
{
    const int m = 4;
    for (int y = std::max<int>(b.top - m, 0); y < std::min<int>(b.bottom + m, height); ++y) {
        const int x0 = std::max<int>(b.left - m, 0), x1 = std::min<int>(b.right + m, width);
        if (y < b.top + m || y >= b.bottom - m || b.left + m >= b.right - m) {
            if (x0 < x1) f(y * width + x0, y * width + x1);
        } else {
            const int l1 = std::min<int>(b.left + m, width), r0 = std::max<int>(b.right - m, 0);
            if (x0 < l1) f(y * width + x0, y * width + l1);
            if (r0 < x1) f(y * width + r0, y * width + x1);
        }
    }
}

}  // namespace

const std::vector<SSnapshotCtrl::DotPixel>& SSnapshotCtrl::DotPixelsFor(int width, int height)
{
    for (const DotShape& shape : dotCache_)
        if (shape.width == width && shape.height == height) return shape.pixels;
    // GDI+ fills the disc on a blank picture of its own size; every pixel it touched is kept
    // with its premultiplied colour.
    DotShape shape;
    shape.width = width;
    shape.height = height;
    std::vector<DWORD> scratch((size_t)width * height, 0u);
    {
        Gdiplus::Bitmap surface(width, height, width * 4, PixelFormat32bppPARGB,
                                reinterpret_cast<BYTE*>(scratch.data()));
        Gdiplus::Graphics g(&surface);
        Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
        g.FillEllipse(&white, 0, 0, width, height);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (DWORD c = scratch[(size_t)y * width + x]) shape.pixels.push_back(DotPixel{x, y, c});
    dotCache_.push_back(std::move(shape));
    return dotCache_.back().pixels;
}

const SSnapshotCtrl::BorderPixels* SSnapshotCtrl::BorderPixelsFor(IBitmapS* target, const RECT& border)
{
    const int w = target->Width(), h = target->Height();
    const int bw = border.right - border.left, bh = border.bottom - border.top;
    // A dotted border starts its pattern at its own corner, so one of the same size drawn
    // elsewhere covers the same pixels moved along, as long as neither is cut by the target's
    // edges (a region being moved draws the same border at every step).
    const int m = 4;
    const bool whole = border.left >= m && border.top >= m && border.right + m <= w && border.bottom + m <= h;
    for (const BorderPixels& b : borderCache_) {
        if (b.targetWidth != w || b.targetHeight != h) continue;
        if (Same(b.border, border)) return &b;
        if (whole && b.whole && b.border.right - b.border.left == bw && b.border.bottom - b.border.top == bh) return &b;
    }
    // Not seen yet: GDI+ draws the border alone over a blank copy of the bands around its
    // edges (unclipped), and what it covered is kept; the target's bands come back as they were.
    auto* px = static_cast<DWORD*>(target->LockPixelBits());
    std::vector<DWORD> saved;
    ForEachBandSpan(border, w, h, [&](int a, int b) {
        saved.insert(saved.end(), px + a, px + b);
        std::fill(px + a, px + b, 0u);
    });
    {
        Gdiplus::Bitmap surface(w, h, w * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(px));
        Gdiplus::Graphics g(&surface);
        g.SetClip(Gdiplus::Rect((int)border.left - m, (int)border.top - m, bw + 2 * m, bh + 2 * m));
        Gdiplus::Pen pen(Gdiplus::Color(borderColour_), 2);
        pen.SetDashStyle(Gdiplus::DashStyleDot);
        g.DrawRectangle(&pen, (int)border.left, (int)border.top, bw, bh);
    }
    BorderPixels entry;
    entry.border = border;
    entry.targetWidth = w;
    entry.targetHeight = h;
    entry.whole = whole;
    bool exact = true;
    size_t i = 0;
    ForEachBandSpan(border, w, h, [&](int a, int b) {
        for (int o = a; o < b; ++o, ++i) {
            if (px[o] != 0) {
                // Only whole-pixel coverage in the border's own colour can be replayed.
                if (px[o] != borderColour_) exact = false;
                entry.covered.push_back(POINT{o % w - border.left, o / w - border.top});
            }
            px[o] = saved[i];
        }
    });
    target->UnlockPixelBits(px);
    if (!exact) return nullptr;
    if (borderCache_.size() >= 4) borderCache_.erase(borderCache_.begin());
    borderCache_.push_back(std::move(entry));
    return &borderCache_.back();
}

// ---- redraw ----------------------------------------------------------------------------------

void SSnapshotCtrl::AddDirtyRect(const RECT& rect, int mode) { redraw_.AddDirtyRect(rect, mode, sel_); }

void SSnapshotCtrl::FlushRedraw()
{
    const int margin = static_cast<int>(45 * CurrentScale(false));
    RECT keep{};
    const SMagnifier* loupe = AsMagnifier(magnifier_);
    const RECT area = redraw_.Flush(sel_, fullRedraw_, loupe ? loupe->ShownArea() : RECT{}, margin, &keep);
    if (IsEmpty(keep)) {
        InvalidateRect(CRect(area));
        return;
    }
    // A region moved or resized: the bands around what stays, not its inside.
    const RECT bands[4] = {{area.left, area.top, area.right, keep.top},
                           {area.left, keep.bottom, area.right, area.bottom},
                           {area.left, keep.top, keep.left, keep.bottom},
                           {keep.right, keep.top, area.right, keep.bottom}};
    for (const RECT& b : bands)
        if (!IsEmpty(b)) InvalidateRect(CRect(b));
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

    // Dimming: black at alpha 120 everywhere but the selection, blended by the render target
    // (cheaper than GDI+ over a whole monitor; the target's clip limits it to the repaint).
    const COLORREF32 dim = RGBA(0, 0, 0, 120);
    const RECT& s = sel_.current;
    if (IsEmpty(s)) {
        rt->FillSolidRect(&canvas, dim);
    } else if (!(clip.left >= s.left && clip.top >= s.top && clip.right <= s.right && clip.bottom <= s.bottom)) {
        const RECT bands[4] = {{0, 0, width_, s.top},
                               {0, s.bottom, width_, height_},
                               {0, s.top, s.left, s.bottom},
                               {s.right, s.top, width_, s.bottom}};
        for (const RECT& band : bands)
            if (!IsEmpty(band)) rt->FillSolidRect(&band, dim);
    }

    PaintAnnotations(rt, clip);

    // The border and the handle dots lie within 8 pixels of the selection's edges: a paint
    // that misses that band (a bar following the region, the region's inside) skips them.
    RECT border = s;
    if (!regionPending_) InflateRect(&border, 1, 1);
    RECT outer = border, inner = border, touched{};
    InflateRect(&outer, 8, 8);
    InflateRect(&inner, -8, -8);
    const bool nearEdges = IntersectRect(&touched, &outer, &clip) &&
                           !(clip.left >= inner.left && clip.top >= inner.top && clip.right <= inner.right &&
                             clip.bottom <= inner.bottom);
    HDC dc = rt->GetDC(0);
    auto* target = static_cast<IBitmapS*>(rt->GetCurrentObject(OT_BITMAP));
    if (!IsEmpty(s) && nearEdges && target && target->Width() > 0 && target->Height() > 0) {
        // GDI+ straight on the target's premultiplied pixels, clipped as the target is: the
        // same pixels as through its device context, without the copies in and out of it.
        void* bits = target->LockPixelBits();
        const BorderPixels* cached = BorderPixelsFor(target, border);
        if (cached) {
            // The border's own pixels, set to its (opaque) colour where the clip allows.
            auto* px = static_cast<DWORD*>(bits);
            const int stride = target->Width();
            for (const POINT& at : cached->covered) {
                const int x = border.left + at.x, y = border.top + at.y;
                if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) px[y * stride + x] = borderColour_;
            }
        }
        if (!cached) {
            Gdiplus::Bitmap surface(target->Width(), target->Height(), target->Width() * 4, PixelFormat32bppPARGB,
                                    static_cast<BYTE*>(bits));
            Gdiplus::Graphics g(&surface);
            g.SetClip(Gdiplus::Rect(clip.left, clip.top, clip.Width(), clip.Height()));
            Gdiplus::Pen pen(Gdiplus::Color(borderColour_), 2);
            pen.SetDashStyle(Gdiplus::DashStyleDot);
            g.DrawRectangle(&pen, (int)border.left, (int)border.top, (int)(border.right - border.left),
                            (int)(border.bottom - border.top));
        }
        // The handle dots: one white disc shape, drawn by GDI+ once and then replayed where
        // this paint reaches (setting GDI+ up over the whole target costs more than a repaint).
        auto* px = static_cast<DWORD*>(bits);
        const int stride = target->Width(), rows = target->Height();
        for (const RECT& h : handles_) {
            if (IsEmpty(h)) continue;
            const RECT dot{h.left - 2, h.top - 2, h.right + 2, h.bottom + 2};
            RECT hit{};
            if (!IntersectRect(&hit, &dot, &clip)) continue;
            for (const DotPixel& d : DotPixelsFor(dot.right - dot.left, dot.bottom - dot.top)) {
                const int x = dot.left + d.x, y = dot.top + d.y;
                if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom || x < 0 || y < 0 ||
                    x >= stride || y >= rows)
                    continue;
                DWORD& out = px[y * stride + x];
                out = BlendPremultiplied(d.colour, out);
            }
        }
        target->UnlockPixelBits(bits);
    }
    rt->ReleaseDC(dc);
    redraw_.ClearLastInvalidated();
}
