#include "annotation_layer.h"

#include <cstring>

namespace {

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

bool AnnotationLayer::Fit(SOUI::IRenderFactory* factory, const RECT& area)
{
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    if (w <= 0 || h <= 0) {
        Drop();
        return false;
    }
    if (bitmap_ && SameRect(area, area_))
        return false;
    SOUI::SAutoRefPtr<SOUI::IBitmapS> bitmap;
    if (!factory || !factory->CreateBitmap(&bitmap) || !bitmap || FAILED(bitmap->Init(w, h, nullptr))) {
        Drop();
        return false;
    }
    bitmap_ = bitmap;
    area_ = area;
    return true;
}

void AnnotationLayer::Wipe()
{
    if (!bitmap_)
        return;
    void* bits = bitmap_->LockPixelBits();
    if (bits)
        std::memset(bits, 0, static_cast<size_t>(bitmap_->Width()) * bitmap_->Height() * 4);
    bitmap_->UnlockPixelBits(bits);
}

void AnnotationLayer::Drop()
{
    bitmap_ = nullptr;
    area_ = RECT{};
}

ScopedLayerSelection::ScopedLayerSelection(SOUI::IRenderTarget* target, SOUI::IBitmapS* bitmap) : target_(target)
{
    if (target_ && bitmap)
        target_->SelectObject(bitmap, &previous_);
}

ScopedLayerSelection::~ScopedLayerSelection()
{
    if (target_ && previous_)
        target_->SelectObject(previous_, nullptr);
}
