#include "bitmap_conversions.h"

#include <SDibSection.h>

using SOUI::IBitmapS;
using SOUI::IRenderFactory;
using SOUI::IRenderTarget;
using SOUI::SAutoRefPtr;

namespace {

// Null while no toolkit application exists; the conversions that need a factory then return null.
IRenderFactory* Factory()
{
    SOUI::SApplication* app = SOUI::SApplication::getSingletonPtr();
    return app ? app->GetRenderFactory() : nullptr;
}

// A 1 x 1 render target with b selected into it, whose device context draws into b.
class BitmapDc {
public:
    BitmapDc(IRenderFactory* factory, IBitmapS* b)
    {
        // When no target can be made, dc_ stays null and the destructor has nothing to undo.
        if (!factory || !factory->CreateRenderTarget(&target_, 1, 1) || !target_) return;
        target_->SelectObject(b, &old_);
        dc_ = target_->GetDC(0);
    }
    ~BitmapDc()
    {
        if (!target_) return;
        // The context goes back first, then the earlier object is selected again so that b is free
        // of the target, and only then are the references dropped.
        if (dc_) target_->ReleaseDC(dc_);
        target_->SelectObject(old_);
        if (old_) old_->Release();
        target_->Release();
    }
    BitmapDc(const BitmapDc&) = delete;
    BitmapDc& operator=(const BitmapDc&) = delete;
    HDC Dc() const { return dc_; }

private:
    IRenderTarget* target_ = nullptr;
    SOUI::IRenderObj* old_ = nullptr;
    HDC dc_ = nullptr;
};

}  // namespace

BITMAPINFO TopDownBitmapInfo(int width, int height)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height puts the top row first: pixel (x, y) is at index y * width + x.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

IBitmapS* BitmapFromHbitmap(HBITMAP handle, int width, int height, const std::function<void(HBITMAP)>& done)
{
    IRenderFactory* factory = Factory();
    if (!handle || width < 0 || height < 0 || !factory) return nullptr;
    IBitmapS* bitmap = nullptr;
    if (!factory->CreateBitmap(&bitmap) || !bitmap) return nullptr;
    bitmap->Init(width, height, nullptr);
    {
        // The block ends the target's life, and with it the selection of the new bitmap, before
        // done runs and the bitmap is returned.
        BitmapDc target(factory, bitmap);
        HDC memory = CreateCompatibleDC(target.Dc());
        HGDIOBJ old = SelectObject(memory, handle);
        BitBlt(target.Dc(), 0, 0, width, height, memory, 0, 0, SRCCOPY);
        // A bitmap still selected into a device context cannot be deleted, and done may delete
        // this one.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    if (done) done(handle);
    return bitmap;
}

HBITMAP HbitmapFromBitmap(IBitmapS* b)
{
    if (!b) return nullptr;
    BitmapDc source(Factory(), b);
    if (!source.Dc()) return nullptr;
    const int width = b->Width(), height = b->Height();
    HBITMAP copy = CreateCompatibleBitmap(source.Dc(), width, height);
    HDC memory = CreateCompatibleDC(source.Dc());
    HGDIOBJ old = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, width, height, source.Dc(), 0, 0, SRCCOPY);
    // Deselected before the context goes, so the caller can select or delete the copy at once.
    SelectObject(memory, old);
    DeleteDC(memory);
    return copy;
}

namespace {

// The 32-bit pixels of a screen capture, opaque, straight into a new toolkit bitmap of
// width x height: one read of the capture, no intermediate copies.
IBitmapS* OpaqueBitmapFromCapture(HBITMAP capture, int width, int height)
{
    IRenderFactory* factory = Factory();
    if (!capture || width < 0 || height < 0 || !factory) return nullptr;
    IBitmapS* bitmap = nullptr;
    if (!factory->CreateBitmap(&bitmap) || !bitmap) return nullptr;
    bitmap->Init(width, height, nullptr);
    if (width == 0 || height == 0) return bitmap;
    BITMAPINFO bi = TopDownBitmapInfo(width, height);
    auto* bits = static_cast<DWORD*>(bitmap->LockPixelBits());
    // GetDIBits needs a DC only for colour tables, which a 32-bit read has none of: a memory
    // DC does, and spares the screen's (about 2 ms to get under Wine).
    HDC dc = CreateCompatibleDC(nullptr);
    const int lines = GetDIBits(dc, capture, 0, height, bits, &bi, DIB_RGB_COLORS);
    DeleteDC(dc);
    // The capture has no transparency: every pixel it filled is opaque.
    const size_t filled = static_cast<size_t>(lines > 0 ? lines : 0) * width;
    for (size_t i = 0; i < filled; ++i) bits[i] |= 0xFF000000u;
    bitmap->UnlockPixelBits(bits);
    if (lines == height) bitmap->MarkOpaque();
    return bitmap;
}

}  // namespace

IBitmapS* BitmapFromCapture(HBITMAP capture, int width, int height)
{
    if (!capture) return nullptr;
    BITMAP info{};
    if (GetObjectW(capture, sizeof(info), &info) == sizeof(info) && info.bmWidth == width && info.bmHeight == height) {
        // The capture made every pixel opaque (CaptureScreenRect).
        if (IBitmapS* adopted = SOUI::AdoptDibSection(capture)) {
            adopted->MarkOpaque();
            return adopted;
        }
    }
    IBitmapS* copy = OpaqueBitmapFromCapture(capture, width, height);
    DeleteObject(capture);
    return copy;
}
