#include "marker_painter.h"

#include "marker_geometry.h"

#include <gdiplus.h>

#include <algorithm>
#include <array>
#include <cmath>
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

// The colour opaque, premultiplied as the layers keep it (0xAARRGGBB).
uint32_t Premultiplied(Colour c) { return ToGdiplusArgb(WithAlpha(c, 255)); }

// A premultiplied pixel with its coverage: every channel times it.
uint32_t Scaled(uint32_t pixel, float cover)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= static_cast<uint32_t>(std::lround((pixel >> shift & 0xFF) * cover)) << shift;
    return out;
}

// Premultiplied "over": each channel is the source's plus what shows through of the other.
uint32_t Over(uint32_t src, uint32_t dst)
{
    const uint32_t a = src >> 24;
    if (a == 255) return src;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = src >> shift & 0xFF, d = dst >> shift & 0xFF;
        out |= std::min<uint32_t>(255, s + (d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

// Where a graphics object draws on its pixels: the offset from its coordinates to the pixels'
// (a translation is all the engine sets) and its clip, in pixels.
struct DeviceArea {
    float dx = 0, dy = 0;
    RECT clip{};
};

DeviceArea AreaOf(Graphics& g, const SurfacePixels& pixels)
{
    DeviceArea area;
    Matrix transform;
    g.GetTransform(&transform);
    REAL e[6] = {};
    transform.GetElements(e);
    area.dx = e[4];
    area.dy = e[5];
    RectF clip;
    g.GetClipBounds(&clip);
    const RECT bounds{static_cast<LONG>(std::floor(clip.X + area.dx)), static_cast<LONG>(std::floor(clip.Y + area.dy)),
                      static_cast<LONG>(std::ceil(clip.X + clip.Width + area.dx)),
                      static_cast<LONG>(std::ceil(clip.Y + clip.Height + area.dy))};
    const RECT all{0, 0, pixels.width, pixels.height};
    IntersectRect(&area.clip, &bounds, &all);
    return area;
}

// A triangle filled in an opaque colour, smoothed by how much of each pixel it covers: four
// rows of samples a pixel, each the exact length of the row inside the triangle. Its corners
// are given from a whole-pixel origin, so that its pixels are the same wherever it lies.
// Pixel centres lie on whole coordinates, as GDI+ has them.
void FillTriangle(const SurfacePixels& pixels, const RECT& clip, POINT origin, const std::array<MarkerPoint, 3>& t,
                  uint32_t colour)
{
    constexpr int kRows = 4;
    float top = t[0].y, bottom = t[0].y, left = t[0].x, right = t[0].x;
    for (const MarkerPoint& p : t) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    // Rows and columns from the origin.
    const int y0 = std::max<int>(clip.top - origin.y, static_cast<int>(std::floor(top + 0.5f)));
    const int y1 = std::min<int>(clip.bottom - 1 - origin.y, static_cast<int>(std::floor(bottom + 0.5f)));
    const int x0 = std::max<int>(clip.left - origin.x, static_cast<int>(std::floor(left + 0.5f)));
    const int x1 = std::min<int>(clip.right - 1 - origin.x, static_cast<int>(std::floor(right + 0.5f)));
    if (y0 > y1 || x0 > x1) return;
    std::vector<float> cover(static_cast<size_t>(x1 - x0 + 1));
    for (int y = y0; y <= y1; ++y) {
        std::fill(cover.begin(), cover.end(), 0.0f);
        bool any = false;
        for (int r = 0; r < kRows; ++r) {
            const float sy = static_cast<float>(y) - 0.5f + (static_cast<float>(r) + 0.5f) / kRows;
            // Where the sample row crosses the edges.
            float from = 1e30f, to = -1e30f;
            for (int i = 0; i < 3; ++i) {
                const MarkerPoint a = t[static_cast<size_t>(i)], b = t[static_cast<size_t>((i + 1) % 3)];
                if ((sy < a.y) == (sy < b.y)) continue;
                const float x = a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y);
                from = std::min(from, x);
                to = std::max(to, x);
            }
            if (from > to) continue;
            any = true;
            const int first = std::max(x0, static_cast<int>(std::floor(from + 0.5f)));
            const int last = std::min(x1, static_cast<int>(std::floor(to + 0.5f)));
            for (int x = first; x <= last; ++x) {
                const float inside = std::min(to, x + 0.5f) - std::max(from, x - 0.5f);
                if (inside > 0) cover[static_cast<size_t>(x - x0)] += inside / kRows;
            }
        }
        if (!any) continue;
        uint32_t* row = pixels.bits + static_cast<size_t>(y + origin.y) * pixels.width + origin.x;
        for (int x = x0; x <= x1; ++x) {
            const float c = std::min(cover[static_cast<size_t>(x - x0)], 1.0f);
            if (c > 0) row[x] = Over(Scaled(colour, c), row[x]);
        }
    }
}

// A sprite laid over the pixels with its top-left corner at (x, y), within the clip.
void BlendSprite(const SurfacePixels& pixels, const RECT& clip, const MarkerSprites::Sprite& sprite, int x, int y)
{
    const int sx0 = std::max<int>(0, clip.left - x), sy0 = std::max<int>(0, clip.top - y);
    const int sx1 = std::min<int>(sprite.size, clip.right - x), sy1 = std::min<int>(sprite.size, clip.bottom - y);
    for (int sy = sy0; sy < sy1; ++sy) {
        const uint32_t* src = sprite.pixels.data() + static_cast<size_t>(sy) * sprite.size;
        uint32_t* dst = pixels.bits + static_cast<size_t>(y + sy) * pixels.width + x;
        for (int sx = sx0; sx < sx1; ++sx)
            if (src[sx]) dst[sx] = Over(src[sx], dst[sx]);
    }
}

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
    // The system's generic sans serif face, by its name (the class's own accessor needs a cache
    // that mingw-w64's GDI+ import library does not define).
    GpFontFamily* generic = nullptr;
    WCHAR name[LF_FACESIZE] = {};
    if (DllExports::GdipGetGenericFontFamilySansSerif(&generic) == Ok && generic)
        DllExports::GdipGetFamilyName(generic, name, LANG_NEUTRAL);
    return std::make_unique<FontFamily>(name);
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
        // The typographic layout (no padding around the glyphs), made here: the class's own
        // accessor needs a cache that mingw-w64's GDI+ import library does not define.
        StringFormat typographic(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit | StringFormatFlagsNoClip);
        typographic.SetTrimming(StringTrimmingNone);
        g.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, PointF(4, 4), &typographic, &brush);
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
            dst = Over(src, dst);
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
    // The disc smoothed by how much of each pixel it covers (pixel centres on whole
    // coordinates, as GDI+ has them).
    const float radius = static_cast<float>(diameter) / 2;
    const uint32_t opaque = Premultiplied(colour);
    for (int y = 0; y < sprite.size; ++y)
        for (int x = 0; x < sprite.size; ++x) {
            const float d = std::hypot(static_cast<float>(x - sprite.centre), static_cast<float>(y - sprite.centre));
            const float cover = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
            if (cover > 0) sprite.pixels[static_cast<size_t>(y) * sprite.size + x] = Scaled(opaque, cover);
        }
    LayNumber(sprite, number, diameter, MarkerNumberColour(colour));
    bytes_ += sprite.pixels.size() * sizeof(uint32_t);
    return sprites_.emplace(key, std::move(sprite)).first->second;
}

