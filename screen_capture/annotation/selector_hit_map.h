// The selector's hit map: the edited annotation and its handles drawn in hit codes over the
// area around its frame, read back to tell body, corners and edges apart under the pointer.
//
// After a release or a nudge the map is redrawn on a worker thread, so that the release is
// repainted at once. The worker draws a picture it was handed by value into pixels of its
// own (no render target, no bitmap that the interface thread uses) and publishes them under
// the lock. A newer request supersedes an older one that has not been published. A hit test
// waits for the newest request to be published (a redraw takes a few milliseconds), so that
// a press right after a release finds the annotation where it now is. Stop (or destruction)
// waits for the worker: it never outlives the map's owner.
#pragma once

#include "selector_picture.h"

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class SelectorHitMap {
public:
    SelectorHitMap() = default;
    ~SelectorHitMap();
    SelectorHitMap(const SelectorHitMap&) = delete;
    SelectorHitMap& operator=(const SelectorHitMap&) = delete;

    // The map shows nothing (no hit anywhere) until the next redraw.
    void Wipe();
    // Redraws the map on this thread.
    void RebuildNow(const SelectionPicture& picture, const RECT& area);
    // Redraws the map on the worker (started at the first request). After Stop it is drawn
    // here instead.
    void RebuildLater(SelectionPicture picture, const RECT& area);
    // The packed hit code at a canvas point (PackHitPixel), 0 for none.
    uint32_t HitTest(POINT p);
    // No redraw runs or starts from now on; returns once the worker has ended.
    void Stop();

    // For tests: whether the worker is drawing or has a request waiting, and how many
    // requests the worker has drawn.
    bool Busy();
    int WorkerRedraws();

private:
    struct Job {
        uint64_t generation = 0;
        SelectionPicture picture;
        RECT area{};
    };
    struct Pixels {
        RECT area{};
        std::vector<uint32_t> bits;  // premultiplied BGRA, area-sized
    };
    static Pixels Draw(const SelectionPicture& picture, const RECT& area);
    void Publish(uint64_t generation, Pixels pixels);
    void Work();

    std::mutex lock_;
    std::condition_variable changed_;
    uint64_t requested_ = 0;  // the newest generation asked for
    uint64_t published_ = 0;  // the generation the pixels show
    std::optional<Job> queued_;
    bool stopping_ = false;
    int workerRedraws_ = 0;
    Pixels pixels_;
    std::thread worker_;
};
