/*
 * Cuts a source image and a target rect into a three by three grid for scaling, so that corners
 * keep their size while edges and centre stretch. Pieces that are empty in source or target are
 * left out.
 */
#include "SNineGrid.h"

namespace SOUI {

static void ShrinkPair(int& a, int& b, int space)
{
    if (a + b <= space || a + b == 0) return;
    // Divides a space too small for both margins in their own ratio: 30 and 10 in 20 become 15 and
    // 5. b takes the remainder, so rounding leaves no gap.
    int na = a * space / (a + b);
    b = space - na;
    a = na;
}

std::vector<NineGridPiece> NineGridPieces(const CSize& srcSize, const CRect& m, const CRect& dst)
{
    std::vector<NineGridPiece> out;
    int sl = m.left, st = m.top, sr = m.right, sb = m.bottom;
    if (sl < 0 || st < 0 || sr < 0 || sb < 0 || sl + sr > srcSize.cx || st + sb > srcSize.cy) {
        // Margins that do not fit the source: the whole image is one stretched piece.
        out.push_back({CRect(0, 0, srcSize.cx, srcSize.cy), dst});
        return out;
    }
    int dl = sl, dt = st, dr = sr, db = sb;
    ShrinkPair(dl, dr, dst.Width());
    ShrinkPair(dt, db, dst.Height());
    const int sx[4] = {0, sl, srcSize.cx - sr, srcSize.cx};
    const int sy[4] = {0, st, srcSize.cy - sb, srcSize.cy};
    const int dx[4] = {dst.left, dst.left + dl, dst.right - dr, dst.right};
    const int dy[4] = {dst.top, dst.top + dt, dst.bottom - db, dst.bottom};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            NineGridPiece p{CRect(sx[col], sy[row], sx[col + 1], sy[row + 1]),
                            CRect(dx[col], dy[row], dx[col + 1], dy[row + 1])};
            if (p.src.IsRectEmpty() || p.dst.IsRectEmpty()) continue;
            out.push_back(p);
        }
    return out;
}

}  // namespace SOUI
