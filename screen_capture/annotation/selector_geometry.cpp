/*
 * Computes where a selected annotation's frame and handles lie, what a hit-map pixel means, and
 * where a drag puts the annotation. An EditFamily ties a draw mode to the functions for its frame
 * and handles, and DecodeHit turns a packed pixel into a part code. DragCorners moves the stored
 * corners by the part, delta and Shift state in EditState, and ApplyDrag turns the result into
 * points and a new frame. EditState is left unchanged, so each call starts again from its stored
 * corners.
 */
#include "selector_geometry.h"

#include "marker_geometry.h"
#include "rect_helpers.h"
#include "shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Every angle threshold carries this tolerance, so that exact angles fall on a known side.
constexpr double kTolerance = 0.0001;

bool IsZero(POINT p) { return p.x == 0 && p.y == 0; }
POINT Plus(POINT a, POINT d) { return POINT{a.x + d.x, a.y + d.y}; }
POINT Minus(POINT a, POINT b) { return POINT{a.x - b.x, a.y - b.y}; }
int SignOr(int v, int fallback) { return v > 0 ? 1 : v < 0 ? -1 : fallback; }

// ---- the families' frames and handles -----------------------------------------------------

Corners TwoPointFrame(const GraphicMetaData& a) { return Corners{a.first, a.second}; }

// Widens the rectangle by a.size on every side: (10, 10) and (50, 40) with size 4 give a frame
// from (6, 6) to (54, 44). The drag code takes the margin off through EditState's pen, so the two
// must agree.
Corners FourPointFrame(const GraphicMetaData& a)
{
    const RECT r = NormalisedRect(a.first, a.second);
    return Corners{POINT{r.left - a.size, r.top - a.size}, POINT{r.right + a.size, r.bottom + a.size}};
}

Corners MultiPointFrame(const GraphicMetaData& a)
{
    const RECT r = PointsBounds(a.points);
    return Corners{POINT{r.left - a.size, r.top - a.size}, POINT{r.right + a.size, r.bottom + a.size}};
}

// The corner codes name ends here, not positions: top-left stands for first and bottom-right for
// second, wherever they lie. DragEnd reads them the same way.
HandleLayout EndDots(Corners f)
{
    HandleLayout h;
    h.dots[0] = HandleDot{f.first, kPartCorner, kCornerTopLeft};
    h.dots[1] = HandleDot{f.second, kPartCorner, kCornerBottomRight};
    h.dotCount = 2;
    return h;
}

// A marker's one dot, on its tail's end; a marker without a tail has only its body.
HandleLayout TailEndDot(Corners f)
{
    HandleLayout h;
    if (f.first.x == f.second.x && f.first.y == f.second.y) return h;
    h.dots[0] = HandleDot{f.second, kPartCorner, kCornerBottomRight};
    h.dotCount = 1;
    return h;
}

HandleLayout FrameDots(Corners f)
{
    const POINT tl = f.first, br = f.second;
    const POINT tr{br.x, tl.y}, bl{tl.x, br.y};
    const LONG mx = tl.x + (br.x - tl.x) / 2, my = tl.y + (br.y - tl.y) / 2;
    HandleLayout h;
    h.lines = {Corners{tl, tr}, Corners{tr, br}, Corners{br, bl}, Corners{bl, tl}};
    h.lineCount = 4;
    h.dots = {HandleDot{tl, kPartCorner, kCornerTopLeft},         HandleDot{tr, kPartCorner, kCornerTopRight},
              HandleDot{br, kPartCorner, kCornerBottomRight},     HandleDot{bl, kPartCorner, kCornerBottomLeft},
              HandleDot{POINT{mx, tl.y}, kPartEdge, kEdgeTop},    HandleDot{POINT{br.x, my}, kPartEdge, kEdgeRight},
              HandleDot{POINT{mx, br.y}, kPartEdge, kEdgeBottom}, HandleDot{POINT{tl.x, my}, kPartEdge, kEdgeLeft}};
    h.dotCount = 8;
    return h;
}

// Which frame coordinates a corner moves: left or right, top or bottom.
struct CornerSides {
    int which;
    bool left, top;
};
constexpr CornerSides kCornerSides[] = {
    {kCornerTopLeft, true, true},
    {kCornerTopRight, false, true},
    {kCornerBottomRight, false, false},
    {kCornerBottomLeft, true, false},
};

const CornerSides* SidesOf(int corner)
{
    for (const CornerSides& c : kCornerSides)
        if (c.which == corner) return &c;
    return nullptr;
}

