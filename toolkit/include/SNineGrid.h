// Nine-grid geometry: a source image cut by four margins into corners (drawn at natural
// size), edges (stretched along one axis) and a centre (stretched both ways).
#pragma once
#include "SCore.h"

namespace SOUI {

struct NineGridPiece {
    CRect src, dst;
};

// Pieces with an empty source or destination are left out. When the destination is
// smaller than the two margins together, the margins shrink proportionally.
std::vector<NineGridPiece> NineGridPieces(const CSize& srcSize, const CRect& margins, const CRect& dst);

}  // namespace SOUI
