#include "desktop_capture.h"

#include "bitmap_conversions.h"
#include "monitor_list.h"
#include "rect_helpers.h"

#include <atomic>

namespace {

// The capture runs on the start-up task and the conversion on its own thread strictly
// after it; later captures run on the main thread. The atomics only make the hand-over
// visible between those threads, they do not make overlapping calls meaningful.
std::atomic<HBITMAP> g_pending{nullptr};
std::atomic<LONG> g_captureX{0};
std::atomic<LONG> g_captureY{0};
std::atomic<int> g_captureIndex{-1};

constexpr DWORD kCopyWithLayeredWindows = SRCCOPY | CAPTUREBLT;

}  // namespace

void NoteCapturePoint(POINT p)
{
    g_captureX = p.x;
    g_captureY = p.y;
    g_captureIndex = MonitorIndexAt(p.x, p.y);
}

void CaptureMonitorAt(POINT p)
{
    // The list is filled first, so that the index is known even on a first call.
    const bool noMonitors = Monitors().empty();
    NoteCapturePoint(p);

    if (noMonitors || g_pending.load()) return;
    const MonitorRecord* record = MonitorAt(p);
    if (!record) return;
    const RECT& physical = record->PhysicalRect();
    const int width = physical.right - physical.left;
    const int height = physical.bottom - physical.top;

    // Straight into a 32-bit top-down DIB section, the layout the toolkit's bitmaps have: the
    // monitor's picture takes the section over as it is (ConvertPendingCapture), so that a
    // capture costs one monitor-sized buffer and no copy between capture and first frame.
    const BITMAPINFO bi = TopDownBitmapInfo(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return;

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

    g_pending = bitmap;
}

POINT CapturePoint() { return POINT{g_captureX.load(), g_captureY.load()}; }

int CaptureMonitorIndex() { return g_captureIndex.load(); }

void RefreshCaptureMonitorIndex() { g_captureIndex = MonitorIndexAt(g_captureX.load(), g_captureY.load()); }

HBITMAP PendingCapture() { return g_pending.load(); }

HBITMAP TakePendingCapture() { return g_pending.exchange(nullptr); }

void ResetCaptureState()
{
    if (HBITMAP old = g_pending.exchange(nullptr)) DeleteObject(old);
    g_captureX = 0;
    g_captureY = 0;
    g_captureIndex = -1;
}

RECT InflateAndClampToCapture(const RECT& r, int margin)
{
    RECT canvas{};
    const auto& monitors = Monitors();
    const int index = g_captureIndex.load();
    if (index >= 0 && index < static_cast<int>(monitors.size())) {
        const RECT& physical = monitors[index]->PhysicalRect();
        canvas = RECT{0, 0, physical.right - physical.left, physical.bottom - physical.top};
    }
    return InflateAndClamp(r, margin, canvas);
}

RECT InflateAndClampIfNonZero(const RECT& r, int margin)
{
    return IsAllZero(r) ? r : InflateAndClampToCapture(r, margin);
}

RECT ScreenToMonitorRect(const RECT& r)
{
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const RECT monitor = MonitorRectAt(centre);
    if (!RectInsideRect(r, monitor)) return r;
    return RECT{r.left - monitor.left, r.top - monitor.top, r.right - monitor.left, r.bottom - monitor.top};
}
