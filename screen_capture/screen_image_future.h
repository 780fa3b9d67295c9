// What the capture dialog waits for before it shows the start-up picture: the start-up
// capture taken and the window list complete. The waiting thread then makes the capture
// into its monitor's picture itself: one hand-over between threads on the way to the first
// frame, not three.
#pragma once

#include <future>

// Replaces (and releases) the earlier futures.
void SetScreenImageFuture(std::shared_future<void> captured, std::shared_future<void> windowList);
// Waits for the window list alone (the capture may still run); returns at once when none was
// set, or once WaitForScreenImage has been called.
void WaitForWindowList();
// Waits for both futures, then converts the pending capture; returns at once when none were
// set, or after the first call.
void WaitForScreenImage();
// Drops the futures (teardown).
void ReleaseScreenImageFuture();
