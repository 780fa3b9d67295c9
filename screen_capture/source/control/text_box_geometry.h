// The arithmetic of a text box on the canvas, without windows: its font's pixel height at a
// monitor scale, its line height, where a new box goes for a text-tool click, how it grows
// with its text inside the region, the frame band that drags it, and where a frame drag puts
// it. All coordinates are canvas pixels; "selection" is the capture region.
#pragma once

#include <windows.h>

#include <string>

namespace text_box {

// The drop-down's point sizes in pixels at 1x (12, 18, 24, 30, 36 for 12-20; others as they are).
int PixelsAtOneX(int pointSize);
// 1 below scale 1.49, 2 below 1.99, 3 from there.
int FontMultiplier(float scale);
// A point size of the drop-down as a font pixel height on a monitor of that scale.
int FontPixelHeight(int pointSize, float scale);

// One line of the box: the font height and a padding of int(6 * widthScale) above and below
// (widthScale: the monitor's width / 1920).
int LineHeight(int fontHeight, float widthScale);

// The size a box asks for when its font changes: two line heights wide and one high while its
// content has not sized it yet (content still at its initial 40 x 30), else the content's size.
constexpr SIZE kInitialContent{40, 30};
SIZE SizeForFont(int lineHeight, SIZE content);

// The text's size in a size request of the text services (EN_REQUESTRESIZE): a rectangle in
// the box's coordinates on Windows; Wine's carries the width and height in right and bottom.
SIZE RequestedSize(const RECT& requested, bool wine);

// A size cut to the room between the box's top-left corner and the selection's right and
// bottom edges (never below 1).
SIZE LimitToSelection(SIZE want, POINT topLeft, const RECT& selection);

// The size for the text services' request (the text's own size plus the box's borders):
// never below one line height, never past the selection's right and bottom edges.
SIZE GrowWithContent(SIZE requested, int lineHeight, POINT topLeft, const RECT& selection);

// Where a new box goes for a text-tool click at p: the click sits 8 pixels into the box's
// first line; near the right edge the box starts int(40 * step) pixels before it. The box
// (its first line) stays inside the selection. step is the scale step (1, 1.25 or 2).
POINT PlaceNewBox(POINT p, const RECT& selection, int lineHeight, float step);

// The frame band: points within 7 pixels of the box's edges (inside it) drag the box.
constexpr int kFrameBand = 7;
bool OnFrame(POINT p, const RECT& box);

// One step of a frame drag: the box started at startTopLeft with startSize and the pointer
// went from press to pointer. The box stays inside the selection; pushed against the right or
// bottom edge it shrinks to the room left, but never below minSide (the font height + 12),
// and it gets its size back as it comes away again.
struct DragStep {
    POINT topLeft;
    SIZE size;
};
DragStep DragFrame(POINT pointer, POINT press, POINT startTopLeft, SIZE startSize, int minSide, const RECT& selection);

// Whether the box holds no text worth keeping: only characters up to 32 and 127.
bool IsBlank(const std::wstring& text);
// The text without leading and trailing white space (spaces, tabs, line ends).
std::wstring Trimmed(const std::wstring& text);

}  // namespace text_box
