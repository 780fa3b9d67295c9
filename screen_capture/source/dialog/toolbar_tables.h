// The fixed tables of the capture's tool bars and the small rules that read them: the
// palette, the font sizes, which attribute groups each tool shows, and the font row that an
// annotation's text size maps to. Plain C++. The tools themselves are tool_table's.
#pragma once

#include "tool_state.h"
#include "tool_table.h"

#include <windows.h>

// The tool buttons the dialog's own steps name: the position bar and the text tool.
constexpr int kToolButtonPosition = kToolButtonFirst + kKindNone;
constexpr int kToolButtonText = kToolButtonFirst + kKindText;

// Dot-size buttons carry the pen size plus kDotFirst.
constexpr int kDotFirst = 20;
constexpr int kDotSmall = kDotFirst + kPenSmall, kDotMiddle = kDotFirst + kPenMiddle, kDotBig = kDotFirst + kPenBig;
constexpr int DotOfPenSize(int size) { return size + kDotFirst; }
constexpr int PenSizeOfDot(int dot) { return dot - kDotFirst; }

// What the bars choose when the dialog opens, and when it goes back to region selection
// (the canvas's own start is ToolState's).
constexpr int kStartDot = kDotMiddle;
constexpr int kStartColourIndex = 1;
constexpr int kStartFontRow = 2;
constexpr int kResetColourIndex = 4;
constexpr int kResetFontRow = 4;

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

// The groups a tool button shows (0 for buttons that are no tool).
int AttrGroupsFor(int toolButton);

// The drop-down row for a text annotation's stored pixel size at a monitor scale, or -1 when
// the size is none of the offered ones.
int FontRowForTextSize(int size, float scale);
