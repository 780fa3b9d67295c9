// The annotation selector's geometry, without windows: the frame an annotation is edited by,
// how that frame follows a drag of its body or of a handle (Shift constraining), how a
// free-hand stroke is rescaled with it, the handle layouts, and the hit codes that tell body,
// corners and edges apart in the selector's hit map.
//
// Three edit families, reached from the per-kind table (KindTraits::edit):
//   two-point  (line, arrow, highlighter)  the frame is the two end points themselves; a dot
//              on each end
//   four-point (rectangle, ellipse)        the rectangle grown by the pen size w on every
//              side; four frame lines and eight dots (corners and edge midpoints)
//   multi-point (pen)                      the points' bounding box grown by w; as four-point
//   marker                                 the disc's centre and the tail's end; a dot on the
//              tail's end (none without a tail); a drag of the body moves the disc, the tail's
//              end staying where it points
#pragma once

#include "annotation_types.h"
#include "graphic_meta_data.h"

#include <windows.h>

#include <array>
#include <cstdint>

enum class DrawMode { kTwoPoint, kFourPoint, kMultiPoint, kMarker, kNone };

// ---- hit codes --------------------------------------------------------------------------------
// A code colour is opaque with red 200, green = the kind of part and blue = which part. The
// hit test packs a pixel as red | kind << 8 | which << 16 (0: no hit).
constexpr int kHitRed = 200;
constexpr int kPartNone = 0;
constexpr int kPartBody = 200;
constexpr int kPartHighlighterBody = 255;  // read exactly as kPartBody
constexpr int kPartCorner = 201;
constexpr int kPartEdge = 202;
// Which corner or edge; 200 when none.
constexpr int kNoHandle = 200;
constexpr int kCornerTopLeft = 201;  // also the first end point of a two-point annotation
constexpr int kCornerTopRight = 203;
constexpr int kCornerBottomRight = 205;  // also the second end point
constexpr int kCornerBottomLeft = 207;
constexpr int kEdgeTop = 201;
constexpr int kEdgeRight = 202;
constexpr int kEdgeBottom = 203;
constexpr int kEdgeLeft = 204;

constexpr Colour HitCodeColour(int part, int which)
{
    return MakeColour(kHitRed, static_cast<uint8_t>(part), static_cast<uint8_t>(which), 255);
}
constexpr Colour kBodyCode = HitCodeColour(kPartBody, kPartBody);  // 0xFFC8C8C8
// The highlighter's body: the one hit colour its renderer draws opaque.
constexpr Colour kHighlighterBodyCode = 0xF1C8FFC8u;
// The outline of a two-point end dot in the hit map: reads as body.
constexpr Colour kEndOutlineCode = 0xFF64C8C8u;

struct HitCode {
    int part = kPartNone;  // kPartBody (a highlighter's body included), kPartCorner, kPartEdge
    int which = 0;
    bool Hit() const { return part != kPartNone; }
};
// A hit-map pixel (its red, green and blue bytes) packed as the hit test reports it.
uint32_t PackHitPixel(uint8_t red, uint8_t green, uint8_t blue);
// A packed code read back; a highlighter's body reads as body.
HitCode DecodeHit(uint32_t packed);

// ---- the frame and a drag of it ---------------------------------------------------------------

// The state of one edit: the frame, the pen size, and the drag in progress.
struct EditState {
    DrawMode mode = DrawMode::kNone;
    POINT first{}, second{};  // the frame's corners (not normalised while a drag may cross them)
    int pen = 1;              // the annotation's pen size w
    // The drag: kPartNone, kPartBody, kPartCorner, kPartEdge, with the corner or edge dragged.
    int dragPart = kPartNone;
    int corner = kNoHandle;
    int edge = kNoHandle;
    POINT press{};  // where the drag began
    POINT delta{};  // pointer minus press point
    bool shift = false;
    POINT shiftPointer{};  // the pointer while Shift is held; (0,0): not known yet
};

struct Corners {
    POINT first, second;
};

// The corners during the drag, Shift included; in frame coordinates, or (frameCoordinates
// false) of the annotation itself (a four-point frame shrunk by w on every side).
Corners DragCorners(const EditState& s, bool frameCoordinates);
RECT Normalised(const Corners& c);

// Angle in degrees (0 to 180) between two vectors; 0 when either is zero.
double AngleBetween(POINT a, POINT b);
// A body drag with Shift held: only across or only up and down, by the pointer's direction
// from the press point (45.0001 to 135.0001 degrees from the reference: up and down).
POINT ShiftMoveDelta(POINT press, POINT shiftPointer, int referenceX, POINT delta);
// A two-point end dragged with Shift held, the other end fixed: snapped to one of eight
// directions from it.
POINT ShiftEndPoint(POINT fixed, POINT draggedBefore, POINT pointer);
// A corner of a four-point or multi-point shape dragged with Shift held, the opposite corner
// fixed (both as corners of the shape itself): on the diagonal through the fixed corner, in
// the pointer's quadrant.
POINT ShiftSquareCorner(POINT fixed, POINT draggedBefore, POINT pointer);

// A free-hand stroke's points carried from the stored frame to the dragged one: each point
// keeps its place relative to the frame's left edge and bottom edge, scaled by the change of
// the frame's (signed) width and height. A body drag moves every point.
PointList ResizedPoints(const PointList& points, const EditState& s);

// What finishing a drag writes into the annotation, and the frame it leaves: two-point ends;
// a four-point rectangle normalised; a free-hand stroke's points rescaled or moved.
struct AppliedEdit {
    POINT first{}, second{};  // two-point and four-point kinds
    PointList points;         // the pen
    Corners frame{};          // the frame afterwards (normalised for four- and multi-point)
};
AppliedEdit ApplyDrag(const EditState& s, const GraphicMetaData& a);

// ---- handles ----------------------------------------------------------------------------------

struct HandleDot {
    POINT centre;
    int part;   // kPartCorner or kPartEdge
    int which;  // the corner or edge
};
struct HandleLayout {
    std::array<HandleDot, 8> dots{};
    int dotCount = 0;
    std::array<Corners, 4> lines{};  // the frame lines (four-point and multi-point)
    int lineCount = 0;
};

// A small four-point frame's handles are pulled in towards the shape. The per-axis offsets
// persist between draws (reset on release); the result is the frame the handles go around.
struct HandleOffsets {
    float x = 0, y = 0;
};
Corners PullHandlesIn(Corners frame, int pen, HandleOffsets& offsets);

// Sizes of the handles at a scale step s: normal dots of radius trunc(6s) with a trunc(s)
// outline, frame lines trunc(s) wide; in the hit map dots of radius trunc(9s) with a trunc(8s)
// outline and frame lines trunc(8s) wide.
struct HandleStyle {
    int radius;
    float outline;
    float lineWidth;
};
HandleStyle HandleStyleFor(float scale, bool hitMode);
constexpr Colour kHandleOutline = 0xFF646464u;
constexpr Colour kHandleFill = 0xFFDCDCDCu;

// What each edit family does (the per-kind table points here).
struct EditFamily {
    DrawMode mode;
    // The frame an annotation is edited by.
    Corners (*frameOf)(const GraphicMetaData& a);
    // The handles around the frame's current corners.
    HandleLayout (*handles)(Corners frame);
    // Small frames pull their handles in (PullHandlesIn).
    bool pullsHandlesIn;
};
extern const EditFamily kTwoPointEdit;
extern const EditFamily kFourPointEdit;
extern const EditFamily kMultiPointEdit;
extern const EditFamily kMarkerEdit;
