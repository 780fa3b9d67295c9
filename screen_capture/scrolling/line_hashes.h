// One 64-bit hash per line of a take (per row, or per column for a sideways page), of the
// colour bytes only: the matcher compares lines through them.
#pragma once

#include "pixel_rows.h"

#include <cstdint>
#include <vector>

using LineHashes = std::vector<uint64_t>;

LineHashes RowHashes(const PixelRows& take);
LineHashes ColumnHashes(const PixelRows& take);
inline LineHashes LinesOf(const PixelRows& take, ScrollAxis axis)
{
    return axis == ScrollAxis::Horizontal ? ColumnHashes(take) : RowHashes(take);
}
