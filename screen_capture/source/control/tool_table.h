// The capture's tools as the bars and the canvas use them, one row each, in the order of their
// buttons on the operate bar: the button (its name, skin and tooltip; its id is the kind plus
// kToolButtonFirst), the attribute groups the attribute bar shows for it, and how the canvas
// treats a press with it. What a tool draws is its annotation kind's row (annotation_kinds).
// A new drawing tool is a kind, a row there, a row here and its skins.
#pragma once

#include "annotation_types.h"

#include <cstddef>

// The attribute bar's groups.
enum AttrGroup {
    kGroupDots = 1,       // "other_attrbar"
    kGroupFont = 2,       // "word_attrbar"
    kGroupColour = 4,     // "selected_window"
    kGroupPalette = 8,    // "color_panel"
    kGroupMosaic = 16,    // "mosaic_attrbar"
    kGroupPosition = 32,  // "last_attrbar"
    kGroupNumber = 64,    // "number_attrbar": the step marker's next number with - and +
};
constexpr int kAttrGroupCount = 7;

// Tool buttons carry the tool's kind plus kToolButtonFirst; that one itself is the position
// bar (kind kKindNone).
constexpr int kToolButtonFirst = 30;

struct ToolRow {
    int kind;               // the annotation kind it draws; kKindNone for the position bar
    const wchar_t* button;  // the widget's name
    const wchar_t* skin;    // its base skin (the self-adaption widgets add 100, 150 or 200)
    const wchar_t* tooltip;
    int groups;  // AttrGroup bits
    // The canvas's drag mode (selection_geometry.h) for a press in the region with the tool,
    // which also picks the cursor; kDragNone: the canvas's own cursor.
    int dragMode;
    bool textBox;     // a press makes a text box, not a stroke; the box being typed takes the bars' colour
    bool clickDraws;  // a click alone (no drag) makes an annotation
    // The kind paints the frozen picture pixelated at the tool's level: the canvas makes that
    // picture ready as the tool is chosen.
    bool pixelated;

    int ButtonId() const { return kToolButtonFirst + kind; }
};

// The rows in bar order.
const ToolRow* ToolRows();
size_t ToolRowCount();
// The row of a kind or of a button id; null for none.
const ToolRow* ToolOfKind(int kind);
const ToolRow* ToolOfButton(int buttonId);

// The canvas's tool (an annotation kind) for a tool button; ToolState::kToolNone (-1) for no
// tool (-1, or an id that is no tool's).
int KindOfButton(int buttonId);
