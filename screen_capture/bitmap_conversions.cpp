/*
 * Copies pixels between GDI bitmaps and toolkit bitmaps, and uses this to turn the pending screen
 * capture into the image of the monitor that holds the capture point. Both directions select the
 * toolkit bitmap into a small render target and BitBlt through its device context.
 * ConvertPendingCapture ends by taking and deleting the pending bitmap, also when no monitor
 * record is found.
 */
#include "bitmap_conversions.h"

#include "desktop_capture.h"
#include "gdiplus_bitmaps.h"
#include "monitor_list.h"

using SOUI::IBitmapS;
using SOUI::IRenderFactory;
using SOUI::IRenderTarget;
using SOUI::SAutoRefPtr;

namespace {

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
        if (!factory || !factory->CreateRenderTarget(&target_, 1, 1) || !target_)
            return;
        target_->SelectObject(b, &old_);
        dc_ = target_->GetDC(0);
    }
    ~BitmapDc()
    {
        if (!target_)
            return;
        if (dc_)
            target_->ReleaseDC(dc_);
        target_->SelectObject(old_);
        if (old_)
            old_->Release();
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

} // namespace

// The caller owns the returned bitmap. The callback runs only on success, once the pixels are
// copied, and is the place to delete the handle; on a null return it is not called and the handle
// stays with the caller.
IBitmapS* BitmapFromHbitmap(HBITMAP handle, int width, int height, const std::function<void(HBITMAP)>& done)
{
    IRenderFactory* factory = Factory();
    if (!handle || width < 0 || height < 0 || !factory)
        return nullptr;
    IBitmapS* bitmap = nullptr;
    if (!factory->CreateBitmap(&bitmap) || !bitmap)
        return nullptr;
    bitmap->Init(width, height, nullptr);
    {
        BitmapDc target(factory, bitmap);
        HDC memory = CreateCompatibleDC(target.Dc());
        HGDIOBJ old = SelectObject(memory, handle);
        BitBlt(target.Dc(), 0, 0, width, height, memory, 0, 0, SRCCOPY);
        // Takes the handle out of the context before the callback can delete it: GDI does not
        // delete a bitmap that is still selected.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    if (done)
        done(handle);
    return bitmap;
}

HBITMAP HbitmapFromBitmap(IBitmapS* b)
{
    if (!b)
        return nullptr;
    BitmapDc source(Factory(), b);
    if (!source.Dc())
        return nullptr;
    const int width = b->Width(), height = b->Height();
    // Made from the source's context, not from the memory one: a fresh memory context holds a 1 x
    // 1 monochrome bitmap, and a copy compatible with it would lose its colours.
    HBITMAP copy = CreateCompatibleBitmap(source.Dc(), width, height);
    HDC memory = CreateCompatibleDC(source.Dc());
    HGDIOBJ old = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, width, height, source.Dc(), 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    return copy;
}

int ConvertPendingCapture()
{
    HBITMAP pending = PendingCapture();
    if (!pending)
        return 0;
    MonitorRecord* record = MonitorAt(CapturePoint());
    if (record) {
        const RECT& physical = record->PhysicalRect();
        HBITMAP copy = RoundTripHbitmap(pending);
        SAutoRefPtr<IBitmapS> image;
        // The size comes from the monitor's rectangle, whose left edge may be negative: -1920 to 0
        // gives a width of 1920. The callback deletes only a separate copy, because the pending
        // bitmap is deleted further down.
        image.Attach(BitmapFromHbitmap(copy, physical.right - physical.left, physical.bottom - physical.top,
                                       [pending](HBITMAP h) {
                                           if (h != pending)
                                               DeleteObject(h);
                                       }));
        record->SetImage(image);
    }
    // The pending bitmap has been copied; nothing else holds it.
    if (HBITMAP taken = TakePendingCapture())
        DeleteObject(taken);
    return 0;
}
