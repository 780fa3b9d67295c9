// The vocabulary the annotation engine shares with the canvas and the tool bars: annotation
// kinds (the same numbers as the canvas's tools), colours and point lists.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// Kinds of annotation, numbered as the canvas's tools and the dialog's tool buttons (minus 30).
enum AnnotationKind : int {
    kKindNone = 0,
    kKindRectangle = 1,
    kKindEllipse = 2,
    kKindLine = 3,
    kKindArrow = 4,
    kKindPen = 5,
    kKindHighlighter = 6,
    kKindMosaic = 7,
    kKindText = 8,
    kKindMarker = 9,  // a numbered step marker
};

// The pen sizes the bars offer: their small, middle and big dots.
constexpr int kPenSmall = 1, kPenMiddle = 3, kPenBig = 5;

// What reaches as far as a pen size: the small pen's value, the middle pen's, or the big
// pen's for any other size.
template <class T>
constexpr T ByPenSize(float size, T small, T middle, T big)
{
    return size == kPenSmall ? small : size == kPenMiddle ? middle : big;
}

// A colour as the canvas keeps it: alpha in the top byte, then blue, green, red (red in the
// low byte), the layout of the toolkit's COLORREF32.
using Colour = uint32_t;

constexpr uint8_t RedOf(Colour c) { return static_cast<uint8_t>(c); }
constexpr uint8_t GreenOf(Colour c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t BlueOf(Colour c) { return static_cast<uint8_t>(c >> 16); }
constexpr uint8_t AlphaOf(Colour c) { return static_cast<uint8_t>(c >> 24); }
constexpr Colour MakeColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return static_cast<Colour>(r) | static_cast<Colour>(g) << 8 | static_cast<Colour>(b) << 16 |
           static_cast<Colour>(a) << 24;
}
constexpr Colour WithAlpha(Colour c, uint8_t a) { return (c & 0x00FFFFFFu) | static_cast<Colour>(a) << 24; }

// GDI+ wants alpha, red, green, blue: the red and blue bytes change places.
constexpr uint32_t ToGdiplusArgb(Colour c) { return (c & 0xFF00FF00u) | (c & 0xFFu) << 16 | (c >> 16 & 0xFFu); }

using PointList = std::vector<POINT>;
