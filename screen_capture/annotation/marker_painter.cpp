#include "marker_painter.h"

#include "marker_geometry.h"

#include <gdiplus.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace Gdiplus;

namespace {

// Sprites kept at most; beyond it they are drawn anew as needed (a few hundred markers of
// each size fit).
constexpr size_t kSpriteBytes = 8u << 20;
// Empty pixels around a sprite's disc, for the smoothing of its edge.
constexpr int kSpriteMargin = 2;

Color Opaque(Colour c) { return Color(static_cast<ARGB>(ToGdiplusArgb(WithAlpha(c, 255)))); }

std::vector<PointF> ToPointsF(const std::vector<MarkerPoint>& points)
{
    std::vector<PointF> out;
    out.reserve(points.size());
    for (const MarkerPoint& p : points) out.emplace_back(p.x, p.y);
    return out;
}

void FillPoints(Graphics& g, const Brush& brush, const std::vector<MarkerPoint>& points)
{
    const std::vector<PointF> p = ToPointsF(points);
    g.FillPolygon(&brush, p.data(), static_cast<INT>(p.size()), FillModeWinding);
}

// The bold face the numbers are drawn in: the first of these the system has (Windows has
// Arial; Wine finds its own or the system's sans serif faces). Looked up once: the answer does
// not change while the program runs.
const wchar_t* NumberFaceName()
{
    static const wchar_t* const name = [] {
        static const wchar_t* const candidates[] = {L"Arial", L"Tahoma", L"Liberation Sans", L"DejaVu Sans",
                                                    L"Microsoft Sans Serif"};
        for (const wchar_t* candidate : candidates) {
            FontFamily family(candidate);
            if (family.GetLastStatus() == Ok && family.IsStyleAvailable(FontStyleBold)) return candidate;
        }
        return static_cast<const wchar_t*>(nullptr);
    }();
    return name;
}

std::unique_ptr<FontFamily> NumberFace()
{
    if (const wchar_t* face = NumberFaceName()) return std::make_unique<FontFamily>(face);
    return std::unique_ptr<FontFamily>(FontFamily::GenericSansSerif()->Clone());
}

// A text drawn aside, smoothed, in premultiplied pixels, and the box of the pixels it covers
// at least half (its ink; empty when it covers none).
struct DrawnText {
    INT width = 0, height = 0;
    std::vector<uint32_t> pixels;
    RECT ink{0, 0, -1, -1};
    float InkWidth() const { return static_cast<float>(ink.right - ink.left + 1); }
};

DrawnText DrawAside(const std::wstring& text, const FontFamily& family, float em, Colour colour)
{
    DrawnText t;
    t.width = static_cast<INT>(em * static_cast<float>(text.size() + 1)) + 8;
    t.height = static_cast<INT>(em * 2) + 8;
    t.pixels.assign(static_cast<size_t>(t.width) * t.height, 0);
    {
        Bitmap aside(t.width, t.height, t.width * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(t.pixels.data()));
        Graphics g(&aside);
        g.SetTextRenderingHint(TextRenderingHintAntiAlias);
        Font font(&family, em, FontStyleBold, UnitPixel);
        SolidBrush brush(Opaque(colour));
        g.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, PointF(4, 4),
                     StringFormat::GenericTypographic(), &brush);
    }
    for (INT y = 0; y < t.height; ++y) {
        for (INT x = 0; x < t.width; ++x) {
            if ((t.pixels[static_cast<size_t>(y) * t.width + x] >> 24) < 0x80) continue;
            if (t.ink.right < t.ink.left) t.ink = RECT{x, y, x, y};
            t.ink = RECT{std::min<LONG>(t.ink.left, x), std::min<LONG>(t.ink.top, y), std::max<LONG>(t.ink.right, x),
                         std::max<LONG>(t.ink.bottom, y)};
        }
    }
    return t;
}

