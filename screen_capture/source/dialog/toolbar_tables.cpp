/*
 * Maps between the values the canvas keeps (a colour, a text size) and the bars' rows and buttons,
 * by searching or indexing fixed tables.
 */
#include "toolbar_tables.h"

const COLORREF kPalette[kPaletteSize] = {
    0x000000, 0x231CEE, 0x4CB123, 0xE8A200, 0x00F0FF, 0x150088, 0x287FFF, 0xCC483E, 0xA448A2, 0xBE9270,
    0x000000, 0xFFFFFF, 0x587AB9, 0xC8AEFF, 0x0EC8FF, 0x1EE6B4, 0xEBD998, 0x7F7F7F, 0xE6BEC8,
};

const int kFontSizes[kFontSizeCount] = {12, 14, 16, 18, 20};
const wchar_t* const kFontSizeTexts[kFontSizeCount] = {L"12", L"14", L"16", L"18", L"20"};

int PaletteIndexOf(DWORD colour)
{
    // Starts at 1 because index 0 has no button: black, which stands at both 0 and 10, gives 10.
    for (int i = 1; i < kPaletteSize; ++i)
        if (kPalette[i] == (colour & 0x00FFFFFF)) return i;
    return -1;
}

DWORD CanvasColourOf(int index)
{
    if (index < 0 || index >= kPaletteSize) return ToolState::kStartColour;
    return 0xFF000000 | kPalette[index];
}

int AttrGroupsFor(int toolButton)
{
    const ToolRow* row = ToolOfButton(toolButton);
    return row ? row->groups : 0;
}

int FontRowForTextSize(int size, float scale)
{
    // Text sizes are kept in pixels at 1x, 2x or 3x the point size's pixel height.
    const int m = scale < 1.49f ? 1 : scale < 1.99f ? 2 : 3;
    int t = size / m;
    // Example: size 48 at scale 1.5 gives m = 2 and t = 24, which becomes 16, row 2. A 12 needs no
    // case.
    switch (t) {
    case 18: t = 14; break;
    case 24: t = 16; break;
    case 30: t = 18; break;
    case 36: t = 20; break;
    default: break;
    }
    for (int row = 0; row < kFontSizeCount; ++row)
        if (kFontSizes[row] == t) return row;
    return -1;
}
