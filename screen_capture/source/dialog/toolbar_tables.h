// The fixed tables of the capture's tool bars and the small rules that read them: the
// palette, the font sizes, which attribute groups each tool shows, and the font row that an
// annotation's text size maps to. Plain C++.
#pragma once

#include <windows.h>

// Tool buttons carry the tool's kind plus 30; 30 itself is the position bar.
constexpr int kToolButtonFirst = 30;  // "btn_last"
constexpr int kToolButtonLast = 38;   // "btn_word"
constexpr int kToolButtonPosition = 30;
constexpr int kToolButtonMosaic = 37;
constexpr int kToolButtonText = 38;
// Dot-size buttons carry the pen size plus 20.
constexpr int kDotSmall = 21, kDotMiddle = 23, kDotBig = 25;

// The palette: index = colour button id (1-18), values 0x00BBGGRR; index 0 has no button.
constexpr int kPaletteSize = 19;
extern const COLORREF kPalette[kPaletteSize];
// The index whose colour equals the low 24 bits of `colour`, or -1.
int PaletteIndexOf(DWORD colour);
// The canvas's colour for a palette index: the table value with alpha 0xFF on top.
DWORD CanvasColourOf(int index);

// The rows of the font drop-down.
constexpr int kFontSizeCount = 5;
extern const int kFontSizes[kFontSizeCount];  // 12, 14, 16, 18, 20
extern const wchar_t* const kFontSizeTexts[kFontSizeCount];

// The attribute bar's groups.
enum AttrGroup {
    kGroupDots = 1,         // "other_attrbar"
    kGroupFont = 2,         // "word_attrbar"
    kGroupColour = 4,       // "selected_window"
    kGroupPalette = 8,      // "color_panel"
    kGroupMosaic = 16,      // "mosaic_attrbar"
    kGroupPosition = 32,    // "last_attrbar"
};
// The groups a tool button shows (0 for buttons that are no tool).
int AttrGroupsFor(int toolButton);

// The drop-down row for a text annotation's stored pixel size at a monitor scale, or -1 when
// the size is none of the offered ones.
int FontRowForTextSize(int size, float scale);
