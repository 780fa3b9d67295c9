/*
 * Works out where a loupe and its information panel go beside the pointer, which source pixels the
 * loupe shows, and the panel's texts, in free functions that keep no state. PlaceLoupe expects a
 * point already made monitor-relative by PointerOnMonitor and returns the view without its panel.
 * The panel, crosshair and repaint functions all start from that view rectangle, so the panel's
 * height has to be passed along wherever it counts.
 */
#include "magnifier_geometry.h"

#include "rect_helpers.h"
#include "scale_attributes.h"

#include <algorithm>
#include <cstdio>

namespace {

int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

int CrosshairWidth(float step) { return step >= 2.0f ? 2 : 1; }

int PanelFontSize(float step) { return scale_attributes::Scaled(12, step); }

int PanelSpacing(float step) { return scale_attributes::Scaled(3, step); }

POINT PointerOnMonitor(POINT desktop, const RECT& monitor)
{
    const int width = monitor.right - monitor.left, height = monitor.bottom - monitor.top;
    // On a monitor spanning -1920 to 0, desktop x -1 becomes 1919. The inner max keeps the upper
    // bound from dropping below 0 for an empty monitor.
    return POINT{Clamp(desktop.x - monitor.left, 0, std::max(width - 1, 0)),
                 Clamp(desktop.y - monitor.top, 0, std::max(height - 1, 0))};
}

RECT PlaceLoupe(POINT pointer, const LoupeSizes& s, int width, int height)
{
    int x = pointer.x + s.offsetX;
    // With width 1920, pointer 1900, offset 20 and view 200, the right edge would be 2120, so x
    // flips to 1900 - 20 - 200 = 1680.
    if (x + s.zoomWidth > width) x = pointer.x - s.offsetX - s.zoomWidth;
    int y = pointer.y + s.offsetY;
    if (y + s.infoHeight + s.zoomHeight > height) y = pointer.y - s.infoHeight - s.offsetY - s.zoomHeight;
    // Only a monitor smaller than the loupe on both sides of the pointer gets here.
    x = Clamp(x, 0, std::max(width - s.zoomWidth, 0));
    y = Clamp(y, 0, std::max(height - s.zoomHeight - s.infoHeight, 0));
    return RECT{x, y, x + s.zoomWidth, y + s.zoomHeight};
}

RECT WithPanel(const RECT& loupe, int infoHeight)
{
    return RECT{loupe.left, loupe.top, loupe.right, loupe.bottom + infoHeight};
}

RECT PanelOf(const RECT& loupe, int infoHeight)
{
    return RECT{loupe.left, loupe.bottom, loupe.right, loupe.bottom + infoHeight};
}

RECT LoupeRepaintArea(const RECT& previous, const RECT& current, int infoHeight, int width, int height)
{
    // An all-zero rectangle must skip WithPanel, which would give it a non-zero bottom and make it
    // count in the union.
    const RECT before = IsAllZero(previous) ? previous : WithPanel(previous, infoHeight);
    const RECT area = UnionOfNonZero(before, WithPanel(current, infoHeight));
    if (IsAllZero(area)) return area;
    return InflateAndClamp(area, 5, RECT{0, 0, width, height});
}

std::vector<int> EnlargedSources(int pointer, int sample, int zoom, int extent)
{
    std::vector<int> sources((size_t)std::max(zoom, 0), -1);
    if (sample <= 0 || zoom <= 0) return sources;
    const int start = pointer - sample / 2;
    for (int i = 0; i < zoom; ++i) {
        // Pointer 100, sample 30 and zoom 120 start at 85, and view pixel 60 shows 85 + 15 = 100,
        // the pointer's own pixel. The product is 64-bit so that it cannot overflow.
        const int s = start + (int)((long long)i * sample / zoom);
        if (s >= 0 && s < extent) sources[(size_t)i] = s;
    }
    return sources;
}

RECT CrosshairVertical(const RECT& loupe, int width)
{
    // A view from 100 to 300 with a 2-pixel line gives x = 199, covering 199 and 200.
    const int x = (loupe.left + loupe.right) / 2 - width / 2;
    return RECT{x, loupe.top, x + width, loupe.bottom};
}

RECT CrosshairHorizontal(const RECT& loupe, int width)
{
    const int y = (loupe.top + loupe.bottom) / 2 - width / 2;
    return RECT{loupe.left, y, loupe.right, y + width};
}

std::array<int, 3> PanelLineTops(const RECT& panel, const std::array<int, 3>& h, int spacing)
{
    std::array<int, 3> tops{};
    tops[0] = panel.top + spacing;
    tops[1] = tops[0] + h[0] + 2 * spacing;
    tops[2] = panel.bottom - spacing - h[2];
    // Three 16-pixel lines with spacing 3 just fit a 60-pixel panel, at 3, 25 and 41. At 56 the
    // last top would be 37, inside the second line, so the gap becomes 8 / 4 = 2 and the tops 2,
    // 20 and 38.
    if (tops[2] >= tops[1] + h[1]) return tops;
    const int gap = std::max<int>((panel.bottom - panel.top) - (h[0] + h[1] + h[2]), 0) / 4;
    tops[0] = panel.top + gap;
    tops[1] = tops[0] + h[0] + gap;
    tops[2] = tops[1] + h[1] + gap;
    return tops;
}

int CentredLeft(const RECT& panel, int width) { return panel.left + ((panel.right - panel.left) - width) / 2; }

std::wstring PositionText(POINT pointer)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"\u5750\u6807(%d,%d)", (int)pointer.x, (int)pointer.y);
    return text;
}

std::wstring ColourText(BYTE red, BYTE green, BYTE blue)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"RGB(%d,%d,%d)", red, green, blue);
    return text;
}

const wchar_t* HintText() { return L"\u53CC\u51FB\u590D\u5236\u5230\u526A\u8D34\u677F"; }
