// The loupe's arithmetic, without windows: its sizes at a scale step, where it goes beside
// the pointer (to the left of and above it near the monitor's right and bottom edges, never
// off the monitor), which monitor pixel each of its pixels shows, where the three lines of
// its information panel go, and what a move repaints. All in canvas pixels: (0, 0) is the
// covered monitor's top-left pixel.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

// The loupe's seven sizes, as the layout gives them (at 100 %) or scaled.
struct LoupeSizes {
    int zoomWidth = 0, zoomHeight = 0;      // the enlarged view
    int offsetX = 0, offsetY = 0;           // gap between the pointer and the view
    int sampleWidth = 0, sampleHeight = 0;  // the monitor area that is enlarged
    int infoHeight = 0;                     // the information panel under the view
};

// Crosshair lines are 2 pixels wide at step 2, else 1.
int CrosshairWidth(float step);
// The panel's font size, trunc(12 x step), and the spacing of its lines, trunc(3 x step).
int PanelFontSize(float step);
int PanelSpacing(float step);

// A desktop point relative to the monitor's top-left corner, clamped to its pixels (0 to
// width - 1, 0 to height - 1): a pointer beyond the monitor is shown at its last pixel.
POINT PointerOnMonitor(POINT desktop, const RECT& monitor);

// The enlarged view beside the pointer, in an area of width x height: offset right and
// below; to the left when it would pass the right edge, above (with its panel) when it would
// pass the bottom; then moved inside the area where it still sticks out (an area too small
// for it keeps its top-left corner at 0).
RECT PlaceLoupe(POINT pointer, const LoupeSizes& sizes, int width, int height);

// The view with its information panel (infoHeight under it).
RECT WithPanel(const RECT& loupe, int infoHeight);
// The panel alone.
RECT PanelOf(const RECT& loupe, int infoHeight);

// What a move repaints: the old and the new view with their panels (an all-zero old one does
// not count), grown by 5 pixels and clamped to the monitor (0, 0, width, height).
RECT LoupeRepaintArea(const RECT& previous, const RECT& current, int infoHeight, int width, int height);

// Along one axis of the view: for each of its `zoom` pixels, the monitor coordinate it
// shows, or -1 beyond the monitor (shown black). The view enlarges `sample` pixels starting
// sample / 2 before the pointer, the same way everywhere: view pixel i shows
// start + floor(i * sample / zoom), so each monitor pixel covers the same run of view pixels
// near the edges as in the middle, and the crosshair through the view's middle lies on the
// pointer's pixel.
std::vector<int> EnlargedSources(int pointer, int sample, int zoom, int extent);

// The crosshair: a vertical line through the view's horizontal middle from its top to its
// bottom, and a horizontal line through its vertical middle, `width` pixels thick.
RECT CrosshairVertical(const RECT& loupe, int width);
RECT CrosshairHorizontal(const RECT& loupe, int width);

// Tops of the panel's three lines (position, colour, hint) of the given heights: the first
// `spacing` below the panel's top, the second 2 x spacing under the first, the last ending
// `spacing` above the panel's bottom. When the lines are too tall for that (a font taller
// than the panel was made for), they share the panel's height evenly instead of overlapping.
std::array<int, 3> PanelLineTops(const RECT& panel, const std::array<int, 3>& heights, int spacing);
// The left edge of a line of this width centred in the panel.
int CentredLeft(const RECT& panel, int width);

// The texts of the panel: "坐标(x,y)", "RGB(r,g,b)" and the double-click hint.
std::wstring PositionText(POINT pointer);
std::wstring ColourText(BYTE red, BYTE green, BYTE blue);
const wchar_t* HintText();
