// The numbered step marker at the three pen sizes and the three scale steps: its disc and tail,
// what hits it, the pixels its painter leaves (inside its reach, as its outline, the same
// wherever it lies, the id map matching the hit test), its number (centred, scaled with the
// disc, long numbers fitted) and the number's colour on each colour of the palette.
#include "annotate_support.h"
#include "marker_geometry.h"
#include "marker_painter.h"
#include "paint_surface.h"
#include "shape_geometry.h"
#include "test_support.h"

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct SizeCase {
    int size;
    float scale;
    int diameter;
};

std::ostream& operator<<(std::ostream& os, const SizeCase& c)
{
    return os << "size " << c.size << " at scale " << c.scale;
}

class MarkerAtSize : public testing::TestWithParam<SizeCase> {
protected:
    float Radius() const { return static_cast<float>(GetParam().diameter) / 2; }
    MarkerShape Shape(POINT centre, POINT end) const
    {
        return MarkerShapeFor(centre, end, GetParam().size, GetParam().scale);
    }
};

float Distance(MarkerPoint a, MarkerPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST_P(MarkerAtSize, DiscByPenSizeTimesTheScaleStepAndATailOnlyOutsideIt)
{
    const SizeCase& c = GetParam();
    EXPECT_EQ(MarkerDiameter(c.size, c.scale), c.diameter);

    // Dragged out down-right: the tail's base ends lie on the disc's edge, a quarter of the
    // diameter apart and either side of the line to the end; its point is the drag's end.
    const POINT centre{200, 200}, end{300, 260};
    const MarkerShape s = Shape(centre, end);
    EXPECT_FLOAT_EQ(s.radius, Radius());
    ASSERT_TRUE(s.hasTail);
    EXPECT_NEAR(s.tail[1].x, 300.0f, 1e-4);
    EXPECT_NEAR(s.tail[1].y, 260.0f, 1e-4);
    for (int i : {0, 2}) EXPECT_NEAR(Distance(s.tail[static_cast<size_t>(i)], s.centre), Radius(), 1e-3) << i;
    EXPECT_NEAR(Distance(s.tail[0], s.tail[2]), c.diameter / 4.0f, 1e-3);
    EXPECT_NEAR(Distance(s.tail[0], s.tail[1]), Distance(s.tail[2], s.tail[1]), 1e-3);

    // A release on the disc (a click, a slip of the hand, its very edge) leaves no tail.
    EXPECT_FALSE(Shape(centre, centre).hasTail);
    EXPECT_FALSE(Shape(centre, POINT{200 + c.diameter / 2, 200}).hasTail);
    EXPECT_TRUE(Shape(centre, POINT{200 + c.diameter / 2 + 1, 200}).hasTail);
}

TEST_P(MarkerAtSize, HitByItsDiscAndItsTailAndNothingElse)
{
    const float r = Radius();
    const POINT centre{300, 300}, end{500, 300};  // the tail points right
    const MarkerShape s = Shape(centre, end);
    const auto at = [](float x, float y) { return POINT{std::lround(x), std::lround(y)}; };
    // The tail's half width halfway along it: half the base's.
    const float midX = (300 + r + 500) / 2, midHalf = r / 8;
    struct Probe {
        const char* what;
        POINT p;
        bool hit;
    } probes[] = {
        {"centre", centre, true},
        {"inside the far edge", at(300 - r + 1, 300), true},
        {"beyond the far edge", at(300 - r - 1, 300), false},
        {"inside the edge up and left", at(300 - 0.6f * r, 300 - 0.6f * r), true},
        {"beyond the edge up and left", at(300 - 0.8f * r, 300 - 0.8f * r), false},
        {"on the tail halfway", at(midX, 300), true},
        {"beside the tail halfway, within the slack", at(midX, 300 + midHalf + 1), true},
        {"beside the tail halfway, beyond the slack", at(midX, 300 + midHalf + 3), false},
        {"its point", end, true},
        {"a pixel past its point", POINT{501, 300}, true},
        {"three pixels past its point", POINT{503, 300}, false},
        {"above the tail's root", at(300 + r, 300 - 0.6f * r), false},
    };
    for (const Probe& p : probes) EXPECT_EQ(MarkerHits(s, p.p), p.hit) << p.what << " " << p.p;

    // Without a tail, only the disc.
    const MarkerShape bare = Shape(centre, centre);
    EXPECT_TRUE(MarkerHits(bare, at(300 + r - 1, 300)));
    EXPECT_FALSE(MarkerHits(bare, at(300 + r + 1, 300)));
}

TEST(MarkerMove, TheDiscMovesAndTheTailKeepsPointing)
{
    struct Case {
        const char* what;
        POINT centre, end;
        POINT centreAfter, endAfter;
    } cases[] = {
        {"with a tail", {100, 100}, {200, 150}, {110, 95}, {200, 150}},
        {"without one: whole", {100, 100}, {100, 100}, {110, 95}, {110, 95}},
        // Its end inside the disc shows no tail now, but it is kept: moved away, it shows again.
        {"its end inside the disc", {100, 100}, {104, 100}, {110, 95}, {104, 100}},
    };
    for (const Case& c : cases) {
        POINT centre = c.centre, end = c.end;
        MoveMarker(centre, end, 10, -5);
        EXPECT_EQ(centre, c.centreAfter) << c.what;
        EXPECT_EQ(end, c.endAfter) << c.what;
    }
}

constexpr Colour kRed = MakeColour(238, 28, 35, 255);
constexpr int kTarget = 400;

// The marker painted as the engine paints its layers: through a paint surface, without the
// annotation clip, the discs drawn once; the id map exact (no smoothing).
MarkerSprites sprites;

SOUI::SAutoRefPtr<SOUI::IRenderTarget> Painted(POINT centre, POINT end, const SizeCase& c, int number, Colour colour,
                                               bool idMap)
{
    SOUI::SAutoRefPtr<SOUI::IRenderTarget> rt = MakeTarget(kTarget, kTarget);
    RenderOptions o;
    o.exact = idMap;
    PaintSurface surface(rt, o);
    if (Gdiplus::Graphics* g = surface.Graphics()) {
        if (idMap)
            PaintMarkerHitArea(*g, centre, end, c.size, colour, c.scale);
        else
            PaintMarker(*g, surface.Pixels(), centre, end, c.size, number, colour, c.scale, sprites);
    }
    return rt;
}

// Whether the point and its eight neighbours all hit (1), all miss (0), or are mixed (-1).
int Neighbourhood(const MarkerShape& s, int x, int y)
{
    int hits = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) hits += MarkerHits(s, POINT{x + dx, y + dy});
    return hits == 9 ? 1 : hits == 0 ? 0 : -1;
}

