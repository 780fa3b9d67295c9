// Freezing one monitor: the capture of the monitor under a point into the pending slot,
// the capture point that later lookups of "the current monitor" use, and the helpers that
// turn desktop rectangles into pixels of the captured monitor.
#pragma once

#include <windows.h>

// Records p as the capture point, and the index of the monitor that holds it.
void NoteCapturePoint(POINT p);

// Notes p as the capture point, then, when there are monitors and no capture is pending,
// copies that monitor's physical pixels, layered windows included, into the pending slot.
void CaptureMonitorAt(POINT p);

// The point given to the last capture call; (0, 0) before the first.
POINT CapturePoint();

// Index in the monitor list of the monitor holding the capture point, -1 when none does.
int CaptureMonitorIndex();

// Looks the capture point up again after the monitor list changed (the same point may now
// lie on another index, or on no monitor).
void RefreshCaptureMonitorIndex();

// The pending capture (a bitmap of the monitor's physical size), null when empty.
HBITMAP PendingCapture();

// Empties the pending slot and hands its bitmap to the caller, who then owns it.
HBITMAP TakePendingCapture();

// Forgets the capture state (the pending bitmap is deleted). For tests and teardown.
void ResetCaptureState();

// r grown by margin on every side, then clamped to the captured monitor in canvas pixels
// (0, 0, monitor width, monitor height). Needs a capture to have been taken.
RECT InflateAndClampToCapture(const RECT& r, int margin);

// As above, but an all-zero rectangle stays all zero.
RECT InflateAndClampIfNonZero(const RECT& r, int margin);

// r in pixels of the monitor that holds its centre, when it lies wholly inside that
// monitor (edges inclusive); otherwise r unchanged.
RECT ScreenToMonitorRect(const RECT& r);
