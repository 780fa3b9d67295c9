#include "marker_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// The tail's base is this part of the diameter wide: thin beside the disc, and still a
// visible wedge on the smallest one.
constexpr float kTailBase = 0.25f;
// The number's em against the diameter, and the width a long number is shrunk to.
constexpr float kFaceOfDiameter = 0.55f;
constexpr float kTextWidthOfDiameter = 0.78f;
constexpr float kTailHitSlack = kMarkerTailHitWidth / 2;
// Corners of the circle in the outline.
constexpr int kCircleSteps = 96;
constexpr double kTwoPi = 6.283185307179586;

float Distance(MarkerPoint a, MarkerPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Distance from p to the segment a-b.
float DistanceToSegment(MarkerPoint p, MarkerPoint a, MarkerPoint b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return Distance(p, MarkerPoint{a.x + t * dx, a.y + t * dy});
}

MarkerPoint OnCircle(MarkerPoint centre, float radius, double angle)
{
    return MarkerPoint{centre.x + radius * static_cast<float>(std::cos(angle)),
                       centre.y + radius * static_cast<float>(std::sin(angle))};
}

// Which side of the line a-b the point is on (the sign of the cross product).
float Side(MarkerPoint p, MarkerPoint a, MarkerPoint b)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

bool InTriangle(MarkerPoint p, const std::array<MarkerPoint, 3>& t)
{
    const float s0 = Side(p, t[0], t[1]), s1 = Side(p, t[1], t[2]), s2 = Side(p, t[2], t[0]);
    return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

// Relative luminance of an sRGB byte's channel with the plain 2.4 power, as the perceptual
// contrast below expects.
double Linear(uint8_t c) { return std::pow(c / 255.0, 2.4); }

double Luminance(Colour c)
{
    return 0.2126729 * Linear(RedOf(c)) + 0.7151522 * Linear(GreenOf(c)) + 0.0721750 * Linear(BlueOf(c));
}

// The lightness contrast of text on a background (APCA, 0.0.98G): larger reads better. The
// ratio of WCAG 2 would put black on the palette's saturated red, where white reads better.
double TextContrast(double text, double background)
{
    auto clampBlack = [](double y) { return y < 0.022 ? y + std::pow(0.022 - y, 1.414) : y; };
    text = clampBlack(text);
    background = clampBlack(background);
    if (background > text) {
        const double c = (std::pow(background, 0.56) - std::pow(text, 0.57)) * 1.14;
        return c < 0.1 ? 0 : c - 0.027;
    }
    const double c = (std::pow(background, 0.65) - std::pow(text, 0.62)) * 1.14;
    return c > -0.1 ? 0 : 0.027 - c;
}

}  // namespace

int MarkerDiameter(int penSize, float scale)
{
    return static_cast<int>(static_cast<float>(ByPenSize(penSize, 22, 30, 40)) * scale);
}

MarkerShape MarkerShapeFor(POINT centre, POINT tailEnd, int penSize, float scale)
{
    MarkerShape s{};
    s.centre = MarkerPoint{static_cast<float>(centre.x), static_cast<float>(centre.y)};
    s.radius = static_cast<float>(MarkerDiameter(penSize, scale)) / 2;
    const MarkerPoint end{static_cast<float>(tailEnd.x), static_cast<float>(tailEnd.y)};
    const float length = Distance(s.centre, end);
    s.hasTail = length > s.radius;
    if (!s.hasTail) {
        s.tail = {s.centre, s.centre, s.centre};
        return s;
    }
    // The base ends on the circle at the angles whose chord is the base's width: half the base
    // is a quarter of the radius.
    const double towards = std::atan2(end.y - s.centre.y, end.x - s.centre.x);
    const double spread = std::asin(kTailBase);
    s.tail = {OnCircle(s.centre, s.radius, towards + spread), end, OnCircle(s.centre, s.radius, towards - spread)};
    return s;
}

std::vector<MarkerPoint> CirclePolygon(MarkerPoint centre, float radius)
{
    std::vector<MarkerPoint> circle;
    circle.reserve(kCircleSteps);
    for (int i = 0; i < kCircleSteps; ++i) circle.push_back(OnCircle(centre, radius, kTwoPi * i / kCircleSteps));
    return circle;
}

std::vector<MarkerPoint> GrownTail(const MarkerShape& shape, float by)
{
    std::vector<MarkerPoint> out;
    if (!shape.hasTail) return out;
    const auto& v = shape.tail;
    const MarkerPoint middle{(v[0].x + v[1].x + v[2].x) / 3, (v[0].y + v[1].y + v[2].y) / 3};
    // The outward normal of the edge from a to b, as an angle.
    auto outward = [&](MarkerPoint a, MarkerPoint b) {
        double nx = b.y - a.y, ny = a.x - b.x;
        if (nx * ((a.x + b.x) / 2 - middle.x) + ny * ((a.y + b.y) / 2 - middle.y) < 0) nx = -nx, ny = -ny;
        return std::atan2(ny, nx);
    };
    // Around each corner, an arc from the normal of the edge before it to the normal of the one
    // after it; the straight edges between the arcs are the edges moved out.
    for (size_t i = 0; i < 3; ++i) {
        const MarkerPoint& before = v[(i + 2) % 3];
        const MarkerPoint& corner = v[i];
        const MarkerPoint& after = v[(i + 1) % 3];
        const double from = outward(before, corner);
        double turn = outward(corner, after) - from;
        while (turn > kTwoPi / 2) turn -= kTwoPi;
        while (turn <= -kTwoPi / 2) turn += kTwoPi;
        const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(turn) / (kTwoPi / 16))));
        for (int k = 0; k <= steps; ++k) out.push_back(OnCircle(corner, by, from + turn * k / steps));
    }
    return out;
}

void MoveMarker(POINT& centre, POINT& tailEnd, int dx, int dy)
{
    if (tailEnd.x == centre.x && tailEnd.y == centre.y) tailEnd = POINT{tailEnd.x + dx, tailEnd.y + dy};
    centre = POINT{centre.x + dx, centre.y + dy};
}

bool MarkerHits(const MarkerShape& shape, POINT p)
{
    const MarkerPoint q{static_cast<float>(p.x), static_cast<float>(p.y)};
    if (Distance(q, shape.centre) <= shape.radius) return true;
    if (!shape.hasTail) return false;
    if (InTriangle(q, shape.tail)) return true;
    return DistanceToSegment(q, shape.tail[0], shape.tail[1]) <= kTailHitSlack ||
           DistanceToSegment(q, shape.tail[1], shape.tail[2]) <= kTailHitSlack;
}

int MarkerReach(int penSize, float scale)
{
    return (MarkerDiameter(penSize, scale) + 1) / 2 + static_cast<int>(kTailHitSlack) + 2;
}

float MarkerFaceSize(int diameter) { return static_cast<float>(diameter) * kFaceOfDiameter; }

float MarkerTextWidthLimit(int diameter) { return static_cast<float>(diameter) * kTextWidthOfDiameter; }

bool MarkerNumberInBlack(Colour disc)
{
    const double background = Luminance(disc);
    return TextContrast(0.0, background) > TextContrast(1.0, background);
}

Colour MarkerNumberColour(Colour disc) { return MarkerNumberInBlack(disc) ? 0xFF000000u : 0xFFFFFFFFu; }