TEST_P(MarkerAtSize, PaintedInsideItsReachAsItsOutlineAndTheIdMapAsTheHitTest)
{
    const SizeCase& c = GetParam();
    const POINT centre{150, 170}, end{330, 90};
    const MarkerShape s = Shape(centre, end);
    RECT reach = NormalisedRect(centre, end);
    InflateRect(&reach, MarkerReach(c.size, c.scale), MarkerReach(c.size, c.scale));

    for (bool idMap : {false, true}) {
        SCOPED_TRACE(idMap ? "id map" : "shapes layer");
        auto rt = Painted(centre, end, c, 7, kRed, idMap);
        SOUI::IBitmapS* bitmap = TargetBitmap(rt);
        int painted = 0;
        for (int y = 0; y < kTarget; ++y) {
            for (int x = 0; x < kTarget; ++x) {
                const uint32_t pixel = PixelAt(bitmap, x, y);
                painted += pixel != 0;
                if (pixel != 0) {
                    ASSERT_TRUE(PtInRect(&reach, POINT{x, y})) << "painted beyond its reach at " << x << "," << y;
                    ASSERT_NE(Neighbourhood(s, x, y), 0) << "painted off the marker at " << x << "," << y;
                }
                // Deep in the disc every pixel is opaque (the disc, or the number on it).
                if (Distance(MarkerPoint{static_cast<float>(x), static_cast<float>(y)}, s.centre) < s.radius - 1.5f) {
                    ASSERT_EQ(pixel >> 24, 0xFFu) << "a gap in the disc at " << x << "," << y;
                }
                // The id map is exactly the hit test away from its edge, in the colour alone.
                if (idMap) {
                    const int around = Neighbourhood(s, x, y);
                    if (around == 1) {
                        ASSERT_EQ(pixel, 0xFFEE1C23u) << "id map at " << x << "," << y;
                    }
                    if (around == 0) {
                        ASSERT_EQ(pixel, 0u) << "id map at " << x << "," << y;
                    }
                }
            }
        }
        EXPECT_GT(painted, static_cast<int>(3.0f * s.radius * s.radius));
    }
}

