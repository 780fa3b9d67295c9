/*
 * Cuts a corner and an edge out of a strip image, derives the other six pieces from them, and
 * plans where each is drawn. BuildPieces works on pixels through Crop and the flip and turn
 * helpers, which return new images and leave their input alone. PlanShadow works on rectangles
 * only and sends each edge through Tile, so its caller must pass sizes that match the built
 * pieces.
 */
#include "shadow_geometry.h"

#include "scale_attributes.h"

namespace shadow_geometry {

PixelImage Crop(const PixelImage& image, int left, int top, int right, int bottom)
{
    PixelImage out;
    // Right and bottom are exclusive, so they may equal the image's width and height. A refused
    // crop is 0 x 0, and everything derived from it is empty too.
    if (left < 0 || top < 0 || right < 0 || bottom < 0 || left > image.width || right > image.width ||
        top > image.height || bottom > image.height || right <= left || bottom <= top)
        return out;
    out.width = right - left;
    out.height = bottom - top;
    out.pixels.resize((size_t)out.width * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.pixels[(size_t)y * out.width + x] = image.At(left + x, top + y);
    return out;
}

PixelImage FlipVertical(const PixelImage& image)
{
    PixelImage out = image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            out.pixels[(size_t)(image.height - 1 - y) * image.width + x] = image.At(x, y);
    return out;
}

// Row 0, the outer side of a top edge, becomes column 0, the outer side of a left edge: pixel (4,
// 0) goes to (0, 4).
PixelImage Transpose(const PixelImage& image)
{
    PixelImage out;
    out.width = image.height;
    out.height = image.width;
    out.pixels.resize(image.pixels.size());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) out.pixels[(size_t)x * out.width + y] = image.At(x, y);
    return out;
}

// Row 0 becomes the last column, so the outer side faces right: in an image 9 high, pixel (4, 0)
// goes to (8, 4).
PixelImage RotateClockwise(const PixelImage& image)
{
    PixelImage out;
    out.width = image.height;
    out.height = image.width;
    out.pixels.resize(image.pixels.size());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            out.pixels[(size_t)x * out.width + (image.height - 1 - y)] = image.At(x, y);
    return out;
}

std::array<PixelImage, kPieceCount> BuildPieces(const PixelImage& source, POINT cornerPoint, SIZE cornerSize,
                                                POINT sectionPoint, SIZE sectionSize)
{
    std::array<PixelImage, kPieceCount> p;
    p[TopEdge] =
        Crop(source, sectionPoint.x, sectionPoint.y, sectionPoint.x + sectionSize.cx, sectionPoint.y + sectionSize.cy);
    p[BottomEdge] = FlipVertical(p[TopEdge]);
    p[LeftEdge] = Transpose(p[TopEdge]);
    p[RightEdge] = RotateClockwise(p[TopEdge]);
    p[TopLeft] =
        Crop(source, cornerPoint.x, cornerPoint.y, cornerPoint.x + cornerSize.cx, cornerPoint.y + cornerSize.cy);
    // The turn swaps width and height while PlanShadow uses one corner size for all four, so the
    // corner has to be square. TopRight must exist before BottomRight is flipped from it.
    p[TopRight] = RotateClockwise(p[TopLeft]);
    p[BottomLeft] = FlipVertical(p[TopLeft]);
    p[BottomRight] = FlipVertical(p[TopRight]);
    return p;
}

void Tile(Piece piece, SIZE size, const RECT& along, bool horizontal, std::vector<PieceDraw>& out)
{
    const int w = size.cx, h = size.cy;
    // Also keeps the division by step below from dividing by zero.
    if (w <= 0 || h <= 0) return;
    const int length = horizontal ? along.right - along.left : along.bottom - along.top;
    const int step = horizontal ? w : h;
    // A length of 250 with a piece 100 wide gives two full copies and a last one 50 wide, cut from
    // the piece's left.
    const int n = length / step, remainder = length % step;
    for (int i = 0; i < n; ++i) {
        const RECT dest = horizontal ? RECT{along.left + i * w, along.top, along.left + i * w + w, along.top + h}
                                     : RECT{along.left, along.top + i * h, along.left + w, along.top + i * h + h};
        out.push_back(PieceDraw{piece, dest, RECT{0, 0, w, h}});
    }
    if (remainder == 0) return;
    if (horizontal) {
        // After a full copy the cut one keeps the piece's own thickness; when not even one fits,
        // it takes the thickness of the rectangle.
        const LONG bottom = n > 0 ? along.top + h : along.bottom;
        out.push_back(PieceDraw{piece, RECT{along.left + n * w, along.top, along.left + n * w + remainder, bottom},
                                RECT{0, 0, remainder, h}});
    } else {
        const LONG right = n > 0 ? along.left + w : along.right;
        out.push_back(PieceDraw{piece, RECT{along.left, along.top + n * h, right, along.top + n * h + remainder},
                                RECT{0, 0, w, remainder}});
    }
}

std::vector<PieceDraw> PlanShadow(const RECT& c, SIZE corner, int s, SIZE horizontalPiece, SIZE verticalPiece)
{
    std::vector<PieceDraw> out;
    const int cw = corner.cx, ch = corner.cy;
    const RECT whole{0, 0, cw, ch};
    // The near corners sit at a fixed 1, not at c.left + 1, so the control is expected at the
    // origin. At 200 wide with corners of 20, they cover 1-21 and 180-200 and the top edge 20-181,
    // sharing one column with each.
    out.push_back(PieceDraw{TopLeft, RECT{1, 1, cw + 1, ch + 1}, whole});
    out.push_back(PieceDraw{TopRight, RECT{c.right - cw, 1, c.right, ch + 1}, whole});
    out.push_back(PieceDraw{BottomLeft, RECT{1, c.bottom - ch, cw + 1, c.bottom}, whole});
    out.push_back(PieceDraw{BottomRight, RECT{c.right - cw, c.bottom - ch, c.right, c.bottom}, whole});
    auto edge = [&](Piece piece, const RECT& r, SIZE size, bool horizontal) {
        // A control too small for two corners gives a reversed rectangle: 30 wide with corners of
        // 20 runs from 20 to 11. It is dropped here, before Tile would divide a negative length.
        if (r.right > r.left && r.bottom > r.top) Tile(piece, size, r, horizontal, out);
    };
    edge(TopEdge, RECT{c.left + cw, c.top, c.right - cw + 1, c.top + s}, horizontalPiece, true);
    edge(BottomEdge, RECT{c.left + cw, c.bottom - s, c.right - cw + 1, c.bottom}, horizontalPiece, true);
    edge(LeftEdge, RECT{c.left, c.top + ch, c.left + s, c.bottom - ch}, verticalPiece, false);
    edge(RightEdge, RECT{c.right - s, c.top + ch, c.right, c.bottom - ch}, verticalPiece, false);
    return out;
}

SIZE ParsePair(const std::wstring& value)
{
    std::wstring parts[3];
    int count = 1;
    for (wchar_t ch : value) {
        if (ch == L',') {
            // count is also the number of the part being filled, so a second comma ends the
            // parsing before a third part is written.
            if (++count > 2) return SIZE{0, 0};
            continue;
        }
        parts[count - 1] += ch;
    }
    const int a = scale_attributes::ReadNumber(parts[0]);
    return count == 1 ? SIZE{a, a} : SIZE{a, scale_attributes::ReadNumber(parts[1])};
}

}  // namespace shadow_geometry