// The number in the bold face, in a smaller face while it is too wide, laid over the sprite's
// disc with the middle of its ink on the disc's centre (digits stand on the baseline: a
// centred line box would put them high).
void LayNumber(MarkerSprites::Sprite& sprite, int number, int diameter, Colour colour)
{
    const std::unique_ptr<FontFamily> family = NumberFace();
    const std::wstring text = std::to_wstring(number);
    float em = MarkerFaceSize(diameter);
    DrawnText drawn = DrawAside(text, *family, em, colour);
    const float limit = MarkerTextWidthLimit(diameter);
    // Hinted glyphs do not shrink exactly in proportion: a second step or two makes it fit.
    for (int tries = 0; drawn.ink.right >= drawn.ink.left && drawn.InkWidth() > limit && tries < 4; ++tries) {
        em *= limit / drawn.InkWidth() * (tries ? 0.97f : 1.0f);
        drawn = DrawAside(text, *family, em, colour);
    }
    if (drawn.ink.right < drawn.ink.left) return;
    const int dx = sprite.centre - static_cast<int>(std::lround((drawn.ink.left + drawn.ink.right) / 2.0));
    const int dy = sprite.centre - static_cast<int>(std::lround((drawn.ink.top + drawn.ink.bottom) / 2.0));
    for (INT y = 0; y < drawn.height; ++y) {
        const int ty = y + dy;
        if (ty < 0 || ty >= sprite.size) continue;
        for (INT x = 0; x < drawn.width; ++x) {
            const int tx = x + dx;
            if (tx < 0 || tx >= sprite.size) continue;
            const uint32_t src = drawn.pixels[static_cast<size_t>(y) * drawn.width + x];
            const uint32_t a = src >> 24;
            if (a == 0) continue;
            uint32_t& dst = sprite.pixels[static_cast<size_t>(ty) * sprite.size + tx];
            // Premultiplied "over": each channel is the source's plus what shows through of the rest.
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t s = src >> shift & 0xFF, d = dst >> shift & 0xFF;
                out |= std::min<uint32_t>(255, s + (d * (255 - a) + 127) / 255) << shift;
            }
            dst = out;
        }
    }
}

}  // namespace

const MarkerSprites::Sprite& MarkerSprites::Disc(Colour colour, int diameter, int number)
{
    colour = WithAlpha(colour, 255);
    const auto key = std::make_tuple(colour, diameter, number);
    auto found = sprites_.find(key);
    if (found != sprites_.end()) return found->second;
    if (bytes_ > kSpriteBytes) {
        sprites_.clear();
        bytes_ = 0;
    }
    Sprite sprite;
    sprite.size = diameter + 2 * kSpriteMargin + 1;
    sprite.centre = sprite.size / 2;
    sprite.pixels.assign(static_cast<size_t>(sprite.size) * sprite.size, 0);
    {
        Bitmap bitmap(sprite.size, sprite.size, sprite.size * 4, PixelFormat32bppPARGB,
                      reinterpret_cast<BYTE*>(sprite.pixels.data()));
        Graphics g(&bitmap);
        g.SetSmoothingMode(SmoothingModeHighQuality);
        SolidBrush brush(Opaque(colour));
        const float c = static_cast<float>(sprite.centre);
        FillPoints(g, brush, CirclePolygon(MarkerPoint{c, c}, static_cast<float>(diameter) / 2));
    }
    LayNumber(sprite, number, diameter, MarkerNumberColour(colour));
    bytes_ += sprite.pixels.size() * sizeof(uint32_t);
    return sprites_.emplace(key, std::move(sprite)).first->second;
}

void PaintMarker(Graphics& g, POINT centre, POINT tailEnd, int penSize, int number, Colour colour, float scale,
                 MarkerSprites& sprites)
{
    const MarkerShape shape = MarkerShapeFor(centre, tailEnd, penSize, scale);
    if (shape.hasTail) {
        // Under the disc: its base lies inside the disc, which covers it.
        SolidBrush brush(Opaque(colour));
        FillPoints(g, brush, std::vector<MarkerPoint>(shape.tail.begin(), shape.tail.end()));
    }
    const MarkerSprites::Sprite& sprite = sprites.Disc(colour, MarkerDiameter(penSize, scale), number);
    // GDI+ only reads the pixels of a bitmap it is drawing.
    Bitmap disc(sprite.size, sprite.size, sprite.size * 4, PixelFormat32bppPARGB,
                reinterpret_cast<BYTE*>(const_cast<uint32_t*>(sprite.pixels.data())));
    // Pixel for pixel: no resampling, pixels addressed by their corners.
    const InterpolationMode interpolation = g.GetInterpolationMode();
    const PixelOffsetMode offset = g.GetPixelOffsetMode();
    g.SetInterpolationMode(InterpolationModeNearestNeighbor);
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
    g.DrawImage(&disc,
                Rect(static_cast<INT>(centre.x) - sprite.centre, static_cast<INT>(centre.y) - sprite.centre,
                     sprite.size, sprite.size),
                0, 0, sprite.size, sprite.size, UnitPixel);
    g.SetPixelOffsetMode(offset);
    g.SetInterpolationMode(interpolation);
}

void PaintMarkerHitArea(Graphics& g, POINT centre, POINT tailEnd, int penSize, Colour colour, float scale)
{
    const MarkerShape shape = MarkerShapeFor(centre, tailEnd, penSize, scale);
    SolidBrush brush(Opaque(colour));
    FillPoints(g, brush, CirclePolygon(shape.centre, shape.radius));
    if (shape.hasTail) FillPoints(g, brush, GrownTail(shape, kMarkerTailHitWidth / 2));
}