void PaintMarker(Graphics& g, const SurfacePixels& pixels, POINT centre, POINT tailEnd, int penSize, int number,
                 Colour colour, float scale, MarkerSprites& sprites)
{
    if (!pixels.bits) return;
    const DeviceArea area = AreaOf(g, pixels);
    if (IsRectEmpty(&area.clip)) return;
    // What GDI+ drew before lies in the pixels before they are written.
    g.Flush(FlushIntentionSync);
    // The marker from its centre, a whole pixel: the same pixels wherever it lies.
    const POINT at{centre.x + std::lround(area.dx), centre.y + std::lround(area.dy)};
    const MarkerShape shape =
        MarkerShapeFor(POINT{0, 0}, POINT{tailEnd.x - centre.x, tailEnd.y - centre.y}, penSize, scale);
    // The tail under the disc: its base lies inside the disc, which covers it.
    if (shape.hasTail) FillTriangle(pixels, area.clip, at, shape.tail, Premultiplied(colour));
    const MarkerSprites::Sprite& sprite = sprites.Disc(colour, MarkerDiameter(penSize, scale), number);
    BlendSprite(pixels, area.clip, sprite, at.x - sprite.centre, at.y - sprite.centre);
}

void PaintMarkerHitArea(Graphics& g, POINT centre, POINT tailEnd, int penSize, Colour colour, float scale)
{
    const MarkerShape shape = MarkerShapeFor(centre, tailEnd, penSize, scale);
    SolidBrush brush(Opaque(colour));
    FillPoints(g, brush, CirclePolygon(shape.centre, shape.radius));
    if (shape.hasTail) FillPoints(g, brush, GrownTail(shape, kMarkerTailHitWidth / 2));
}
