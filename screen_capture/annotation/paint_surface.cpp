/*
 * Locks the target bitmap's pixels and lays a GDI+ bitmap and graphics object over that same
 * memory. The constructor stops at the first step that fails and leaves graphics_ null, which is
 * what Pixels tests. The destructor takes the layers down again.
 */
#include "paint_surface.h"

#include <gdiplus.h>

PaintSurface::PaintSurface(SOUI::IRenderTarget* target, const RenderOptions& options)
{
    if (!target) return;
    bitmap_ = static_cast<SOUI::IBitmapS*>(target->GetCurrentObject(SOUI::OT_BITMAP));
    if (!bitmap_ || bitmap_->Width() <= 0 || bitmap_->Height() <= 0) return;
    bits_ = bitmap_->LockPixelBits();
    if (!bits_) return;
    const int w = bitmap_->Width();
    const int h = bitmap_->Height();
    surface_ = std::make_unique<Gdiplus::Bitmap>(w, h, w * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(bits_));
    if (surface_->GetLastStatus() != Gdiplus::Ok) {
        surface_.reset();
        return;
    }
    graphics_ = std::make_unique<Gdiplus::Graphics>(surface_.get());
    if (graphics_->GetLastStatus() != Gdiplus::Ok) {
        graphics_.reset();
        return;
    }
    graphics_->SetSmoothingMode(options.exact ? Gdiplus::SmoothingModeNone : Gdiplus::SmoothingModeHighQuality);
    // The target's own clip is in its pixels; the annotation clip is in canvas pixels, which
    // the origin moves onto the target.
    const SOUI::CRect targetClip = target->GetClipBox();
    graphics_->SetClip(Gdiplus::Rect(targetClip.left, targetClip.top, targetClip.Width(), targetClip.Height()));
    // The target clip is set before this shift and the annotation clip after it: with origin (100,
    // 50), a canvas clip starting at x 120 cuts at target x 20.
    graphics_->TranslateTransform(static_cast<Gdiplus::REAL>(-options.origin.x),
                                  static_cast<Gdiplus::REAL>(-options.origin.y));
    if (options.clip) {
        const RECT& clip = *options.clip;
        graphics_->IntersectClip(Gdiplus::Rect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
    }
}

SurfacePixels PaintSurface::Pixels() const
{
    if (!graphics_) return SurfacePixels{};
    return SurfacePixels{static_cast<uint32_t*>(bits_), bitmap_->Width(), bitmap_->Height()};
}

PaintSurface::~PaintSurface()
{
    // Both GDI+ objects use the locked memory, so they must go before the unlock; left to the
    // members' own destruction they would outlive it.
    graphics_.reset();
    surface_.reset();
    if (bits_) bitmap_->UnlockPixelBits(bits_);
}
