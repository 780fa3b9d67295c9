// The completion of the frozen capture's conversion into its monitor's picture. The capture
// dialog waits on it before it shows the picture.
#pragma once

#include <future>

// Replaces (and releases) the earlier future.
void SetScreenImageFuture(std::shared_future<int> future);
// Waits until the conversion has finished; returns at once when none was started.
void WaitForScreenImage();
// Drops the future (teardown).
void ReleaseScreenImageFuture();
