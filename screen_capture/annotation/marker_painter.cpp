#include "marker_painter.h"

#include "marker_geometry.h"

#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Gdiplus;

namespace {

Color Opaque(Colour c) { return Color(static_cast<ARGB>(ToGdiplusArgb(WithAlpha(c, 255)))); }

PointF ToPointF(MarkerPoint p) { return PointF(p.x, p.y); }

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

// Where the number's ink lies when it is drawn with its origin at (0, 0): the middle of the
// pixels it covers at least half, and their width.
struct Ink {
    float x = 0, y = 0, width = 0;
};

Ink MeasureInk(const std::wstring& text, const FontFamily& family, float em)
{
    const INT w = static_cast<INT>(em * static_cast<float>(text.size() + 1)) + 8;
    const INT h = static_cast<INT>(em * 2) + 8;
    constexpr INT kMargin = 4;
    Bitmap scratch(w, h, PixelFormat32bppPARGB);
    {
        Graphics g(&scratch);
        g.SetTextRenderingHint(TextRenderingHintAntiAlias);
        Font font(&family, em, FontStyleBold, UnitPixel);
        SolidBrush black(Color(255, 0, 0, 0));
        g.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, PointF(kMargin, kMargin),
                     StringFormat::GenericTypographic(), &black);
    }
    BitmapData data{};
    Rect all(0, 0, w, h);
    if (scratch.LockBits(&all, ImageLockModeRead, PixelFormat32bppPARGB, &data) != Ok) return Ink{};
    INT left = w, top = h, right = -1, bottom = -1;
    for (INT y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
        for (INT x = 0; x < w; ++x) {
            if ((row[x] >> 24) < 0x80) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    scratch.UnlockBits(&data);
    if (right < 0) return Ink{};
    return Ink{(left + right) / 2.0f - kMargin, (top + bottom) / 2.0f - kMargin, static_cast<float>(right - left + 1)};
}

// How a number is drawn on a disc of a diameter: its face size, and its origin from the disc's
// centre. Measured once for each number and diameter (a few hundred at most): drawing the
// text aside and reading its pixels back costs more than drawing the marker.
struct NumberLayout {
    float em = 0;
    PointF offset;
    bool ink = false;
};

const NumberLayout& LayoutOf(const std::wstring& text, int diameter, const FontFamily& family)
{
    // The painters run on the thread of the windows only.
    static std::map<std::pair<std::wstring, int>, NumberLayout> layouts;
    auto found = layouts.find({text, diameter});
    if (found != layouts.end()) return found->second;
    NumberLayout layout;
    layout.em = MarkerFaceSize(diameter);
    Ink ink = MeasureInk(text, family, layout.em);
    const float limit = MarkerTextWidthLimit(diameter);
    // Hinted glyphs do not shrink exactly in proportion: a second step or two makes it fit.
    for (int tries = 0; ink.width > limit && tries < 4; ++tries) {
        layout.em *= limit / ink.width * (tries ? 0.97f : 1.0f);
        ink = MeasureInk(text, family, layout.em);
    }
    layout.ink = ink.width > 0;
    // A whole-pixel origin: glyphs are placed on whole pixels, so the ink lands as measured.
    layout.offset = PointF(-std::round(ink.x), -std::round(ink.y));
    return layouts.emplace(std::make_pair(text, diameter), layout).first->second;
}

// The number in the bold face, centred on the disc by its ink (digits stand on the baseline,
// so a centred line box would put them high), in a smaller face when it is too wide.
void PaintNumber(Graphics& g, int number, const MarkerShape& shape, int diameter, Colour colour)
{
    const std::unique_ptr<FontFamily> family = NumberFace();
    const std::wstring text = std::to_wstring(number);
    const NumberLayout& layout = LayoutOf(text, diameter, *family);
    if (!layout.ink) return;
    Font font(family.get(), layout.em, FontStyleBold, UnitPixel);
    SolidBrush brush(Opaque(colour));
    const TextRenderingHint hint = g.GetTextRenderingHint();
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    const PointF origin(std::round(shape.centre.x) + layout.offset.X, std::round(shape.centre.y) + layout.offset.Y);
    g.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, origin, StringFormat::GenericTypographic(),
                 &brush);
    g.SetTextRenderingHint(hint);
}

}  // namespace

void PaintMarker(Graphics& g, POINT centre, POINT tailEnd, int penSize, int number, Colour colour, float scale,
                 bool idMap)
{
    const MarkerShape shape = MarkerShapeFor(centre, tailEnd, penSize, scale);
    std::vector<PointF> outline;
    outline.reserve(shape.outline.size());
    for (const MarkerPoint& p : shape.outline) outline.push_back(ToPointF(p));
    SolidBrush brush(Opaque(colour));
    g.FillPolygon(&brush, outline.data(), static_cast<INT>(outline.size()), FillModeWinding);
    if (idMap) {
        if (shape.hasTail) {
            // The tail as wide as the hit test takes it: its outline, rounded at the corners by
            // dots (a pen's joins differ between GDI+ builds; at the thin point they cut it off).
            PointF tail[3];
            for (int i = 0; i < 3; ++i) tail[i] = ToPointF(shape.tail[static_cast<size_t>(i)]);
            const float half = kMarkerTailHitWidth / 2;
            Pen pen(Opaque(colour), kMarkerTailHitWidth);
            g.DrawPolygon(&pen, tail, 3);
            for (const PointF& corner : tail)
                g.FillEllipse(&brush, corner.X - half, corner.Y - half, 2 * half, 2 * half);
        }
        return;
    }
    PaintNumber(g, number, shape, MarkerDiameter(penSize, scale), MarkerNumberColour(colour));
}
