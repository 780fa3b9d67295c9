#include "selector.h"

#include "paint_surface.h"

#include <gdiplus.h>

using namespace SOUI;

SSelector::SSelector() = default;

SSelector::~SSelector()
{
    if (editor_) editor_->Stop();
}

void SSelector::Attach(GraphicCollection& collection, AnnotationActions& actions, SelectorHost& host, SWindow* canvas,
                       const RECT& region)
{
    if (editor_) editor_->Stop();
    editor_ = std::make_unique<AnnotationSelector>(collection, actions, host);
    canvas_ = canvas;
    region_ = &region;
}

void SSelector::OnDestroy()
{
    // The hit map's worker ends with the window: a capture that ends in the middle of a
    // redraw waits for it here, before anything it draws with goes.
    if (editor_) editor_->Stop();
}

void SSelector::PassOn(UINT msg, UINT flags, CPoint pt)
{
    if (canvas_) canvas_->SendSwndMessage(msg, flags, MAKELPARAM(pt.x, pt.y));
}

void SSelector::OnLButtonDown(UINT flags, CPoint pt)
{
    if (!editor_) return PassOn(WM_LBUTTONDOWN, flags, pt);
    editor_->SetEnabled(Enabled());
    if (!editor_->Press(POINT{pt.x, pt.y})) return PassOn(WM_LBUTTONDOWN, flags, pt);
    // The drag follows the pointer over the text boxes and the bars too.
    if (editor_->Dragging()) SetCapture();
}

void SSelector::OnMouseMove(UINT flags, CPoint pt)
{
    if (!editor_ || !editor_->Move(POINT{pt.x, pt.y})) PassOn(WM_MOUSEMOVE, flags, pt);
}

void SSelector::OnLButtonUp(UINT flags, CPoint pt)
{
    ReleaseCapture();
    if (!editor_ || !editor_->Release(POINT{pt.x, pt.y})) PassOn(WM_LBUTTONUP, flags, pt);
}

void SSelector::OnRButtonUp(UINT flags, CPoint pt)
{
    if (!editor_ || !editor_->RightButtonUp()) PassOn(WM_RBUTTONUP, flags, pt);
}

void SSelector::OnMouseLeave()
{
    SWindow::OnMouseLeave();
    if (editor_) editor_->MouseLeave();
}

BOOL SSelector::OnSetCursor(const CPoint& pt)
{
    // The canvas picks the cursor, from the hover codes the selector gave it.
    if (!canvas_) return SWindow::OnSetCursor(pt);
    BOOL handled = FALSE;
    return (BOOL)canvas_->SendSwndMessage(WM_SETCURSOR, 0, MAKELPARAM(pt.x, pt.y), &handled);
}

bool SSelector::OnEditKey(UINT vk, POINT cursor) { return editor_ && editor_->OnEditKey((int)vk, cursor); }

void SSelector::ShiftReleased()
{
    if (editor_) editor_->ShiftReleased();
}

void SSelector::OnPaint(IRenderTarget* rt)
{
    if (!editor_ || !editor_->HasSelection()) return;
    const SelectionPicture picture = editor_->ScreenPicture();
    RenderOptions options;
    options.clip = region_ ? *region_ : RECT{};
    PaintSurface surface(rt, options);
    if (Gdiplus::Graphics* g = surface.Graphics()) PaintSelection(*g, picture, surface.Pixels(), &editor_->Sprites());
}
