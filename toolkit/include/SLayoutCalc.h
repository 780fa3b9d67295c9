// Layout arithmetic: where children go inside a parent's client rectangle. Plain C++; the
// widget tree fills LayoutItem records and copies the results back.
#pragma once
#include "SAttrParse.h"

namespace SOUI {

enum Gravity { GRAVITY_START, GRAVITY_CENTER, GRAVITY_END };
Gravity ParseGravity(const SStringW& s);

enum LayoutKind { LAYOUT_ABSOLUTE, LAYOUT_HBOX, LAYOUT_VBOX, LAYOUT_GRID };
LayoutKind ParseLayoutKind(const SStringW& s);

struct LayoutItem {
    SPosDesc pos;                       // count 0: no "pos"
    int widthSpec = SIZE_WRAP_CONTENT;  // fixed >= 0, SIZE_WRAP_CONTENT, SIZE_MATCH_PARENT
    int heightSpec = SIZE_WRAP_CONTENT;
    CSize desired;           // content size, used for SIZE_WRAP_CONTENT
    bool takesSpace = true;  // false: hidden and not displayed; skipped by boxes and grids
    bool floating = false;   // moved by hand: keeps `result`
    CRect result;
};

struct LayoutParams {
    LayoutKind kind = LAYOUT_ABSOLUTE;
    Gravity gravity = GRAVITY_START;   // cross-axis alignment in boxes, in-cell alignment in grids
    int interval = 0;                  // gap between children in boxes
    int columns = 1, rows = 1;         // grid cells
    int xInterval = 0, yInterval = 0;  // grid gaps
};

// Places every item inside `parent` (the parent's client rectangle).
void ArrangeChildren(const LayoutParams& params, const CRect& parent, std::vector<LayoutItem>& items);
// Size the children need (without the parent's own insets), for wrap-content parents.
CSize MeasureChildren(const LayoutParams& params, std::vector<LayoutItem>& items);

// Resolves one item's rectangle under the absolute layout. `prev` is the previous
// sibling's rectangle (the parent's top-left point as an empty rectangle when there is none).
CRect ResolvePos(const LayoutItem& item, const CRect& parent, const CRect& prev);

}  // namespace SOUI
