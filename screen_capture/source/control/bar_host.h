// What the tool bars ask of the drawing they belong to: the tool state they write and show,
// the text box being typed in (it takes a colour or font size chosen), and the region the
// bars are placed around. The capture canvas answers, and so does the pinned window while it
// is edited.
#pragma once

#include "tool_state.h"

#include <windows.h>

#include <vector>

class CEdit;

class BarHost {
public:
    virtual ~BarHost() = default;
    virtual ToolState& Tools() = 0;
    // Chooses the tool (an annotation kind; kKindNone or ToolState::kToolNone draw nothing).
    virtual void SetTool(int kind) = 0;
    virtual CEdit* FocusedEditor() const = 0;
    // The step markers drawn so far, as their numbering sees them (the next number follows).
    virtual std::vector<MarkerSlot> PlacedMarkers() const = 0;
    // The region, in the bars' window's client pixels, and the monitor it lies on (desktop
    // pixels).
    virtual const RECT& Selection() const = 0;
    virtual const RECT& ScreenRect() const = 0;
    // Whether the bars offer the tool of this kind (kKindNone: the position bar, whose typed
    // region becomes the region).
    virtual bool OffersTool(int kind) const { return true; }
    virtual void ApplyTypedSelection(const RECT& selection) {}
    // Where the bars go: around the region in their window (the capture), or, for a host that
    // places the bars' window itself, stacked from its top-left corner, the host hearing of
    // their size when it changes.
    virtual bool BarsFollowRegion() const { return true; }
    virtual void BarsResized(SIZE bars) {}
};
