// The selection's dotted border: what a 2-pixel pen of 2-pixel dots and 2-pixel gaps covers
// along a rectangle's outline, the pen straddling the outline (a pixel on either side) and its
// dots running clockwise from the top-left corner, each corner's square taking the dot there.
// Plain arithmetic, the same pixels on every system (GDI+'s dotted pen under Wine costs time
// that grows with the square of the border's length: most of a second around an 8K monitor).
#pragma once

#include <windows.h>

#include <array>

// Whether the border of `outline` covers pixel (x, y).
bool DottedBorderCovers(const RECT& outline, int x, int y);

// The four bands along the outline (top and bottom with the corners, then left and right
// between them) that hold every pixel the border covers (they overlap only around an outline
// less than two pixels high or wide).
std::array<RECT, 4> DottedBorderBands(const RECT& outline);
