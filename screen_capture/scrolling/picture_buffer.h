// The stitched picture's memory: one block of address space reserved for the longest picture
// allowed and committed as the picture grows, so that it never moves; its pages are brought in
// on a thread of their own ahead of being written. Rows run top to bottom, `stride` pixels
// apart (a picture that grows sideways keeps the widest row's room between rows). Finished, the
// picture is copied once into a DIB section, and the memory goes.
//
// (A file-mapping section would let the DIB section map these very pages, with no copy at the
// end; under Wine the first write to each page of a section costs three to four times what a
// page of private memory does, and in a new process far more, which a capture that grows by
// several megabytes a step cannot afford.)
#pragma once

#include "result_image.h"

#include <windows.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

class PictureBuffer {
public:
    PictureBuffer() = default;
    ~PictureBuffer();
    PictureBuffer(const PictureBuffer&) = delete;
    PictureBuffer& operator=(const PictureBuffer&) = delete;

    // Reserves room for `rows` rows of `stride` pixels. False when the system has no room.
    bool Reserve(int stride, int rows);
    bool Reserved() const { return base_ != nullptr; }

    // Makes the first `width` pixels of the first `rows` rows usable (pages already usable stay
    // as they are). False when the system cannot commit them.
    bool Grow(int width, int rows);

    // Whole rows only: has the rows up to `rows` committed and their pages brought in on a
    // thread of their own, ahead of being written (the first write to a page costs more than
    // copying a row into it).
    void PrepareRows(int rows);

    uint32_t* Row(int y) const { return base_ + (size_t)y * stride_; }
    int Stride() const { return stride_; }

    // The picture's top-left width x height copied into a 32-bit top-down DIB section; the
    // memory is then released. Null on failure.
    OwnedBitmap Finish(int width, int height);

private:
    void Release();
    void StopToucher();
    void Touch();

    uint32_t* base_ = nullptr;
    int stride_ = 0, rows_ = 0;
    // What is committed: the first committedWidth_ pixels of the first committedRows_ rows.
    int committedWidth_ = 0, committedRows_ = 0;

    // The thread that brings pages in ahead: it touches bytes [touched_, touchTo_).
    std::thread toucher_;
    std::mutex touchLock_;
    std::condition_variable touchWake_;
    size_t touched_ = 0, touchTo_ = 0;
    bool stopTouching_ = false;
};
