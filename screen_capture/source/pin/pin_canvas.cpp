#include "pin_canvas.h"

#include "annotation_types.h"
#include "tool_table.h"

#include <algorithm>
#include <cstdint>

using namespace SOUI;

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

SAutoRefPtr<IBitmapS> NewBitmap(int w, int h, const void* bits)
{
    SApplication* app = SApplication::getSingletonPtr();
    SAutoRefPtr<IBitmapS> bitmap;
    if (!app || !app->GetRenderFactory()->CreateBitmap(&bitmap) || !bitmap || FAILED(bitmap->Init(w, h, bits)))
        return nullptr;
    return bitmap;
}

}  // namespace

SPinCanvas::SPinCanvas() = default;

SPinCanvas::~SPinCanvas() = default;

void SPinCanvas::Adopt(std::unique_ptr<DrawingHandOver> handOver, const PinnedPixels& picture, float scale)
{
    if (!handOver) {
        // The picture alone: its pixels are the canvas, the region all of it.
        handOver = std::make_unique<DrawingHandOver>();
        std::vector<uint32_t> pixels((size_t)picture.width * picture.height);
        for (int y = 0; y < picture.height; ++y)
            std::copy_n(picture.bits + (size_t)y * picture.stride, picture.width, pixels.begin() + (size_t)y * picture.width);
        handOver->picture = NewBitmap(picture.width, picture.height, pixels.data());
        handOver->region = RECT{0, 0, picture.width, picture.height};
        handOver->scale = scale;
    }
    if (!handOver->picture) return;
    // At the host's corner, not inside the root's margin: the text boxes are laid out, hit
    // and drawn in the host's points, which are then the canvas's.
    const CRect corner(0, 0, 0, 0);
    Move(&corner);
    frozen_ = handOver->picture;
    grid_ = handOver->grid;
    scale_ = handOver->scale;
    selection_.current = selection_.previous = handOver->region;
    tracker_.SetCanvasSize(frozen_->Width(), frozen_->Height());
    surface_.Tools().StartOver(scale_);
    surface_.AttachSelector();
    handOver_ = std::move(handOver);
}

SIZE SPinCanvas::CanvasSize() const { return frozen_ ? SIZE{frozen_->Width(), frozen_->Height()} : SIZE{0, 0}; }

SIZE SPinCanvas::PictureSize() const
{
    const RECT& r = selection_.current;
    return SIZE{r.right - r.left, r.bottom - r.top};
}

bool SPinCanvas::OffersTool(int kind) const
{
    // No typed region on a pin: every drawing tool, the text tool too.
    return kind != kKindNone;
}

const wchar_t* SPinCanvas::CursorAt(POINT p) const
{
    HitContext c;
    c.selection = selection_.current;
    // No region to move or resize on a pin: only the tool and the drawings count.
    c.regionPending = true;
    const ToolState& tools = surface_.Tools();
    c.toolActive = tools.active;
    c.drawing = surface_.Drawing();
    const ToolRow* tool = tools.active ? ToolOfKind(tools.tool) : nullptr;
    c.toolDrag = tool ? tool->dragMode : kDragNone;
    surface_.FillHover(c);
    return DragCursorName(HitTestSelection(c, p), tools.penSize);
}

// ---- editing ---------------------------------------------------------------------------------

void SPinCanvas::BeginEditing(const PinnedPixels& composed)
{
    if (!frozen_ || shown_) return;
    SApplication* app = SApplication::getSingletonPtr();
    // Canvas-sized, as the layers paint; only the region is ever shown (what is remade is
    // copied from the picture first).
    shown_ = NewBitmap(frozen_->Width(), frozen_->Height(), nullptr);
    if (!shown_ || !app || !app->GetRenderFactory()->CreateRenderTarget(&target_, 1, 1)) {
        shown_ = nullptr;
        return;
    }
    target_->SelectObject(shown_, nullptr);
    // The pin's picture is what the layers will draw: it shows until something changes.
    const RECT& r = selection_.current;
    auto* to = static_cast<uint32_t*>(shown_->LockPixelBits());
    const int stride = shown_->Width();
    if (composed.width == r.right - r.left && composed.height == r.bottom - r.top)
        for (int y = 0; y < composed.height; ++y)
            std::copy_n(composed.bits + (size_t)y * composed.stride, composed.width,
                        to + (size_t)(r.top + y) * stride + r.left);
    shown_->UnlockPixelBits(to);
    surface_.ShowSelector(true);
}

void SPinCanvas::Prepare()
{
    if (prepared_ || !shown_) return;
    prepared_ = true;
    if (handOver_) {
        surface_.Adopt(*handOver_);
        handOver_.reset();
        // As a fixed region starts (nothing for drawings handed over, which have both).
        surface_.Actions().BeginRegion();
    }
    surface_.DrawLayers();
}

void SPinCanvas::EndEditing()
{
    if (!shown_) return;
    surface_.FinishSelectorEdit();
    surface_.ShowSelector(false);
    if (target_) target_->SelectDefaultObject(OT_BITMAP, nullptr);
    target_ = nullptr;
    shown_ = nullptr;
    // The layers, the id map and the pixelated copies are made again when editing comes back.
    surface_.DropLayers();
    prepared_ = false;
}

PinnedPixels SPinCanvas::Shown() const
{
    if (!shown_) return PinnedPixels{};
    const auto* bits = static_cast<const uint32_t*>(shown_->GetPixelBits());
    const RECT& r = selection_.current;
    const int stride = shown_->Width();
    return PinnedPixels{bits + (size_t)r.top * stride + r.left, r.right - r.left, r.bottom - r.top, stride};
}

