#include "desktop_capture.h"

#include "bitmap_conversions.h"

namespace {

constexpr DWORD kCopyWithLayeredWindows = SRCCOPY | CAPTUREBLT;

}  // namespace

HBITMAP CaptureScreenRect(const RECT& physical)
{
    const int width = physical.right - physical.left;
    const int height = physical.bottom - physical.top;

    // Straight into a 32-bit top-down DIB section, the layout the toolkit's bitmaps have: the
    // monitor's picture takes the section over as it is (ConvertPendingCapture), so that a
    // capture costs one monitor-sized buffer and no copy between capture and first frame.
    const BITMAPINFO bi = TopDownBitmapInfo(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;

    // A DC for the whole virtual screen with the monitor's physical rectangle as the
    // source. (A DC made for the display device by name should start at that monitor's
    // corner, but under Wine it starts at the virtual screen's origin; this way gives the
    // monitor's own pixels on both.)
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // One BitBlt for the whole monitor. Under Wine that is one X image, which the server takes
    // at one moment; in bands (twice as quick on a loaded machine) a video or any other moving
    // content would come out torn where two bands meet.
    BitBlt(memory, 0, 0, width, height, screen, physical.left, physical.top, kCopyWithLayeredWindows);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    GdiFlush();

    // The screen has no transparency, but GDI leaves the alpha bytes at 0: every pixel is
    // made opaque where it lies.
    auto* pixels = static_cast<DWORD*>(bits);
    const size_t count = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < count; ++i) pixels[i] |= 0xFF000000u;

    return bitmap;
}