// Frame corners (first = left/top, second = right/bottom as stored) after a corner drag.
Corners DragFrameCorner(const EditState& s)
{
    Corners c{s.first, s.second};
    const CornerSides* sides = SidesOf(s.corner);
    if (!sides) return c;
    LONG& x = sides->left ? c.first.x : c.second.x;
    LONG& y = sides->top ? c.first.y : c.second.y;
    if (s.shift && !IsZero(s.shiftPointer)) {
        // Square: the pointer is where the shape's own corner goes; the frame lies w further out.
        const int w = s.pen;
        // With pen 4 and a frame from (6, 6) to (54, 44), a bottom-right drag has its fixed shape
        // corner at (10, 10) and the dragged one at (50, 40). Pointer (70, 50) makes a square
        // ending at (70, 70), and the frame corner goes to (74, 74).
        const POINT dragged{sides->left ? x + w : x - w, sides->top ? y + w : y - w};
        const LONG fx = sides->left ? s.second.x - w : s.first.x + w;
        const LONG fy = sides->top ? s.second.y - w : s.first.y + w;
        const POINT placed = ShiftSquareCorner(POINT{fx, fy}, dragged, s.shiftPointer);
        x = sides->left ? placed.x - w : placed.x + w;
        y = sides->top ? placed.y - w : placed.y + w;
        return c;
    }
    x += s.delta.x;
    y += s.delta.y;
    return c;
}

Corners DragFrameEdge(const EditState& s)
{
    Corners c{s.first, s.second};
    if (s.edge == kEdgeTop)
        c.first.y += s.delta.y;
    else if (s.edge == kEdgeRight)
        c.second.x += s.delta.x;
    else if (s.edge == kEdgeBottom)
        c.second.y += s.delta.y;
    else if (s.edge == kEdgeLeft)
        c.first.x += s.delta.x;
    return c;
}

Corners DragEnd(const EditState& s)
{
    Corners c{s.first, s.second};
    const bool firstEnd = s.corner == kCornerTopLeft;
    if (!firstEnd && s.corner != kCornerBottomRight) return c;
    POINT& end = firstEnd ? c.first : c.second;
    const POINT fixed = firstEnd ? s.second : s.first;
    if (s.shift && !IsZero(s.shiftPointer))
        end = ShiftEndPoint(fixed, end, s.shiftPointer);
    else
        end = Plus(end, s.delta);
    return c;
}

}  // namespace

const EditFamily kTwoPointEdit = {DrawMode::kTwoPoint, TwoPointFrame, EndDots, false};
const EditFamily kFourPointEdit = {DrawMode::kFourPoint, FourPointFrame, FrameDots, true};
const EditFamily kMultiPointEdit = {DrawMode::kMultiPoint, MultiPointFrame, FrameDots, false};
const EditFamily kMarkerEdit = {DrawMode::kMarker, TwoPointFrame, TailEndDot, false};

uint32_t PackHitPixel(uint8_t red, uint8_t green, uint8_t blue)
{
    if (red != kHitRed) return 0;
    return static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16;
}

// Unpacks in PackHitPixel's order: red in the low byte marks a hit, green is the part, blue says
// which corner or edge. The highlighter's body becomes a plain body, so the drag code needs no
// case for it.
HitCode DecodeHit(uint32_t packed)
{
    if ((packed & 0xFF) != kHitRed) return HitCode{};
    const int part = static_cast<int>(packed >> 8 & 0xFF);
    const int which = static_cast<int>(packed >> 16 & 0xFF);
    if (part == kPartBody || part == kPartHighlighterBody) return HitCode{kPartBody, kPartBody};
    if (part == kPartCorner || part == kPartEdge) return HitCode{part, which};
    return HitCode{};
}

// Gives the unsigned angle, 0 to 180 degrees, so up and down look alike and callers take the
// vertical side from the coordinates. A zero vector gives 0.
double AngleBetween(POINT a, POINT b)
{
    const double la = std::hypot(static_cast<double>(a.x), static_cast<double>(a.y));
    const double lb = std::hypot(static_cast<double>(b.x), static_cast<double>(b.y));
    if (la == 0 || lb == 0) return 0;
    const double cosine = (static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y) / (la * lb);
    // Rounding can push the cosine just past 1 or -1, where acos would return NaN.
    return std::acos(std::max(-1.0, std::min(1.0, cosine))) * 180.0 / 3.14159265358979323846;
}

