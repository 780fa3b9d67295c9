// Small rectangle and point helpers shared by the canvas, the selection, the magnifier and
// the annotation engine. Rectangles are RECT (left, top, right, bottom).
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

// The intersection of a and b, or all zero when they do not intersect.
RECT IntersectOrEmpty(const RECT& a, const RECT& b);

// The bounding union of a and b; a rectangle whose four fields are all zero does not count.
RECT UnionOfNonZero(const RECT& a, const RECT& b);

bool IsAllZero(const RECT& r);

// left <= x <= right and top <= y <= bottom.
bool PointInRectInclusive(const POINT& p, const RECT& r);

// True when one of a's corners (left,top), (right,bottom), (right,top), (left,bottom)
// lies in b, edges inclusive.
bool CornersOverlap(const RECT& a, const RECT& b);

// True when both (left,top) and (right,bottom) of a lie in b, edges inclusive.
bool RectInsideRect(const RECT& a, const RECT& b);

// Every point moved by (dx, dy).
std::vector<POINT> OffsetPoints(const std::vector<POINT>& points, int dx, int dy);

// (min x, min y, max x, max y) of the points; all zero for none.
RECT PointsBounds(const std::vector<POINT>& points);

// r grown by margin on every side, then clamped to bounds.
RECT InflateAndClamp(const RECT& r, int margin, const RECT& bounds);
