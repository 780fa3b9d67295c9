/*
 * Works out the coordinates, widths and angles of the shapes from plain points and pen sizes,
 * without state or drawing. Arrow lengths and brush widths are picked in steps by pen size.
 * Fractions are cut off, not rounded, when a result becomes a whole pixel, so a small change in
 * the arithmetic can move a corner by one.
 */
#include "shape_geometry.h"

#include "annotation_types.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The program has always turned degrees into radians with this value of pi; the arrow's
// truncated coordinates depend on it.
constexpr double kPi = 3.1415926;

double Radians(double degrees) { return degrees * kPi / 180.0; }

}  // namespace

RECT NormalisedRect(POINT a, POINT b)
{
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

ArrowLengths ArrowLengthsFor(float size)
{
    return ByPenSize(size, ArrowLengths{20.0f, 18.0f}, ArrowLengths{28.0f, 26.0f}, ArrowLengths{40.0f, 37.0f});
}

// Each side point is the direction from head to tail, turned and cut to length. Tail (0, 0), head
// (100, 0) and size 1 put a barb at (82, -9): the slightly short pi makes the offset 9.9999998,
// which truncates to 9.
std::array<POINT, 6> ArrowPolygon(POINT tail, POINT head, float size)
{
    const ArrowLengths len = ArrowLengthsFor(size);
    const double vx = tail.x - head.x;
    const double vy = tail.y - head.y;
    // v from the head back to the tail, turned by a degrees (y grows downwards) and scaled to length.
    auto along = [&](double degrees, double length) {
        const double a = Radians(degrees);
        const double x = vx * std::cos(a) - vy * std::sin(a);
        const double y = vy * std::cos(a) + vx * std::sin(a);
        const double n = std::sqrt(x * x + y * y);
        // With tail and head equal there is no direction, and the side points fall on the head
        // instead of dividing by zero.
        const double ux = n > 0 ? x / n : 0.0;
        const double uy = n > 0 ? y / n : 0.0;
        return POINT{static_cast<LONG>(head.x + length * ux), static_cast<LONG>(head.y + length * uy)};
    };
    return {tail, along(15, len.inner), along(30, len.outer), head, along(-30, len.outer), along(-15, len.inner)};
}

int BroadBrushBase(int size) { return ByPenSize(size, 10, 20, 30); }

int HighlighterPenWidth(int size, float scale)
{
    int width = static_cast<int>(static_cast<float>(BroadBrushBase(size)) * scale);
    // Base 10 at scale 1.5 gives 15, made 16, so that PaintHighlight can halve it exactly.
    if (width % 2 != 0) ++width;
    return width;
}

CapAngles HighlighterCapAngles(POINT first, POINT second)
{
    const double dx = first.x - second.x;
    const double dy = first.y - second.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Rounding could push the quotient just past 1, where acos has no result; the clamp prevents
    // that.
    const double cosine = length > 0 ? std::clamp(dx / length, -1.0, 1.0) : 1.0;
    double theta = 180.0 - std::acos(cosine) * 180.0 / kPi;
    // acos covers only half a turn, so the sign of dy selects the other half. From (0, 0) to (100,
    // 0), theta is 360 and the first cap starts at -270, the same as 90: it sweeps over the left
    // side.
    if (dy <= 0) theta = 360.0 - theta;
    const float start = static_cast<float>(90.0 - theta);
    return {start, start + 180.0f};
}

int MosaicStrokeWidth(int size, float scale)
{
    return static_cast<int>(static_cast<float>(BroadBrushBase(size)) * scale);
}

POINT ConstrainToSquare(POINT press, POINT p)
{
    const LONG dx = p.x - press.x;
    const LONG dy = p.y - press.y;
    // Press (10, 10) and p (40, -10) give side 20 and the corner (30, -10); each axis keeps its
    // own direction.
    const LONG side = std::min(std::labs(dx), std::labs(dy));
    return POINT{press.x + (dx < 0 ? -side : side), press.y + (dy < 0 ? -side : side)};
}

POINT ConstrainTo45Degrees(POINT press, POINT p)
{
    const LONG dx = p.x - press.x;
    const LONG dy = p.y - press.y;
    const LONG ax = std::labs(dx);
    const LONG ay = std::labs(dy);
    // tan(22.5 degrees) ~ 0.4142: below it the stroke is horizontal (or vertical), above it diagonal.
    constexpr double kTan22_5 = 0.41421356;
    // An offset of (100, 30) is flattened to (100, 0), as 30 is below 41.4; (100, 60) passes both
    // tests and becomes (60, 60).
    if (ay <= ax * kTan22_5) return POINT{p.x, press.y};
    if (ax <= ay * kTan22_5) return POINT{press.x, p.y};
    const LONG d = std::min(ax, ay);
    return POINT{press.x + (dx < 0 ? -d : d), press.y + (dy < 0 ? -d : d)};
}
