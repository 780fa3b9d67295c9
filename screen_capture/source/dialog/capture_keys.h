// The capture dialog's keyboard precision, without windows: which arrow-key action applies,
// the steps of the pointer before the first press and of a fixed region, and the texts that
// C and Shift+C copy for the colour under the pointer. Desktop pixels for the pointer,
// canvas pixels for the region.
#pragma once

#include <windows.h>

#include <string>

// What the arrow keys act on.
enum class ArrowTarget {
    None,        // not an arrow, or the keys belong elsewhere (a text box, a picked-up drawing)
    Pointer,     // before the first press: the real pointer
    Region,      // a fixed region: moved whole
    RegionEdge,  // Ctrl with a fixed region: its right or bottom edge
};

// The dialog's state as the arrow keys see it.
struct ArrowState {
    bool regionPending = true;   // the region is still being picked
    bool pressed = false;        // a button press on the canvas is held
    bool drawingPicked = false;  // the selector holds a drawing (it nudges that)
    bool typing = false;         // a text box has the keyboard
};

ArrowTarget ArrowTargetFor(UINT vk, const ArrowState& state, bool ctrl);

// The step of an arrow key: one pixel, ten with Shift; (0, 0) for any other key.
POINT ArrowStep(UINT vk, bool shift);

// The desktop pointer moved by a step, kept on the monitor's pixels.
POINT StepPointer(POINT pointer, POINT step, const RECT& monitor);

// The region moved by a step as a drag of its body by as much: the size kept, stopped at the
// bounds' edges.
RECT MoveRegionByStep(const RECT& region, POINT step, const RECT& bounds);

// The region's right edge moved by the step's x, its bottom edge by its y: kept within the
// bounds, and never less than one pixel wide or tall.
RECT ResizeRegionByStep(const RECT& region, POINT step, const RECT& bounds);

// The texts of a colour put on the clipboard: "#RRGGBB" (C) and "R, G, B" (Shift+C).
std::wstring HexColourText(BYTE red, BYTE green, BYTE blue);
std::wstring DecimalColourText(BYTE red, BYTE green, BYTE blue);
// What the loupe's panel says for a moment after a colour was copied.
const wchar_t* ColourCopiedText();
