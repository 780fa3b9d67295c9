#include "picture_section.h"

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

PictureSection::~PictureSection() { Release(); }

void PictureSection::StopToucher()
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

void PictureSection::Touch()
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

void PictureSection::PrepareRows(int rows)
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

void PictureSection::Release()
{
    StopToucher();
    if (base_) UnmapViewOfFile(base_);
    if (section_) CloseHandle(section_);
    base_ = nullptr;
    section_ = nullptr;
    stride_ = rows_ = committedWidth_ = committedRows_ = 0;
}

bool PictureSection::Reserve(int stride, int rows)
{
    Release();
    if (stride <= 0 || rows <= 0) return false;
    const unsigned long long bytes = (unsigned long long)stride * rows * 4;
    section_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE | SEC_RESERVE, (DWORD)(bytes >> 32),
                                  (DWORD)bytes, nullptr);
    if (!section_) return false;
    base_ = static_cast<uint32_t*>(MapViewOfFile(section_, FILE_MAP_ALL_ACCESS, 0, 0, (SIZE_T)bytes));
    if (!base_) {
        Release();
        return false;
    }
    stride_ = stride;
    rows_ = rows;
    return true;
}

bool PictureSection::Grow(int width, int rows)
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

OwnedBitmap PictureSection::Finish(int width, int height)
{
    if (!base_ || width <= 0 || height <= 0 || width > stride_ || height > rows_) return nullptr;
    const BITMAPINFO bi = TopDownBitmapInfo(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = nullptr;
    if (width == stride_) {
        // Rows already close up: the bitmap maps the section itself, no pixel moves.
        bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, section_, 0);
    } else {
        // A picture that grew sideways has room between its rows: its rows go into a bitmap of
        // their own, and the section's pages go with the section.
        bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap) {
            auto* to = static_cast<uint32_t*>(bits);
            for (int y = 0; y < height; ++y) std::memcpy(to + (size_t)y * width, Row(y), (size_t)width * 4);
        }
    }
    Release();
    return OwnedBitmap(bitmap);
}
