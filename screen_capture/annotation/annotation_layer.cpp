/*
 * Manages a pixel buffer laid over a canvas area, along with the marks of what is drawn in it. Fit
 * must have made a bitmap before either wipe has an effect. Replacing or dropping the bitmap
 * forgets the marks too, as they describe pixels that are gone.
 */
#include "annotation_layer.h"

#include <algorithm>
#include <cstring>

// False covers both a kept bitmap and a failure; after a failure the layer has no bitmap.
bool AnnotationLayer::Fit(SOUI::IRenderFactory* factory, const RECT& area)
{
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    if (w <= 0 || h <= 0) {
        Drop();
        return false;
    }
    // Position counts as well as size: an area that merely moved gets a new bitmap.
    if (bitmap_ && EqualRect(&area, &area_)) return false;
    SOUI::SAutoRefPtr<SOUI::IBitmapS> bitmap;
    if (!factory || !factory->CreateBitmap(&bitmap) || !bitmap || FAILED(bitmap->Init(w, h, nullptr))) {
        Drop();
        return false;
    }
    bitmap_ = bitmap;
    area_ = area;
    ForgetMarks();
    return true;
}

void AnnotationLayer::Wipe()
{
    if (!bitmap_) return;
    void* bits = bitmap_->LockPixelBits();
    if (bits) std::memset(bits, 0, static_cast<size_t>(bitmap_->Width()) * bitmap_->Height() * 4);
    bitmap_->UnlockPixelBits(bits);
    SetMarks({});
}

// Leaves the marks alone, so the caller must keep them in step.
void AnnotationLayer::WipeRect(const RECT& canvasRect)
{
    if (!bitmap_) return;
    const int w = bitmap_->Width();
    const int h = bitmap_->Height();
    // Canvas to layer, clipped: with area_.left 100, canvas columns 90 to 130 become 0 to 30.
    const int x0 = std::max<int>(canvasRect.left - area_.left, 0);
    const int x1 = std::min<int>(canvasRect.right - area_.left, w);
    const int y0 = std::max<int>(canvasRect.top - area_.top, 0);
    const int y1 = std::min<int>(canvasRect.bottom - area_.top, h);
    if (x0 >= x1 || y0 >= y1) return;
    auto* bits = static_cast<uint32_t*>(bitmap_->LockPixelBits());
    if (bits)
        for (int y = y0; y < y1; ++y)
            std::fill(bits + static_cast<size_t>(y) * w + x0, bits + static_cast<size_t>(y) * w + x1, 0u);
    bitmap_->UnlockPixelBits(bits);
}

void AnnotationLayer::Drop()
{
    bitmap_ = nullptr;
    area_ = RECT{};
    ForgetMarks();
}

ScopedLayerSelection::ScopedLayerSelection(SOUI::IRenderTarget* target, SOUI::IBitmapS* bitmap) : target_(target)
{
    if (target_ && bitmap) target_->SelectObject(bitmap, &previous_);
}

ScopedLayerSelection::~ScopedLayerSelection()
{
    // previous_ stays null if the constructor selected nothing.
    if (target_ && previous_) target_->SelectObject(previous_, nullptr);
}
