// A view of 32-bit pixels (0x00RRGGBB, the top byte ignored), rows top to bottom, `stride`
// pixels from one row to the next. The scrolling capture's takes and its stitched picture are
// read through it.
#pragma once

#include <cstddef>
#include <cstdint>

struct PixelRows {
    const uint32_t* bits = nullptr;
    int width = 0, height = 0;
    std::ptrdiff_t stride = 0;

    const uint32_t* Row(int y) const { return bits + y * stride; }
    uint32_t At(int x, int y) const { return Row(y)[x] & 0x00FFFFFFu; }
};

// Which way the page moves under the region. A capture is one or the other, decided by its
// first movement.
enum class ScrollAxis { Undecided, Vertical, Horizontal };

// The take's lines along the axis: rows of a vertical capture, columns of a horizontal one.
inline int LineCount(const PixelRows& take, ScrollAxis axis)
{
    return axis == ScrollAxis::Horizontal ? take.width : take.height;
}
inline int LineLength(const PixelRows& take, ScrollAxis axis)
{
    return axis == ScrollAxis::Horizontal ? take.height : take.width;
}
