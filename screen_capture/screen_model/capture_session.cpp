/*
 * Keeps the capture point, the index of its monitor and one pending bitmap, and carries a capture
 * from the screen to a frozen picture. CaptureMonitorAt fills the pending slot,
 * ConvertPendingCapture empties it into the record of the monitor at the capture point, and
 * WaitForScreenImage joins the two when they run on different threads. Most look-ups ask the
 * monitor list by point, but the stored index is a snapshot that must be refreshed once the list
 * changes.
 */
#include "capture_session.h"

#include "bitmap_conversions.h"
#include "desktop_capture.h"
#include "rect_helpers.h"
#include "wine_detection.h"

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

CaptureSession::CaptureSession(ScreenModel& screen) : screen_(screen) {}

CaptureSession::~CaptureSession()
{
    // The watcher stops before the monitor list goes: while it holds the monitor it reads the list.
    watcher_.Stop();
    if (HBITMAP left = pending_.exchange(nullptr)) DeleteObject(left);
}

// ---- the capture point and the pictures ------------------------------------------------------

void CaptureSession::NoteCapturePoint(POINT p)
{
    captureX_ = p.x;
    captureY_ = p.y;
    // IndexAt does not fill the monitor list, so on a list still empty this stores -1.
    captureIndex_ = Monitors().IndexAt(p.x, p.y);
}

void CaptureSession::CaptureMonitorAt(POINT p)
{
    // The list is filled first, so that the index is known even on a first call.
    const bool noMonitors = Monitors().Records().empty();
    NoteCapturePoint(p);
    // A capture still waiting is kept: storing a new handle over it would leak the bitmap.
    if (noMonitors || pending_.load()) return;
    const MonitorRecord* record = Monitors().At(p);
    if (!record) return;
    if (HBITMAP bitmap = CaptureScreenRect(record->PhysicalRect())) pending_ = bitmap;
}

POINT CaptureSession::CapturePoint() const { return POINT{captureX_.load(), captureY_.load()}; }

void CaptureSession::RefreshCaptureMonitorIndex()
{
    captureIndex_ = Monitors().IndexAt(captureX_.load(), captureY_.load());
}

MonitorRecord* CaptureSession::CaptureMonitor() { return Monitors().At(CapturePoint()); }

RECT CaptureSession::CaptureMonitorRect() { return Monitors().RectAt(CapturePoint()); }

// With a single monitor the look-up uses (0, 0), the primary monitor's corner on Windows, so the
// result does not depend on where the capture point lies.
MonitorRecord* CaptureSession::CapturedMonitor()
{
    // The pointer may have moved on since the capture; the watcher then follows it there with
    // a fresh picture.
    return Monitors().Records().size() == 1 ? Monitors().At(POINT{0, 0}) : CaptureMonitor();
}

void CaptureSession::ConvertPendingCapture()
{
    HBITMAP pending = TakePendingCapture();
    if (!pending) return;
    MonitorRecord* record = CaptureMonitor();
    // The bitmap has left the slot and belongs to this function by now, so without a monitor to
    // give it to it is deleted here.
    if (!record) {
        DeleteObject(pending);
        return;
    }
    const RECT& physical = record->PhysicalRect();
    SOUI::SAutoRefPtr<SOUI::IBitmapS> image;
    // Attach takes over the reference BitmapFromCapture hands out without adding one; the record
    // then adds its own, so the picture outlives this local pointer.
    image.Attach(BitmapFromCapture(pending, Width(physical), Height(physical)));
    record->SetImage(image);
}

void CaptureSession::LetGoOfPictures()
{
    for (MonitorRecord* monitor : Monitors().Records()) monitor->SetImage(nullptr);
}

RECT CaptureSession::InflateAndClampToCapture(const RECT& r, int margin)
{
    // Stays all zero when the index is -1 or past the end of a list that has become shorter.
    RECT canvas{};
    const auto monitors = Monitors().Records();
    const int index = captureIndex_.load();
    if (index >= 0 && index < static_cast<int>(monitors.size())) {
        const RECT& physical = monitors[index]->PhysicalRect();
        // The canvas starts at (0, 0) wherever the monitor lies: one at 1920, 0, 4480, 1440 gives
        // 0, 0, 2560, 1440.
        canvas = RECT{0, 0, Width(physical), Height(physical)};
    }
    return InflateAndClamp(r, margin, canvas);
}

RECT CaptureSession::InflateAndClampIfNonZero(const RECT& r, int margin)
{
    return IsAllZero(r) ? r : InflateAndClampToCapture(r, margin);
}

MonitorScale CaptureSession::Scale() const
{
    MonitorScale s;
    const POINT p = CapturePoint();
    s.scale = screen_.Monitors().ScaleAt(p);
    s.step = ScaleStep(s.scale);
    // A monitor 3840 pixels wide gives 2.0. Without a monitor, or with a width of zero, widthRatio
    // keeps the value it starts with.
    if (const MonitorRecord* record = screen_.Monitors().At(p))
        if (const float ratio = static_cast<float>(Width(record->PhysicalRect())) / 1920.0f; ratio > 0)
            s.widthRatio = ratio;
    return s;
}

// ---- start-up --------------------------------------------------------------------------------

void CaptureSession::SetStartUpFutures(std::shared_future<void> captured, std::shared_future<void> windowList)
{
    std::lock_guard<std::mutex> lock(futuresLock_);
    captured_ = std::move(captured);
    windowList_ = std::move(windowList);
}

void CaptureSession::WaitForWindowList()
{
    std::shared_future<void> windowList;
    {
        std::lock_guard<std::mutex> lock(futuresLock_);
        // Copied, not moved, because WaitForScreenImage still has to find it.
        windowList = windowList_;
    }
    if (windowList.valid()) windowList.wait();
}

void CaptureSession::WaitForScreenImage()
{
    std::shared_future<void> captured, windowList;
    {
        std::lock_guard<std::mutex> lock(futuresLock_);
        captured = std::move(captured_);
        windowList = std::move(windowList_);
        captured_ = {};
        windowList_ = {};
    }
    if (windowList.valid()) windowList.wait();
    if (!captured.valid()) return;
    // Converting before this wait ends could find the pending slot still empty and leave the
    // monitor without its picture.
    captured.wait();
    ConvertPendingCapture();
}

// ---- the watcher -----------------------------------------------------------------------------

bool CaptureSession::StartWatcherForMonitors()
{
    // A running watcher is left alone, even when the list has dropped to one monitor.
    if (!watcher_.Exited()) return true;
    if (Monitors().Records().size() < 2) return false;
    if (RunningUnderWine()) watcher_.SetSwitchConfirmPolls(kWineSwitchConfirmPolls);
    return watcher_.Start(CaptureMonitorRect());
}

// ---- a new monitor layout --------------------------------------------------------------------

void CaptureSession::FollowLayout(const DisplayLayout& now)
{
    // This goes first: the index look-up and the watcher's starting rectangle both read the
    // adopted list.
    Monitors().AdoptLayout(now);
    RefreshCaptureMonitorIndex();
    Windows().RefreshWindowRects();
    StartWatcherForMonitors();
}
