#include "graphic_pred.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.1415926f;

// The angle at vertex between the rays to a and to b, in degrees; 0 when a ray has no length.
float AngleAt(float vx, float vy, float ax, float ay, float bx, float by)
{
    const float ux = ax - vx, uy = ay - vy, wx = bx - vx, wy = by - vy;
    const float nu = std::sqrt(ux * ux + uy * uy), nw = std::sqrt(wx * wx + wy * wy);
    if (nu == 0 || nw == 0) return 0;
    const float cosine = std::clamp((ux * wx + uy * wy) / (nu * nw), -1.0f, 1.0f);
    return std::acos(cosine) * 180.0f / kPi;
}

}  // namespace

float HighlightPred::Tolerance(int size) { return ByPenSize(size, 5.0f, 10.0f, 20.0f); }

bool HighlightPred::operator()(const GraphicMetaData& annotation) const
{
    const float ax = static_cast<float>(annotation.first.x - origin_.x);
    const float ay = static_cast<float>(annotation.first.y - origin_.y);
    const float bx = static_cast<float>(annotation.second.x - origin_.x);
    const float by = static_cast<float>(annotation.second.y - origin_.y);
    const float px = static_cast<float>(point_.x);
    const float py = static_cast<float>(point_.y);
    if (ax == bx && ay == by) return false;

    // Distance from the centre line.
    float d;
    if (ax == bx) {
        d = std::fabs(px - ax);
    } else {
        const float m = (ay - by) / (ax - bx);
        d = std::fabs(by - m * bx + m * px - py) / std::sqrt(m * m + 1);
    }
    const float t = Tolerance(annotation.size);
    if (d > t) return false;

    // On an end point the angles are undefined: a hit.
    if ((px == ax && py == ay) || (px == bx && py == by)) return true;
    const float alpha = AngleAt(ax, ay, bx, by, px, py);
    const float beta = AngleAt(bx, by, ax, ay, px, py);
    const float toA = std::hypot(px - ax, py - ay);
    const float toB = std::hypot(px - bx, py - by);
    if (alpha < 90 && beta < 90) return true;                    // beside the segment
    if (alpha >= 90) return toA < t || (beta >= 90 && toB < t);  // beyond A
    return toB < t;                                              // beyond B
}