void SPinCanvas::Remake(RECT area)
{
    // Until the layers are drawn the picture shown is the pin's own, drawings and all.
    if (!prepared_ || !shown_ || !target_ || !IntersectRect(&area, &area, &selection_.current)) return;
    // The picture's own pixels, the drawings, the stroke being drawn and the picked-up
    // drawing with its handles, as the capture's canvas paints them.
    const auto* from = static_cast<const uint32_t*>(frozen_->GetPixelBits());
    auto* to = static_cast<uint32_t*>(shown_->LockPixelBits());
    const int stride = shown_->Width();
    for (int y = area.top; y < area.bottom; ++y)
        std::copy(from + (size_t)y * stride + area.left, from + (size_t)y * stride + area.right,
                  to + (size_t)y * stride + area.left);
    shown_->UnlockPixelBits(to);
    target_->PushClipRect(&area);
    surface_.Paint(target_, area);
    // The text boxes' text, drawn as the composed picture draws it.
    if (surface_.TextEditors().VisibleCount() > 0)
        if (HDC dc = target_->GetDC()) {
            surface_.DrawTextBoxes(dc, POINT{0, 0});
            target_->ReleaseDC(dc);
        }
    // The frame and the caret of the box typed in, as the toolkit paints them on the capture.
    if (CEdit* typing = surface_.FocusedEditor()) typing->PaintTypingMarks(target_);
    if (SWindow* selector = surface_.Selector()) selector->SendSwndMessage(WM_PAINT, (WPARAM)target_.get());
    target_->PopClip();
    // What GDI and GDI+ leave in the alpha bytes does not count: the picture is opaque.
    to = static_cast<uint32_t*>(shown_->LockPixelBits());
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) to[(size_t)y * stride + x] |= 0xFF000000u;
    shown_->UnlockPixelBits(to);
}

// ---- redraw ----------------------------------------------------------------------------------

void SPinCanvas::AddDirtyRect(const RECT& rect, int mode)
{
    if (IsEmpty(rect)) return;
    if (IsEmpty(dirty_))
        dirty_ = rect;
    else
        UnionRect(&dirty_, &dirty_, &rect);
}

void SPinCanvas::FlushRedraw()
{
    RECT area{};
    if (IsEmpty(dirty_) || !IntersectRect(&area, &dirty_, &selection_.current)) {
        dirty_ = RECT{};
        return;
    }
    dirty_ = RECT{};
    Remake(area);
    if (repaint_) repaint_(area);
}

void SPinCanvas::RepaintRegion()
{
    // A box put back takes its place in the layout before its text is drawn.
    UpdateLayout();
    AddDirtyRect(selection_.current, 2);
    FlushRedraw();
}

void SPinCanvas::CaretBlinked(const RECT& box)
{
    if (!prepared_) return;
    // The whole box: its text is drawn again over the picture's own pixels, not over itself.
    AddDirtyRect(box, 2);
    FlushRedraw();
}

// ---- the pointer (canvas pixels, from the selector) ------------------------------------------

bool SPinCanvas::RouteToTextBox(UINT msg, POINT p)
{
    CEdit* box = nullptr;
    if (msg == WM_LBUTTONDOWN) {
        box = surface_.TextBoxAt(p);
        pressedBox_ = box ? box->Index() : -1;
        pressedFrame_ = box && box->OnNcHitTest(CPoint(p.x, p.y));
    } else if (pressedBox_ >= 0) {
        box = surface_.TextEditors().At(pressedBox_);
    }
    if (!box) return false;
    const LPARAM at = MAKELPARAM(p.x, p.y);
    if (pressedFrame_) {
        static const struct {
            UINT pointer, frame;
        } kFrameMessages[] = {
            {WM_LBUTTONDOWN, WM_NCLBUTTONDOWN}, {WM_MOUSEMOVE, WM_NCMOUSEMOVE}, {WM_LBUTTONUP, WM_NCLBUTTONUP}};
        for (const auto& m : kFrameMessages)
            if (m.pointer == msg) box->SendSwndMessage(m.frame, 0, at);
    } else {
        // The toolkit gives the focus to what a press hits; here the press comes by hand.
        if (msg == WM_LBUTTONDOWN) box->SetFocus();
        box->SendSwndMessage(msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
    }
    if (msg == WM_LBUTTONUP) pressedBox_ = -1;
    RepaintRegion();
    return true;
}

void SPinCanvas::OnLButtonDown(UINT flags, CPoint p)
{
    surface_.BeforePress();
    mouseDown_ = true;
    pressPoint_ = p;
    if (surface_.Tools().active) surface_.Press(p);
}

void SPinCanvas::OnMouseMove(UINT flags, CPoint p)
{
    if (mouseDown_ && surface_.Drawing()) surface_.Move(p, shiftHeld_);
}

void SPinCanvas::OnLButtonUp(UINT flags, CPoint p)
{
    if (!mouseDown_) return;
    const bool click = p.x == pressPoint_.x && p.y == pressPoint_.y;
    const ToolRow* tool = ToolOfKind(surface_.Tools().tool);
    if (click && !(tool && tool->clickDraws)) surface_.SetDrawing(false);
    mouseDown_ = false;
    surface_.Release(p, shiftHeld_);
    surface_.SetDrawing(false);
    FlushRedraw();
}
