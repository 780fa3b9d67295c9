// The pinned window's drop shadow, without windows: the eight pieces cut and derived from one
// small strip image (a corner taken as the top-left corner, an edge piece taken as the top
// edge with the shadow's outer side at its top row), and where each piece is drawn around a
// rectangle: corners at their natural size, edges tiled with the last copy cut, never
// stretched.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace shadow_geometry {

// 32-bit pixels, rows top to bottom, no padding.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool Empty() const { return width <= 0 || height <= 0; }
    uint32_t At(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

// The part (left, top)-(right, bottom) of an image; empty when any edge is negative or
// beyond the image.
PixelImage Crop(const PixelImage& image, int left, int top, int right, int bottom);
// Row y goes to row height - 1 - y.
PixelImage FlipVertical(const PixelImage& image);
// Pixel (x, y) goes to (y, x).
PixelImage Transpose(const PixelImage& image);
// Clockwise by 90 degrees: pixel (x, y) of a W x H image goes to (H - 1 - y, x) of H x W.
PixelImage RotateClockwise(const PixelImage& image);

enum Piece { TopLeft, TopRight, BottomLeft, BottomRight, TopEdge, LeftEdge, RightEdge, BottomEdge, kPieceCount };

// The eight pieces of a look. A corner or edge that does not lie inside the image is empty.
std::array<PixelImage, kPieceCount> BuildPieces(const PixelImage& source, POINT cornerPoint, SIZE cornerSize,
                                                POINT sectionPoint, SIZE sectionSize);

struct PieceDraw {
    Piece piece;
    RECT dest;
    RECT source;  // within the piece; narrower than the piece for the cut last copy of an edge
};

// The draws around the control's rectangle: the four corners (always, from (0, 0, cw, ch),
// at 1 from the control's left and top edges as the pinned window's layout places it), then
// the top, bottom, left and right edges, each only where its rectangle is not empty, tiled
// from pieces of the given sizes (the top and bottom edge pieces are W x thickness, the left
// and right ones thickness x W).
std::vector<PieceDraw> PlanShadow(const RECT& control, SIZE corner, int thickness, SIZE horizontalPiece,
                                  SIZE verticalPiece);

// Copies of a piece along a rectangle: horizontally (copy i at left + i * w) or vertically,
// the remainder cut from the piece's left (top) and drawn after the last copy.
void Tile(Piece piece, SIZE pieceSize, const RECT& along, bool horizontal, std::vector<PieceDraw>& out);

// "a,b" -> {a, b}; "a" -> {a, a}; three parts or more -> {0, 0}. Numbers as StrToIntW reads
// them.
SIZE ParsePair(const std::wstring& value);

}  // namespace shadow_geometry
