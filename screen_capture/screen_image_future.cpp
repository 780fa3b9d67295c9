/*
 * Keeps one shared future behind a mutex, so it can be replaced or dropped on one thread while
 * another waits.
 */
#include "screen_image_future.h"

#include <mutex>

namespace {
std::mutex g_lock;
std::shared_future<int> g_future;
}  // namespace

void SetScreenImageFuture(std::shared_future<int> future)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_future = std::move(future);
}

void WaitForScreenImage()
{
    // Waiting on a copy leaves the lock free meanwhile.
    std::shared_future<int> future;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        future = g_future;
    }
    if (future.valid()) future.wait();
}

void ReleaseScreenImageFuture()
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_future = {};
}
