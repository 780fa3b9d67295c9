/*
 * Draws the selection in hit codes into plain memory and answers a hit test by reading one pixel
 * back. Each request takes the next number from requested_, and its pixels go in under that
 * number, so published_ equal to requested_ means that the map is current. Drawing runs outside
 * the lock, on the caller's thread or on the worker. The single condition variable announces new
 * jobs, published maps and the stop alike.
 */
#include "selector_hit_map.h"

#include <gdiplus.h>

#include <utility>

SelectorHitMap::~SelectorHitMap() { Stop(); }

SelectorHitMap::Pixels SelectorHitMap::Draw(const SelectionPicture& picture, const RECT& area)
{
    Pixels out;
    out.area = area;
    const int w = area.right - area.left, h = area.bottom - area.top;
    // An empty or inverted area leaves bits empty, which HitTest takes as no hit anywhere.
    if (w <= 0 || h <= 0) return out;
    // Wiped to 0x0F000000: no red byte of 200, no hit.
    out.bits.assign(static_cast<size_t>(w) * h, 0x0F000000u);
    // The bitmap draws straight into out.bits, so the vector must not be resized while surface
    // exists.
    Gdiplus::Bitmap surface(w, h, w * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(out.bits.data()));
    if (surface.GetLastStatus() != Gdiplus::Ok) return out;
    Gdiplus::Graphics g(&surface);
    if (g.GetLastStatus() != Gdiplus::Ok) return out;
    // Exact colours (they are read back as numbers), the hit area's corner at the origin.
    g.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    g.TranslateTransform(static_cast<Gdiplus::REAL>(-area.left), static_cast<Gdiplus::REAL>(-area.top));
    PaintSelection(g, picture);
    return out;
}

void SelectorHitMap::Publish(uint64_t generation, Pixels pixels)
{
    // Under the lock; a redraw that a newer request superseded is dropped.
    if (generation < published_) return;
    // If 5 is already published, a late 4 is dropped. If 4 arrives first it goes in, but HitTest
    // keeps waiting for 5.
    pixels_ = std::move(pixels);
    published_ = generation;
}

void SelectorHitMap::Wipe()
{
    std::lock_guard<std::mutex> hold(lock_);
    queued_.reset();
    // The new number also makes a drawing still under way on the worker too old to be published.
    published_ = ++requested_;
    pixels_ = Pixels{};
    changed_.notify_all();
}

void SelectorHitMap::RebuildNow(const SelectionPicture& picture, const RECT& area)
{
    uint64_t generation;
    {
        std::lock_guard<std::mutex> hold(lock_);
        queued_.reset();
        generation = ++requested_;
    }
    Pixels drawn = Draw(picture, area);
    std::lock_guard<std::mutex> hold(lock_);
    Publish(generation, std::move(drawn));
    changed_.notify_all();
}

void SelectorHitMap::RebuildLater(SelectionPicture picture, const RECT& area)
{
    std::unique_lock<std::mutex> hold(lock_);
    if (stopping_) {
        // RebuildNow takes the same mutex, which is not recursive.
        hold.unlock();
        RebuildNow(picture, area);
        return;
    }
    // There is one slot, so a job still waiting is replaced and never drawn.
    queued_ = Job{++requested_, std::move(picture), area};
    if (!worker_.joinable()) worker_ = std::thread(&SelectorHitMap::Work, this);
    changed_.notify_all();
}

void SelectorHitMap::Work()
{
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [&] { return stopping_ || queued_.has_value(); });
        if (stopping_) return;
        // Emptied before unlocking, so that a new request can be queued during the drawing.
        Job job = std::move(*queued_);
        queued_.reset();
        hold.unlock();
        Pixels drawn = Draw(job.picture, job.area);
        hold.lock();
        Publish(job.generation, std::move(drawn));
        ++workerRedraws_;
        changed_.notify_all();
    }
}

uint32_t SelectorHitMap::HitTest(POINT p)
{
    std::unique_lock<std::mutex> hold(lock_);
    // Stop discards the queued job, whose number may then never be published, so stopping_ has to
    // end the wait too.
    changed_.wait(hold, [&] { return stopping_ || published_ == requested_; });
    const RECT& a = pixels_.area;
    if (pixels_.bits.empty() || p.x < a.left || p.y < a.top || p.x >= a.right || p.y >= a.bottom) return 0;
    // Rows follow each other without gaps: with the area at (100, 50) and 300 wide, point (110,
    // 52) reads index 2 * 300 + 10 = 610.
    const uint32_t pixel = pixels_.bits[static_cast<size_t>(p.y - a.top) * (a.right - a.left) + (p.x - a.left)];
    return PackHitPixel(static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                        static_cast<uint8_t>(pixel));
}

void SelectorHitMap::Stop()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        queued_.reset();
        changed_.notify_all();
    }
    // Joined without the lock, because Work must take it again to publish and to see stopping_.
    if (worker_.joinable()) worker_.join();
    // A redraw that was dropped leaves no stale map behind.
    std::lock_guard<std::mutex> hold(lock_);
    if (published_ != requested_) {
        pixels_ = Pixels{};
        published_ = requested_;
    }
}

bool SelectorHitMap::Busy()
{
    std::lock_guard<std::mutex> hold(lock_);
    return published_ != requested_;
}

int SelectorHitMap::WorkerRedraws()
{
    std::lock_guard<std::mutex> hold(lock_);
    return workerRedraws_;
}
