// One capture's state beside the screen model: the capture point and the monitor it lies on,
// the capture waiting to become that monitor's frozen picture, what the capture dialog waits
// for before its first frame, and the switch-screen watcher. The entry point makes one over
// its screen model and hands it to the capture dialog, which hands it to the canvas and the
// magnifier; the tests make their own.
#pragma once

#include "display_layout.h"
#include "monitor_scale.h"
#include "screen_model.h"
#include "switch_screen_watcher.h"

#include <windows.h>

#include <atomic>
#include <future>
#include <mutex>

class CaptureSession : public ScaleSource {
public:
    explicit CaptureSession(ScreenModel& screen);
    // Stops the watcher; a capture still pending is deleted.
    ~CaptureSession() override;
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    ScreenModel& Screen() { return screen_; }
    MonitorList& Monitors() { return screen_.Monitors(); }
    WindowTree& Windows() { return screen_.Windows(); }

    // ---- the capture point and the pictures ----

    // Records p as the capture point, and the index of the monitor that holds it.
    void NoteCapturePoint(POINT p);
    // Notes p as the capture point, then, when there are monitors and no capture is pending,
    // copies that monitor's physical pixels, layered windows included, into the pending slot.
    void CaptureMonitorAt(POINT p);
    // The point given to the last capture call; (0, 0) before the first.
    POINT CapturePoint() const;
    // Index in the monitor list of the monitor holding the capture point, -1 when none does.
    int CaptureMonitorIndex() const { return captureIndex_.load(); }
    // Looks the capture point up again after the monitor list changed (the same point may now
    // lie on another index, or on no monitor).
    void RefreshCaptureMonitorIndex();
    // The monitor holding the capture point (null when none does), and its physical rectangle
    // (all zero then): "the current monitor".
    MonitorRecord* CaptureMonitor();
    RECT CaptureMonitorRect();
    // The monitor whose picture the start-up capture took, not the one under the pointer now
    // (another monitor's record has no picture yet); null when it is unknown.
    MonitorRecord* CapturedMonitor();

    // The pending capture (a bitmap of the monitor's physical size), null when empty.
    HBITMAP PendingCapture() const { return pending_.load(); }
    // Empties the pending slot and hands its bitmap to the caller, who then owns it.
    HBITMAP TakePendingCapture() { return pending_.exchange(nullptr); }
    // Turns the pending capture into the frozen picture of the monitor at the capture point,
    // and empties the pending slot. Does nothing when no capture is pending.
    void ConvertPendingCapture();
    // Every monitor's frozen picture goes (once a pinned window shows the capture: a 7680 x
    // 4320 picture is 127 MiB).
    void LetGoOfPictures();

    // r grown by margin on every side, then clamped to the captured monitor in canvas pixels
    // (0, 0, monitor width, monitor height).
    RECT InflateAndClampToCapture(const RECT& r, int margin);
    // As above, but an all-zero rectangle stays all zero.
    RECT InflateAndClampIfNonZero(const RECT& r, int margin);

    // ScaleSource: the monitor at the capture point.
    MonitorScale Scale() const override;

    // ---- start-up ----

    // What the capture dialog waits for before it shows the start-up picture: the start-up
    // capture taken and the window list complete. Replaces the earlier futures.
    void SetStartUpFutures(std::shared_future<void> captured, std::shared_future<void> windowList);
    // Waits for the window list alone (the capture may still run); returns at once when none
    // was set, or once WaitForScreenImage has been called.
    void WaitForWindowList();
    // Waits for both, then converts the pending capture on this thread (one hand-over between
    // threads on the way to the first frame, not three); at once when none were set, or after
    // the first call.
    void WaitForScreenImage();

    // ---- the watcher ----

    SwitchScreenWatcher& Watcher() { return watcher_; }
    // Starts the watcher when there are two or more monitors and its thread is not running
    // (start-up, and a layout change that brings a second monitor), from the monitor at the
    // capture point; under Wine it asks for kWineSwitchConfirmPolls. True when the thread runs
    // afterwards.
    bool StartWatcherForMonitors();
    void StopWatcher() { watcher_.Stop(); }

    // ---- a new monitor layout ----

    // The monitor list stands for the new layout, the capture point is looked up in it again,
    // the window tree takes the new desktop bounds and the windows' rectangles now, and the
    // watcher runs when there are two or more monitors. Where the capture dialog goes is its
    // own decision (DecideAfterLayoutChange); it follows the layout first, then moves. Main
    // thread only; other threads may read the list meanwhile.
    void FollowLayout(const DisplayLayout& now);

private:
    ScreenModel& screen_;
    // The start-up capture runs on its task and the conversion strictly after it; later
    // captures run on the main thread. The atomics only make the hand-over visible between
    // those threads, they do not make overlapping calls meaningful.
    std::atomic<HBITMAP> pending_{nullptr};
    std::atomic<LONG> captureX_{0};
    std::atomic<LONG> captureY_{0};
    std::atomic<int> captureIndex_{-1};
    std::mutex futuresLock_;
    std::shared_future<void> captured_;
    std::shared_future<void> windowList_;
    SwitchScreenWatcher watcher_{screen_.Monitors(), screen_.Windows()};
};
