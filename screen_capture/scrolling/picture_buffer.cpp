#include "picture_buffer.h"

#include "bitmap_conversions.h"

#include <algorithm>
#include <cstring>

namespace {

// Commits come in steps of at least this many bytes, so that a picture growing by a take's
// worth of lines rarely asks the system again.
constexpr size_t kCommitStepBytes = 8u << 20;
constexpr size_t kPage = 4096;

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

PictureBuffer::~PictureBuffer() { Release(); }

void PictureBuffer::StopToucher()
{
    if (!toucher_.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(touchLock_);
        stopTouching_ = true;
    }
    touchWake_.notify_one();
    toucher_.join();
    stopTouching_ = false;
    touched_ = touchTo_ = 0;
}

void PictureBuffer::Touch()
{
    std::unique_lock<std::mutex> hold(touchLock_);
    for (;;) {
        touchWake_.wait(hold, [this] { return stopTouching_ || touched_ < touchTo_; });
        if (stopTouching_) return;
        const size_t from = touched_, to = touchTo_;
        hold.unlock();
        // A locked add of nothing: the page comes in as a write would bring it, and a pixel the
        // picture has written there meanwhile keeps its value.
        auto* bytes = reinterpret_cast<volatile LONG*>(base_);
        for (size_t at = from; at < to; at += kPage) InterlockedExchangeAdd(bytes + at / sizeof(LONG), 0);
        hold.lock();
        touched_ = std::max(touched_, to);
    }
}

void PictureBuffer::PrepareRows(int rows)
{
    if (!base_ || committedWidth_ != stride_) return;
    rows = std::min(rows, rows_);
    if (!Grow(stride_, rows)) return;
    const size_t to = (size_t)rows * stride_ * 4 / kPage * kPage;
    if (!toucher_.joinable()) toucher_ = std::thread([this] { Touch(); });
    {
        std::lock_guard<std::mutex> hold(touchLock_);
        if (to <= touchTo_) return;
        touchTo_ = to;
    }
    touchWake_.notify_one();
}

void PictureBuffer::Release()
{
    StopToucher();
    if (base_) VirtualFree(base_, 0, MEM_RELEASE);
    base_ = nullptr;
    stride_ = rows_ = committedWidth_ = committedRows_ = 0;
}

bool PictureBuffer::Reserve(int stride, int rows)
{
    Release();
    if (stride <= 0 || rows <= 0) return false;
    const unsigned long long bytes = (unsigned long long)stride * rows * 4;
    base_ = static_cast<uint32_t*>(VirtualAlloc(nullptr, (SIZE_T)bytes, MEM_RESERVE, PAGE_READWRITE));
    if (!base_) return false;
    stride_ = stride;
    rows_ = rows;
    return true;
}

bool PictureBuffer::Grow(int width, int rows)
{
    if (!base_ || width > stride_ || rows > rows_) return false;
    if (width <= committedWidth_ && rows <= committedRows_) return true;
    const size_t rowBytes = (size_t)stride_ * 4;
    if (width == stride_) {
        // Whole rows, one range: the rows are committed through the new last row, in steps.
        const size_t want = (size_t)rows * rowBytes;
        const size_t have = (size_t)committedRows_ * rowBytes;
        const size_t total = (size_t)rows_ * rowBytes;
        const size_t to = std::min(total, RoundUp(std::max(want, have + kCommitStepBytes), kPage));
        const size_t from = have / kPage * kPage;
        if (!VirtualAlloc(reinterpret_cast<BYTE*>(base_) + from, to - from, MEM_COMMIT, PAGE_READWRITE)) return false;
        committedRows_ = (int)std::min<size_t>(rows_, to / rowBytes);
        committedWidth_ = stride_;
        return true;
    }
    // Rows wider than they are used yet (a picture growing sideways): each row's used part,
    // widened in steps of a quarter of the row's room or more.
    const int newWidth = std::min(stride_, std::max(width, committedWidth_ + std::max(stride_ / 4, 1024)));
    for (int y = 0; y < rows_ && y < std::max(rows, committedRows_); ++y) {
        BYTE* row = reinterpret_cast<BYTE*>(Row(y));
        const size_t start = (size_t)(reinterpret_cast<uintptr_t>(row) % kPage);
        if (!VirtualAlloc(row - start, start + (size_t)newWidth * 4, MEM_COMMIT, PAGE_READWRITE)) return false;
    }
    committedWidth_ = newWidth;
    committedRows_ = std::max(rows, committedRows_);
    return true;
}

OwnedBitmap PictureBuffer::Finish(int width, int height)
{
    if (!base_ || width <= 0 || height <= 0 || width > stride_ || height > rows_) return nullptr;
    StopToucher();
    const BITMAPINFO bi = TopDownBitmapInfo(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap) {
        auto* to = static_cast<uint32_t*>(bits);
        if (width == stride_)
            std::memcpy(to, base_, (size_t)width * height * 4);
        else
            for (int y = 0; y < height; ++y) std::memcpy(to + (size_t)y * width, Row(y), (size_t)width * 4);
    }
    Release();
    return OwnedBitmap(bitmap);
}
