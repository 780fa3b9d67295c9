/*
 * Carries the two start-up futures under one mutex from the thread that sets them to the threads
 * that wait; each wait runs on local copies after the lock is dropped, so a slow capture does not
 * hold up a thread that sets or releases them.
 */
#include "screen_image_future.h"

#include "bitmap_conversions.h"

#include <mutex>

namespace {
std::mutex g_lock;
std::shared_future<void> g_captured;
std::shared_future<void> g_windowList;
}  // namespace

void SetScreenImageFuture(std::shared_future<void> captured, std::shared_future<void> windowList)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_captured = std::move(captured);
    g_windowList = std::move(windowList);
}

void WaitForWindowList()
{
    std::shared_future<void> windowList;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        windowList = g_windowList;
    }
    if (windowList.valid()) windowList.wait();
}

void WaitForScreenImage()
{
    std::shared_future<void> captured, windowList;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // Emptying the slots here makes a second call find nothing valid and return without
        // converting again.
        captured = std::move(g_captured);
        windowList = std::move(g_windowList);
        g_captured = {};
        g_windowList = {};
    }
    if (windowList.valid()) windowList.wait();
    if (!captured.valid()) return;
    captured.wait();
    ConvertPendingCapture();
}

void ReleaseScreenImageFuture()
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_captured = {};
    g_windowList = {};
}