// Locks a move to one axis by the direction from press to pointer, measured from a horizontal
// reference with the sign of referenceX. Press (100, 100), pointer (110, 130) and a positive
// reference give about 72 degrees, so a delta of (12, 33) becomes (0, 33).
POINT ShiftMoveDelta(POINT press, POINT shiftPointer, int referenceX, POINT delta)
{
    if (IsZero(shiftPointer)) return POINT{0, 0};
    const POINT reference{referenceX != 0 ? referenceX : 1, 0};
    const double angle = AngleBetween(reference, Minus(shiftPointer, press));
    if (angle >= 45.0 + kTolerance && angle <= 135.0 + kTolerance) return POINT{0, delta.y};
    return POINT{delta.x, 0};
}

// Snaps the end to a horizontal, vertical or diagonal line through the fixed end. With fixed (0,
// 0) and the old end at (100, 0), pointer (100, 30) at about 17 degrees gives (100, 0), (80, 60)
// at 37 gives (80, 80), and (10, 60) at 81 gives (0, 60).
POINT ShiftEndPoint(POINT fixed, POINT draggedBefore, POINT pointer)
{
    const POINT v = Minus(pointer, fixed);
    if (IsZero(v)) return draggedBefore;
    const LONG rx = draggedBefore.x - fixed.x;
    const double angle = AngleBetween(POINT{rx != 0 ? rx : 1, 0}, v);
    if (angle <= 22.5 + kTolerance || angle > 157.5 + kTolerance) return POINT{pointer.x, fixed.y};
    if (angle > 67.5 + kTolerance && angle <= 112.5 + kTolerance) return POINT{fixed.x, pointer.y};
    const LONG reach = std::labs(pointer.x - fixed.x);
    return POINT{pointer.x, pointer.y < fixed.y ? fixed.y - reach : fixed.y + reach};
}

POINT ShiftSquareCorner(POINT fixed, POINT draggedBefore, POINT pointer)
{
    const POINT v = Minus(pointer, fixed);
    const LONG rx = draggedBefore.x - fixed.x;
    const double angle = AngleBetween(POINT{rx != 0 ? rx : 1, 0}, v);
    // On an axis the pointer does not choose, the side the corner was on.
    const int sx = SignOr(v.x, SignOr(draggedBefore.x - fixed.x, 1));
    const int sy = SignOr(v.y, SignOr(draggedBefore.y - fixed.y, 1));
    // Near the horizontal the width sets the side, otherwise the height does, so the longer
    // distance wins. At exactly 45 or 135 degrees the two are equal and either branch gives the
    // same square.
    if (angle < 45.0 + kTolerance || angle >= 135.0 + kTolerance) {
        const LONG side = std::labs(v.x);
        return POINT{pointer.x, fixed.y + sy * side};
    }
    const LONG side = std::labs(v.y);
    return POINT{fixed.x + sx * side, pointer.y};
}

Corners DragCorners(const EditState& s, bool frameCoordinates)
{
    Corners c{s.first, s.second};
    const bool ends = s.mode == DrawMode::kTwoPoint || s.mode == DrawMode::kMarker;
    if (s.dragPart == kPartBody) {
        POINT d = s.delta;
        if (s.shift) d = ShiftMoveDelta(s.press, s.shiftPointer, s.second.x - s.press.x, s.delta);
        c = Corners{Plus(s.first, d), Plus(s.second, d)};
        if (s.mode == DrawMode::kMarker) {
            // Drops the plain shift made above, so that MoveMarker gets the stored ends and the
            // delta is not added twice.
            c = Corners{s.first, s.second};
            MoveMarker(c.first, c.second, d.x, d.y);
        }
    } else if (s.dragPart == kPartCorner) {
        c = ends ? DragEnd(s) : DragFrameCorner(s);
    } else if (s.dragPart == kPartEdge && !ends) {
        c = DragFrameEdge(s);
    }
    if (!frameCoordinates && s.mode == DrawMode::kFourPoint) {
        c.first = POINT{c.first.x + s.pen, c.first.y + s.pen};
        c.second = POINT{c.second.x - s.pen, c.second.y - s.pen};
    }
    return c;
}

RECT Normalised(const Corners& c) { return NormalisedRect(c.first, c.second); }

