// The capture's drawing tools: which one is chosen and what it draws with. The canvas keeps
// one and draws with it; the capture dialog's bars write it and read it back. What a capture
// starts drawing with is written here, once.
#pragma once

#include "annotation_types.h"
#include "marker_sequence.h"

struct ToolState {
    // No tool chosen: a press in the region draws nothing (nor does the position bar's tool,
    // kKindNone).
    static constexpr int kToolNone = -1;
    static constexpr int kStartPenSize = kPenSmall;
    static constexpr Colour kStartColour = 0xFF000000;  // opaque black
    // New text boxes' font size, at scale 1; it follows the monitor's scale step.
    static constexpr int kStartFontSize = 18;
    static constexpr int kStartMosaicLevel = 10;
    // The largest block the mosaic slider gives.
    static constexpr int kMaxMosaicLevel = 50;

    // An annotation kind (kKindRectangle ... kKindMarker), kKindNone or kToolNone.
    int tool = kKindNone;
    // A tool is chosen, or the selector's pick made one the bars' tool: the pointer draws
    // rather than moves the region.
    bool active = false;
    int penSize = kStartPenSize;
    Colour colour = kStartColour;
    int fontSize = kStartFontSize;
    int mosaicLevel = kStartMosaicLevel;
    // The step marker's next number, as the attribute bar's - and + choose it.
    NextMarkerNumber nextMarker;

    // No tool, the first attributes.
    void StartOver(float scaleStep)
    {
        *this = ToolState{};
        fontSize = static_cast<int>(kStartFontSize * scaleStep);
    }
};