// The number's ink on a red disc: the pixels inside the disc lighter than the disc.
struct Ink {
    RECT box{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    int pixels = 0;
    float Width() const { return static_cast<float>(box.right - box.left + 1); }
    float Height() const { return static_cast<float>(box.bottom - box.top + 1); }
};

Ink NumberInk(SOUI::IBitmapS* bitmap, const MarkerShape& s)
{
    Ink ink;
    for (int y = 0; y < kTarget; ++y) {
        for (int x = 0; x < kTarget; ++x) {
            if (Distance(MarkerPoint{static_cast<float>(x), static_cast<float>(y)}, s.centre) > s.radius - 1) continue;
            const uint32_t pixel = PixelAt(bitmap, x, y);
            if ((pixel >> 8 & 0xFF) < 0x80) continue;  // the disc's green is 0x1C, the number's 0xFF
            ++ink.pixels;
            ink.box = RECT{std::min<LONG>(ink.box.left, x), std::min<LONG>(ink.box.top, y),
                           std::max<LONG>(ink.box.right, x), std::max<LONG>(ink.box.bottom, y)};
        }
    }
    return ink;
}

TEST_P(MarkerAtSize, NumberCentredOnTheDiscScaledWithItAndLongOnesFitted)
{
    const SizeCase& c = GetParam();
    const POINT centre{200, 200};
    const MarkerShape s = Shape(centre, centre);
    for (int number : {1, 7, 42, 100, 3801}) {
        SCOPED_TRACE("number " + std::to_string(number));
        auto rt = Painted(centre, centre, c, number, kRed, false);
        const Ink ink = NumberInk(TargetBitmap(rt), s);
        ASSERT_GT(ink.pixels, 0);
        EXPECT_NEAR((ink.box.left + ink.box.right) / 2.0f, 200.0f, 1.0f);
        EXPECT_NEAR((ink.box.top + ink.box.bottom) / 2.0f, 200.0f, 1.0f);
        EXPECT_LE(ink.Width(), MarkerTextWidthLimit(c.diameter) + 2);
        // Digits stand about three quarters of the em high; a long number shrinks to fit.
        if (number < 100) {
            EXPECT_NEAR(ink.Height(), 0.72f * MarkerFaceSize(c.diameter), 0.12f * MarkerFaceSize(c.diameter) + 1);
        }
    }
}

TEST_P(MarkerAtSize, TheSamePixelsWhereverItLies)
{
    const SizeCase& c = GetParam();
    const POINT a{90, 110}, aEnd{170, 150};
    const POINT shift{137, 161};
    auto first = Painted(a, aEnd, c, 12, kRed, false);
    auto second =
        Painted(POINT{a.x + shift.x, a.y + shift.y}, POINT{aEnd.x + shift.x, aEnd.y + shift.y}, c, 12, kRed, false);
    SOUI::IBitmapS* one = TargetBitmap(first);
    SOUI::IBitmapS* two = TargetBitmap(second);
    int painted = 0;
    for (int y = 0; y + shift.y < kTarget; ++y) {
        for (int x = 0; x + shift.x < kTarget; ++x) {
            painted += PixelAt(one, x, y) != 0;
            ASSERT_EQ(PixelAt(one, x, y), PixelAt(two, x + shift.x, y + shift.y)) << "at " << x << "," << y;
        }
    }
    EXPECT_GT(painted, 0);
}

// A layer covers an area of the canvas (its origin) and is redrawn in parts (a clip): the
// marker lands at the canvas point minus the origin, and nothing is written outside the part,
// where the pixels already show it (written again, its smoothed edge would darken).
TEST_P(MarkerAtSize, ThroughALayersOriginAndOnlyInsideItsClip)
{
    const SizeCase& c = GetParam();
    const POINT origin{70, 45};
    const POINT centre{250, 220}, end{380, 300};
    auto whole = Painted(POINT{centre.x - origin.x, centre.y - origin.y}, POINT{end.x - origin.x, end.y - origin.y}, c,
                         5, kRed, false);
    const RECT part{150, 140, 260, 230};  // in the layer: across the disc and the tail

    SOUI::SAutoRefPtr<SOUI::IRenderTarget> rt = MakeTarget(kTarget, kTarget);
    RenderOptions o;
    o.origin = origin;
    {
        PaintSurface surface(rt, o);
        Gdiplus::Graphics* g = surface.Graphics();
        ASSERT_NE(g, nullptr);
        g->IntersectClip(
            Gdiplus::Rect(part.left + origin.x, part.top + origin.y, part.right - part.left, part.bottom - part.top));
        PaintMarker(*g, surface.Pixels(), centre, end, c.size, 5, kRed, c.scale, sprites);
    }
    int inside = 0;
    for (int y = 0; y < kTarget; ++y) {
        for (int x = 0; x < kTarget; ++x) {
            const uint32_t pixel = PixelAt(TargetBitmap(rt), x, y);
            if (PtInRect(&part, POINT{x, y})) {
                inside += pixel != 0;
                ASSERT_EQ(pixel, PixelAt(TargetBitmap(whole), x, y)) << "at " << x << "," << y;
            } else {
                ASSERT_EQ(pixel, 0u) << "written outside the clip at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(inside, 0);
}

INSTANTIATE_TEST_SUITE_P(SizesAndScales, MarkerAtSize,
                         testing::Values(SizeCase{1, 1.0f, 22}, SizeCase{3, 1.0f, 30}, SizeCase{5, 1.0f, 40},
                                         SizeCase{1, 1.25f, 27}, SizeCase{3, 1.25f, 37}, SizeCase{5, 1.25f, 50},
                                         SizeCase{1, 2.0f, 44}, SizeCase{3, 2.0f, 60}, SizeCase{5, 2.0f, 80}));

// The palette's colours: black numbers on its seven light colours, white on the others.
TEST(MarkerNumber, BlackOnTheLightColoursOfThePaletteWhiteOnTheRest)
{
    struct PaletteColour {
        const char* name;
        uint8_t r, g, b;
        bool black;
    } palette[] = {
        {"red", 238, 28, 35, false},         {"green", 35, 177, 76, false},   {"sky blue", 0, 162, 232, false},
        {"yellow", 255, 240, 0, true},       {"dark red", 136, 0, 21, false}, {"orange", 255, 127, 40, false},
        {"indigo", 62, 72, 204, false},      {"purple", 162, 72, 164, false}, {"steel blue", 112, 146, 190, false},
        {"black", 0, 0, 0, false},           {"white", 255, 255, 255, true},  {"brown", 185, 122, 88, false},
        {"pink", 255, 174, 200, true},       {"gold", 255, 200, 14, true},    {"lime", 180, 230, 30, true},
        {"light blue", 152, 217, 235, true}, {"grey", 127, 127, 127, false},  {"lavender", 200, 190, 230, true},
    };
    for (const PaletteColour& p : palette) {
        const Colour disc = MakeColour(p.r, p.g, p.b, 255);
        EXPECT_EQ(MarkerNumberInBlack(disc), p.black) << p.name;
        EXPECT_EQ(MarkerNumberColour(disc), p.black ? 0xFF000000u : 0xFFFFFFFFu) << p.name;
    }

    // On the canvas: a black number on yellow, whatever the colour's own alpha.
    const SizeCase middle{3, 1.0f, 30};
    auto rt = Painted(POINT{200, 200}, POINT{200, 200}, middle, 8, MakeColour(255, 240, 0, 0x40), false);
    SOUI::IBitmapS* bitmap = TargetBitmap(rt);
    int dark = 0;
    for (int y = 190; y <= 210; ++y)
        for (int x = 190; x <= 210; ++x) {
            const uint32_t pixel = PixelAt(bitmap, x, y);
            ASSERT_EQ(pixel >> 24, 0xFFu) << "the disc is opaque";
            dark += pixel == 0xFF000000u;
        }
    EXPECT_GT(dark, 10);
}

}  // namespace