// The points must be those that the frame in s.first and s.second was made for, not ones already
// resized by the same drag, or the scaling would be applied twice.
PointList ResizedPoints(const PointList& points, const EditState& s)
{
    const Corners now = DragCorners(s, true);
    PointList out;
    out.reserve(points.size());
    if (s.dragPart == kPartBody) {
        const POINT d = Minus(now.first, s.first);
        for (const POINT& p : points) out.push_back(Plus(p, d));
        return out;
    }
    if (s.dragPart != kPartCorner && s.dragPart != kPartEdge) return points;
    // Anchored at the stored frame's left and bottom edges; a frame dragged across its
    // opposite side has a negative width or height, and mirrors the points.
    const LONG x0 = s.first.x, y1 = s.second.y;
    const LONG baseW = s.second.x - s.first.x, baseH = s.second.y - s.first.y;
    // A frame without width or height gets factor 0 instead of a division by zero, and its points
    // all land on the anchor edge.
    const float sx = baseW ? static_cast<float>(now.second.x - now.first.x) / static_cast<float>(baseW) : 0.0f;
    const float sy = baseH ? static_cast<float>(now.second.y - now.first.y) / static_cast<float>(baseH) : 0.0f;
    // With the left edge at 0 and the right one dragged from 100 to 150, sx is 1.5 and x 40 goes
    // to 60. With the bottom at 100 and the top dragged from 0 to 50, sy is 0.5 and y 20 goes to
    // 60.
    for (const POINT& p : points)
        out.push_back(POINT{now.first.x + static_cast<LONG>(sx * static_cast<float>(p.x - x0)),
                            now.second.y + static_cast<LONG>(sy * static_cast<float>(p.y - y1))});
    return out;
}

AppliedEdit ApplyDrag(const EditState& s, const GraphicMetaData& a)
{
    AppliedEdit e;
    const Corners c = DragCorners(s, true);
    if (s.mode == DrawMode::kTwoPoint || s.mode == DrawMode::kMarker) {
        e.first = c.first;
        e.second = c.second;
        e.frame = c;
    } else if (s.mode == DrawMode::kFourPoint) {
        const int w = s.pen;
        // Putting the corners in order after taking off the margin handles a crossed drag. With
        // pen 4, a frame from x 6 to 54 gives a shape from 10 to 50; its right side dragged to 0
        // gives a shape from -4 to 10 and a frame from -8 to 14.
        const RECT r = NormalisedRect(POINT{c.second.x - w, c.second.y - w}, POINT{c.first.x + w, c.first.y + w});
        e.first = POINT{r.left, r.top};
        e.second = POINT{r.right, r.bottom};
        e.frame = Corners{POINT{r.left - w, r.top - w}, POINT{r.right + w, r.bottom + w}};
    } else if (s.mode == DrawMode::kMultiPoint) {
        e.points = ResizedPoints(a.points, s);
        const RECT r = Normalised(c);
        e.frame = Corners{POINT{r.left, r.top}, POINT{r.right, r.bottom}};
    }
    return e;
}

// Draws the handles inwards as a span shrinks to 3 * pen and below, and further once it turns
// negative. With pen 4, spans of 12, 6, 0, -6 and -12 give offsets 0, -2, -4, -6 and -8. The
// offsets are input as well as output: on a longer span a nonzero one snaps to 0 or -2 * pen, so
// the caller must keep them between calls. The ramps divide by 3 * pen, so pen must be above zero.
Corners PullHandlesIn(Corners frame, int pen, HandleOffsets& offsets)
{
    const float w = static_cast<float>(pen);
    const LONG spanX = frame.second.x - frame.first.x, spanY = frame.second.y - frame.first.y;
    const bool inverted = frame.first.x >= frame.second.x || frame.first.y >= frame.second.y;
    const bool bothLarge = std::labs(spanX) > 3 * pen && std::labs(spanY) > 3 * pen;
    auto axis = [&](LONG span, float& o) {
        const float a = static_cast<float>(std::labs(span));
        if (inverted && bothLarge && span < 0)
            o = -2 * w;
        else if (span > 0 && span <= 3 * pen)
            o = -w * (1 - a / (3 * w));
        else if (span <= 0 && span >= -3 * pen)
            o = -w * a / (3 * w) - w;
        else if (o != 0)
            o = span > 0 ? 0 : -2 * w;
    };
    axis(spanX, offsets.x);
    axis(spanY, offsets.y);
    Corners c = frame;
    c.first.x -= static_cast<LONG>(offsets.x);
    c.second.x += static_cast<LONG>(offsets.x);
    c.first.y -= static_cast<LONG>(offsets.y);
    c.second.y += static_cast<LONG>(offsets.y);
    return c;
}

// Sizes are cut to whole pixels after scaling: scale 1.5 gives 9, 1 and 1 for drawing, and 13, 12
// and 12 in hit mode, which makes the handles easier to catch.
HandleStyle HandleStyleFor(float scale, bool hitMode)
{
    if (hitMode)
        return HandleStyle{static_cast<int>(9 * scale), static_cast<float>(static_cast<int>(8 * scale)),
                           static_cast<float>(static_cast<int>(8 * scale))};
    return HandleStyle{static_cast<int>(6 * scale), static_cast<float>(static_cast<int>(scale)),
                       static_cast<float>(static_cast<int>(scale))};
}
