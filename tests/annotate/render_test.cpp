// What the shape painters leave in the pixels: colours and alpha, clipping to the annotation clip
// rectangle, widths at the monitor's scale step, the highlighter's blend and round ends;
// pixelation; the mosaic layer painted from the pixelated picture; the stroke preview.
#include "annotate_support.h"
#include "annotation_kinds.h"
#include "monitor_list.h"
#include "paint_scale.h"
#include "pixelate.h"
#include "paint_surface.h"
#include "shape_painters.h"
#include "stroke_in_progress.h"
#include "test_support.h"

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace {

// Draws annotation shapes into off-screen bitmaps and compares stored pixels with values worked
// out by hand or by a plain second calculation. The small draw helpers wrap each painter in a
// paint surface on a target, and the fixtures then read single pixels or count painted rows back
// from that target's bitmap. A pixel of 0 stands for unpainted, so a target has to be blank before
// a count means anything. The later parts build a synthetic picture, pixelate it, and use the
// result as reference for the mosaic layer and the stroke preview.
constexpr Colour kRed = MakeColour(255, 0, 0, 255);
constexpr uint32_t kOpaqueRed = 0xFFFF0000u;  // as stored: premultiplied ARGB

// Each shape painted on a render target as the engine paints its layers: through a paint
// surface, at a monitor's scale step.
template <class Paint>
void WithSurface(SOUI::IRenderTarget* rt, const RenderOptions& o, Paint paint)
{
    // The surface lives just for this call, so it is gone before a test reads the pixels. When it
    // has no Graphics the painter is skipped and the target stays as it was; the tests that expect
    // ink would then fail on their pixel checks.
    PaintSurface surface(rt, o);
    if (Gdiplus::Graphics* g = surface.Graphics()) paint(*g);
}

void DrawRectangle(SOUI::IRenderTarget* rt, const RECT& r, float width, Colour colour, const RenderOptions& o = {},
                   float s = 1.0f)
{
    WithSurface(rt, o, [&](Gdiplus::Graphics& g) { PaintRectangle(g, r, width, colour, s); });
}

void DrawEllipse(SOUI::IRenderTarget* rt, const RECT& r, float width, Colour colour, const RenderOptions& o = {},
                 float s = 1.0f)
{
    WithSurface(rt, o, [&](Gdiplus::Graphics& g) { PaintEllipse(g, r, width, colour, s); });
}

void DrawLine(SOUI::IRenderTarget* rt, POINT a, POINT b, float width, Colour colour, const RenderOptions& o = {},
              float s = 1.0f)
{
    // A zero-length line returns here, before a surface is made, so PaintLine receives two
    // different points. DrawArrow and DrawHighlight hold to the same rule.
    if (a.x == b.x && a.y == b.y) return;
    WithSurface(rt, o, [&](Gdiplus::Graphics& g) { PaintLine(g, a, b, width, colour, s); });
}

// Unlike the other outline helpers this one has no scale parameter, because PaintArrow takes none.
// The scale test therefore reaches the arrow through its kind's paint function instead.
void DrawArrow(SOUI::IRenderTarget* rt, POINT tail, POINT head, float size, Colour colour, const RenderOptions& o = {})
{
    if (tail.x == head.x && tail.y == head.y) return;
    WithSurface(rt, o, [&](Gdiplus::Graphics& g) { PaintArrow(g, tail, head, size, colour); });
}

void DrawStroke(SOUI::IRenderTarget* rt, const PointList& points, float width, Colour colour,
                const RenderOptions& o = {}, float s = 1.0f)
{
    // An empty list stops here; a list of one point goes on to PaintStroke, which has to cope with
    // it.
    if (points.empty()) return;
    WithSurface(rt, o, [&](Gdiplus::Graphics& g) { PaintStroke(g, points, width, colour, s); });
}

void DrawHighlight(SOUI::IRenderTarget* rt, POINT a, POINT b, float size, Colour colour, const RenderOptions& o = {},
                   float s = 1.0f)
{
    if (a.x == b.x && a.y == b.y) return;
    WithSurface(rt, o, [&](Gdiplus::Graphics& g) {
        // The size is cut to a whole number, and the alpha comes from HighlightAlpha instead of
        // straight from the colour. That is how opaque red ends up translucent while the colour
        // with alpha 0xF1 stays opaque.
        PaintHighlight(g, a, b, static_cast<int>(size), colour, HighlightAlpha(colour), s);
    });
}

void DrawDot(SOUI::IRenderTarget* rt, POINT centre, int radius, float outlineWidth, Colour outline, Colour fill,
             const RenderOptions& o = {})
{
    WithSurface(rt, o, [&](Gdiplus::Graphics& g) { PaintDot(g, centre, radius, outlineWidth, outline, fill); });
}

class Renderers : public testing::Test {
protected:
    // A new target for each test, since the framework builds the fixture anew every time. Within a
    // test, drawings pile up on it unless the test clears it, so shapes checked together are kept
    // apart.
    SOUI::SAutoRefPtr<SOUI::IRenderTarget> rt = MakeTarget(400, 400);
    uint32_t At(int x, int y) { return PixelAt(TargetBitmap(rt), x, y); }
    // Painted rows in column x between y0 and y1.
    int RowsPainted(int x, int y0, int y1)
    {
        // Counts each row whose pixel is not 0, partly transparent ones included; y0 is in the
        // range and y1 is not. On a cleared target this gives the thickness of a horizontal edge,
        // provided no other shape crosses the range.
        int n = 0;
        for (int y = y0; y < y1; ++y) n += At(x, y) != 0;
        return n;
    }
};

TEST_F(Renderers, ARedRectangleOutlineIsRedOnItsEdgesOnly)
{
    DrawRectangle(rt, RECT{50, 50, 150, 120}, 3, kRed);
    EXPECT_EQ(At(50, 80), kOpaqueRed);
    EXPECT_EQ(At(150, 80), kOpaqueRed);
    EXPECT_EQ(At(100, 50), kOpaqueRed);
    EXPECT_EQ(At(100, 120), kOpaqueRed);
    EXPECT_EQ(At(100, 85), 0u);  // inside
    EXPECT_EQ(At(100, 10), 0u);  // outside
    // The range 40 to 59 holds the top edge at y 50 and leaves out the bottom one at 120, so the
    // count is the pen width, 3, and not twice that.
    EXPECT_EQ(RowsPainted(100, 40, 60), 3);
}

TEST_F(Renderers, ColoursKeepTheirAlphaExceptTheArrowsWhichAreOpaque)
{
    const Colour halfRed = MakeColour(255, 0, 0, 0x80);
    DrawRectangle(rt, RECT{50, 50, 150, 120}, 3, halfRed);
    DrawLine(rt, POINT{50, 200}, POINT{150, 200}, 3, halfRed);
    DrawArrow(rt, POINT{50, 300}, POINT{250, 300}, 3, halfRed);
    // Premultiplied storage scales red by the alpha: 255 * 0x80 / 255 is 0x80, so both the alpha
    // and the red byte read 0x80. The arrow is given the same half red but must store full red,
    // sampled 10 pixels short of its tip.
    EXPECT_EQ(At(50, 80), 0x80800000u);
    EXPECT_EQ(At(100, 200), 0x80800000u);
    EXPECT_EQ(At(240, 300), kOpaqueRed);
    // Colours are the program's (red in the low byte): blue comes out blue.
    DrawLine(rt, POINT{50, 350}, POINT{150, 350}, 3, MakeColour(0, 0, 255, 255));
    EXPECT_EQ(At(100, 350), 0xFF0000FFu);
}

TEST_F(Renderers, TheHighlighterIsTranslucentWhateverItsColourAndBlends)
{
    SOUI::CRect all(0, 0, 400, 400);
    // Blending needs an opaque background to show. On white, red keeps 100 + 155 = 255, while
    // green and blue keep just the white's share of 155; the tolerance of 1 leaves room for
    // rounding.
    rt->ClearRect(&all, SOUI::RGBA(255, 255, 255, 255));
    DrawHighlight(rt, POINT{50, 100}, POINT{250, 100}, 1, kRed);
    const uint32_t blended = At(150, 100);
    EXPECT_EQ(blended >> 24, 0xFFu);
    EXPECT_EQ(blended >> 16 & 0xFF, 0xFFu);
    EXPECT_NEAR(static_cast<int>(blended >> 8 & 0xFF), 155, 1);  // 255 * (1 - 100/255)
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), 155, 1);

    // Over nothing: alpha 100, premultiplied.
    SOUI::SAutoRefPtr<SOUI::IRenderTarget> blank = MakeTarget(400, 400);
    DrawHighlight(blank, POINT{50, 100}, POINT{250, 100}, 1, kRed);
    // 100 is 0x64. With nothing beneath, the alpha byte is 0x64 and red, premultiplied, is 255 *
    // 100 / 255, again 0x64.
    EXPECT_EQ(PixelAt(TargetBitmap(blank), 150, 100), 0x64640000u);

    // The selector's hit colour with alpha 0xF1 is the one drawn opaque.
    DrawHighlight(blank, POINT{50, 200}, POINT{250, 200}, 1, MakeColour(200, 255, 200, 0xF1));
    EXPECT_EQ(PixelAt(TargetBitmap(blank), 150, 200), 0xFFC8FFC8u);
}

TEST_F(Renderers, TheHighlighterHasRoundEndsOnTheOuterSides)
{
    DrawHighlight(rt, POINT{100, 100}, POINT{200, 100}, 1, kRed);  // 10 wide: radius 5
    EXPECT_NE(At(97, 100), 0u);
    EXPECT_NE(At(203, 100), 0u);
    EXPECT_EQ(At(207, 100), 0u);
    // The corner lies 5 left of and 5 above the end point, about 7.1 away, which is outside a
    // radius of 5. The pixel at x 97 is 3 away and inside it.
    EXPECT_EQ(At(95, 95), 0u);  // a square end would cover this corner
    EXPECT_EQ(RowsPainted(150, 80, 120), 10);

    DrawHighlight(rt, POINT{300, 300}, POINT{250, 250}, 3, kRed);  // diagonal, radius 10
    // Each probe is 6 pixels out on both axes, about 8.5 from its end point, so within the radius
    // of 10. The points are given lower right first, which also checks that the caps face outwards
    // when the line runs backwards.
    EXPECT_NE(At(306, 306), 0u);
    EXPECT_NE(At(244, 244), 0u);
}

TEST_F(Renderers, ClippedToTheAnnotationRectangleWhenGivenOne)
{
    // Each entry draws one kind from x 20 to 180, across the clip's edge at x 100, so that a
    // single pair of counts can judge them all. The lambdas take the options as a parameter
    // because each is run twice, with a clip and without.
    const std::vector<std::pair<const char*, std::function<void(const RenderOptions&)>>> draws = {
        {"rectangle",
         [&](const RenderOptions& o) {
             DrawRectangle(rt, RECT{20, 20, 180, 60}, 3, kRed, o);
         }},
        {"ellipse",
         [&](const RenderOptions& o) {
             DrawEllipse(rt, RECT{20, 20, 180, 60}, 3, kRed, o);
         }},
        {"line",
         [&](const RenderOptions& o) {
             DrawLine(rt, POINT{20, 40}, POINT{180, 40}, 3, kRed, o);
         }},
        {"arrow",
         [&](const RenderOptions& o) {
             DrawArrow(rt, POINT{20, 40}, POINT{180, 40}, 3, kRed, o);
         }},
        {"stroke",
         [&](const RenderOptions& o) {
             DrawStroke(rt, {{20, 40}, {100, 30}, {180, 40}}, 3, kRed, o);
         }},
        {"highlighter",
         [&](const RenderOptions& o) {
             DrawHighlight(rt, POINT{20, 40}, POINT{180, 40}, 3, kRed, o);
         }},
    };
    for (const auto& [what, draw] : draws) {
        SOUI::CRect all(0, 0, 400, 400);
        // Clears what the previous shape left, which would otherwise be counted as this one's.
        rt->ClearRect(&all, 0);
        RenderOptions clipped;
        clipped.clip = RECT{0, 0, 100, 400};
        draw(clipped);
        int left = 0, right = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) left += At(x, y) != 0;
            for (int x = 100; x < 400; ++x) right += At(x, y) != 0;
        }
        EXPECT_GT(left, 0) << what;
        EXPECT_EQ(right, 0) << what << " drawn beyond the region";

        // Drawn over the clipped result without clearing: the right side has just been checked to
        // be empty, so ink found there now comes from this call. It proves that the shape does
        // reach past x 100 and that the clip held it back.
        draw(RenderOptions{});
        int beyond = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 100; x < 400; ++x) beyond += At(x, y) != 0;
        EXPECT_GT(beyond, 0) << what << " with no clip";
    }
}

TEST_F(Renderers, DegenerateShapesDrawNothing)
{
    DrawLine(rt, POINT{50, 50}, POINT{50, 50}, 5, kRed);
    DrawArrow(rt, POINT{50, 50}, POINT{50, 50}, 5, kRed);
    DrawHighlight(rt, POINT{50, 50}, POINT{50, 50}, 5, kRed);
    DrawStroke(rt, {}, 5, kRed);
    // Gets past the helper's check for an empty list, so here it is PaintStroke itself that must
    // leave the target blank.
    DrawStroke(rt, {{50, 50}}, 5, kRed);
    for (int y = 30; y < 70; ++y)
        for (int x = 30; x < 70; ++x) ASSERT_EQ(At(x, y), 0u) << x << "," << y;
}

TEST_F(Renderers, ADotIsFilledOverItsOutline)
{
    DrawDot(rt, POINT{100, 100}, 6, 2, MakeColour(255, 255, 255, 255), kRed);
    EXPECT_EQ(At(100, 100), kOpaqueRed);
    // Above the centre: red, then the outline's outer half in white, then nothing.
    std::vector<uint32_t> column;
    // Collapses the column into runs of equal pixels, walking up from the centre. Expecting
    // exactly three runs also rules out blended shades between fill, outline and background. The
    // outline's outer half ends about 6 + 1 = 7 from the centre, well inside the 10 pixels walked.
    for (int y = 100; y >= 90; --y)
        if (column.empty() || column.back() != At(100, y)) column.push_back(At(100, y));
    EXPECT_EQ(column, (std::vector<uint32_t>{kOpaqueRed, 0xFFFFFFFFu, 0u}));
    EXPECT_EQ(At(100, 110), 0u);
}

// One row of the table: draw receives the step that ScaleStep makes of scale, not the scale
// itself, and rows is the thickness expected at x 200, far from both ends.
struct ScaledWidth {
    const char* what;
    float scale;                                                 // the monitor's
    std::function<void(SOUI::IRenderTarget*, float step)> draw;  // horizontal, through (200, 100)
    int rows;
};

TEST_F(Renderers, WidthsFollowTheScaleStepOfTheMonitor)
{
    // The expected rows are the width at scale 1 times the step, cut to a whole number. Scale 1.5
    // counts as step 2, so 3 becomes 6 and the highlighter's 20 becomes 40. Scale 1.25 stays 1.25,
    // and 10 * 1.25 = 12.5 gives 12.
    const ScaledWidth cases[] = {
        {"line of size 3 at scale 1", 1.0f,
         [](SOUI::IRenderTarget* t, float step) {
             DrawLine(t, {50, 100}, {350, 100}, 3, kRed, {}, step);
         },
         3},
        {"line of size 3 at scale 1.5", 1.5f,
         [](SOUI::IRenderTarget* t, float step) {
             DrawLine(t, {50, 100}, {350, 100}, 3, kRed, {}, step);
         },
         6},
        {"highlighter of size 1 at scale 1.25", 1.25f,
         [](SOUI::IRenderTarget* t, float step) {
             DrawHighlight(t, {50, 100}, {350, 100}, 1, kRed, {}, step);
         },
         12},
        {"highlighter of size 3 at scale 1.5", 1.5f,
         [](SOUI::IRenderTarget* t, float step) {
             DrawHighlight(t, {50, 100}, {350, 100}, 3, kRed, {}, step);
         },
         40},
    };
    for (const ScaledWidth& c : cases) {
        // A blank target per case, because the whole column is counted and an earlier, wider line
        // would add its rows.
        SOUI::SAutoRefPtr<SOUI::IRenderTarget> target = MakeTarget(400, 400);
        c.draw(target, ScaleStep(c.scale));
        int rows = 0;
        for (int y = 0; y < 400; ++y) rows += PixelAt(TargetBitmap(target), 200, y) != 0;
        EXPECT_EQ(rows, c.rows) << c.what;
    }

    // The arrow, drawn as its kind is, keeps its head whatever the scale.
    SOUI::SAutoRefPtr<SOUI::IRenderTarget> plain = MakeTarget(400, 400);
    SOUI::SAutoRefPtr<SOUI::IRenderTarget> scaled = MakeTarget(400, 400);
    GraphicMetaData arrow;
    arrow.kind = kKindArrow;
    arrow.first = POINT{50, 100};
    arrow.second = POINT{220, 160};
    for (auto [target, step] : {std::pair{plain.get(), 1.0f}, std::pair{scaled.get(), 2.0f}})
        WithSurface(target, {}, [&](Gdiplus::Graphics& g) {
            // Goes through the kind table with steps 1 and 2, so the test covers what the arrow's
            // own paint function does with the step as well as the painter beneath it.
            FindKind(kKindArrow)->paint(g, arrow, ShapePaint{kRed, 3, step, false});
        });
    const auto* a = static_cast<const uint32_t*>(TargetBitmap(plain)->GetPixelBits());
    const auto* b = static_cast<const uint32_t*>(TargetBitmap(scaled)->GetPixelBits());
    EXPECT_TRUE(std::equal(a, a + 400 * 400, b));
    // Two blank pictures would also be equal, so this shows that an arrow was drawn. On the line
    // from (50, 100) to (220, 160), x 200 gives y = 100 + 150 * 60 / 170, about 153.
    EXPECT_NE(PixelAt(TargetBitmap(plain), 200, 153), 0u);
}

// ---- pixelation ----------------------------------------------------------------------------

// A picture whose blocks all average to something different, in B, G, R, x bytes.
std::vector<uint32_t> Pattern(int w, int h)
{
    // The top byte stays 0, so callers that need an opaque picture set it themselves. For example,
    // x 3, y 2 gives blue 23, green 10 and red 3 ^ 2 = 1, stored as 0x00010A17.
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(y) * w + x] = static_cast<uint32_t>((x * 7 + y) & 0xFF) |
                                                 static_cast<uint32_t>((y * 5) & 0xFF) << 8 |
                                                 static_cast<uint32_t>((x ^ y) & 0xFF) << 16;
    return px;
}

TEST(Pixelate, A1920x1080PictureAtLevel50Gives39By22BlocksAveragedOverWhatTheyHold)
{
    const int w = 1920, h = 1080, b = 50;
    const std::vector<uint32_t> source = Pattern(w, h);
    std::vector<uint32_t> out(source.size());
    PixelatePixels(reinterpret_cast<const uint8_t*>(source.data()), w * 4, reinterpret_cast<uint8_t*>(out.data()),
                   w * 4, w, h, b);
    int columns = 0, rows = 0;
    for (int y0 = 0; y0 < h; y0 += b, ++rows) {
        columns = 0;
        for (int x0 = 0; x0 < w; x0 += b, ++columns) {
            // Blocks at the right and bottom edges are cut to the picture, and n below counts just
            // the pixels they hold: a last-column block is 20 * 50 = 1000 pixels, not 2500.
            // Dividing by the full block size would darken the edges.
            const int x1 = std::min(x0 + b, w), y1 = std::min(y0 + b, h);
            uint32_t sum[3] = {0, 0, 0};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    for (int ch = 0; ch < 3; ++ch) sum[ch] += source[static_cast<size_t>(y) * w + x] >> (8 * ch) & 0xFF;
            const uint32_t n = static_cast<uint32_t>((x1 - x0) * (y1 - y0));
            // The averages are whole-number divisions that drop the remainder, and the result is
            // opaque although the source's top byte is 0. A full block sums to at most 2500 * 255
            // = 637500 per channel, so 32 bits are enough.
            const uint32_t expected = 0xFF000000u | (sum[2] / n) << 16 | (sum[1] / n) << 8 | sum[0] / n;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    ASSERT_EQ(out[static_cast<size_t>(y) * w + x], expected) << "block at " << x0 << "," << y0;
        }
    }
    // 1920 is 38 blocks of 50 and 20 over, 1080 is 21 blocks and 30 over; the remainders make the
    // 39th column and the 22nd row.
    EXPECT_EQ(columns, 39);
    EXPECT_EQ(rows, 22);
    // The last column is 20 wide, the last row 30 high: they differ from their neighbours there.
    EXPECT_NE(out[1899], out[1900]);
    EXPECT_EQ(out[1900], out[1919]);
    EXPECT_NE(out[1049u * w], out[1050u * w]);
    EXPECT_EQ(out[1050u * w], out[1079u * w]);
}

TEST(Pixelate, AFlatColourStaysAsItIs)
{
    const int w = 1920, h = 1080;
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0xFF123456u);
    // Source and destination are the same buffer, so this also checks that pixelating in place
    // works.
    PixelatePixels(reinterpret_cast<uint8_t*>(px.data()), w * 4, reinterpret_cast<uint8_t*>(px.data()), w * 4, w, h,
                   10);
    for (uint32_t p : px) ASSERT_EQ(p, 0xFF123456u);
}

TEST(Pixelate, GdiplusBitmapsAndToolkitPicturesGiveTheSamePixels)
{
    const int w = 333, h = 211;
    std::vector<uint32_t> source = Pattern(w, h);
    std::vector<uint32_t> expected(source.size());
    PixelatePixels(reinterpret_cast<const uint8_t*>(source.data()), w * 4, reinterpret_cast<uint8_t*>(expected.data()),
                   w * 4, w, h, 16);

    // This constructor uses the given memory instead of copying it, so Pixelate writes into
    // source. The expected pixels must be computed before that, and source has to outlive the
    // bitmap.
    Gdiplus::Bitmap bitmap(w, h, w * 4, PixelFormat32bppRGB, reinterpret_cast<BYTE*>(source.data()));
    Pixelate(&bitmap, 16);
    Gdiplus::Color c;
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 5) {
            bitmap.GetPixel(x, y, &c);
            ASSERT_EQ(c.GetValue(), expected[static_cast<size_t>(y) * w + x]) << x << "," << y;
        }

    SOUI::SAutoRefPtr<SOUI::IBitmapS> picture;
    SOUI::SAutoRefPtr<SOUI::IRenderFactory> factory;
    factory.Attach(new SOUI::SRenderFactory_GDI());
    factory->CreateBitmap(&picture);
    const std::vector<uint32_t> opaque = [&] {
        std::vector<uint32_t> p = Pattern(w, h);
        // The toolkit stores premultiplied ARGB, where colour under an alpha of 0 makes no sense,
        // so the pattern is made opaque first. It is generated again because source has been
        // pixelated by now.
        for (uint32_t& v : p) v |= 0xFF000000u;
        return p;
    }();
    picture->Init(w, h, opaque.data());
    const auto made = MakePixelatedPicture(picture, 16);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->level, 16);
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 5) {
            made->bitmap->GetPixel(x, y, &c);
            ASSERT_EQ(c.GetValue(), expected[static_cast<size_t>(y) * w + x]) << x << "," << y;
        }

    // The source keeps a copy per level up to its capacity and makes one anew only when asked
    // for a level it does not keep.
    MosaicSource source2(2);
    const auto ten = source2.For(picture, 10);
    EXPECT_EQ(source2.For(picture, 10), ten);
    const auto thirty = source2.For(picture, 30);
    // Asking for 10 again makes 30 the one unused for longest. Without this call, 10 would be the
    // older of the two kept and would give way to 20.
    EXPECT_EQ(source2.For(picture, 10), ten);
    source2.For(picture, 20);  // the least recently used (30) goes
    EXPECT_EQ(source2.For(picture, 10), ten);
    EXPECT_NE(source2.For(picture, 30), thirty);
    // No picture gives no result, even though a copy for level 10 is held at this point.
    EXPECT_FALSE(source2.For(nullptr, 10));
}

// ---- the mosaic layer ----------------------------------------------------------------------

class MosaicLayer : public testing::Test {
protected:
    void SetUp() override
    {
        factory_.Attach(new SOUI::SRenderFactory_GDI());
        std::vector<uint32_t> px = Pattern(kW, kH);
        for (uint32_t& v : px) v |= 0xFF000000u;
        factory_->CreateBitmap(&canvas.frozen);
        canvas.frozen->Init(kW, kH, px.data());
        canvas.penSize = 5;
    }
    // The frozen picture pixelated at a level, as a pixel at a canvas point.
    uint32_t Pixelated(int level, int x, int y)
    {
        // An empty vector marks a level not computed yet. Each level is pixelated once per test
        // and then looked up, as doing the whole 1920 by 1080 picture for every compared pixel
        // would be far too slow.
        auto& p = pixelated_[level];
        if (p.empty()) {
            p.resize(static_cast<size_t>(kW) * kH);
            PixelatePixels(static_cast<const uint8_t*>(canvas.frozen->GetPixelBits()), kW * 4,
                           reinterpret_cast<uint8_t*>(p.data()), kW * 4, kW, kH, level);
        }
        return p[static_cast<size_t>(y) * kW + x];
    }
    // Along the stroke's centre line the layer shows the pixelated picture at the same point.
    void ExpectPaintedFrom(SOUI::IBitmapS* layer, RECT area, int level, int y, int x0, int x1)
    {
        // The layer covers just its area, so canvas points are shifted by the area's corner before
        // reading. A failed ASSERT leaves this helper and not the calling test, which goes on with
        // its next check.
        for (int x = x0; x < x1; ++x)
            ASSERT_EQ(PixelAt(layer, x - area.left, y - area.top), Pixelated(level, x, y))
                << "level " << level << " at " << x << "," << y;
    }

    static constexpr int kW = 1920, kH = 1080;
    SOUI::SAutoRefPtr<SOUI::IRenderFactory> factory_;
    std::map<int, std::vector<uint32_t>> pixelated_;
    FakeCanvas canvas;
    History history;
    RedoStack redo;
    // Declared last because it is built from the canvas, history and redo stack above: they exist
    // before it and are destroyed after it.
    GraphicCollection c{&canvas, history, redo};
};

TEST_F(MosaicLayer, StrokesShowTheBlocksOfTheirOwnLevelWhereTheyWereAveraged)
{
    // With no mosaic added there is no layer at all, rather than a blank one.
    EXPECT_FALSE(c.RenderMosaics());
    ASSERT_TRUE(c.AddMosaic({{303, 300}, {607, 300}}, 5, 10));
    ASSERT_TRUE(c.AddMosaic({{303, 600}, {607, 600}}, 5, 30));
    SOUI::SAutoRefPtr<SOUI::IBitmapS> layer = c.RenderMosaics();
    ASSERT_TRUE(layer);
    const RECT area = c.MosaicArea();
    // The area reaches 132 pixels beyond the strokes' points on every side: 303 - 132 = 171 and
    // 607 + 132 = 739. Its corner is not on a multiple of 10 or 30, so blocks counted from the
    // layer's corner instead of the picture's would fail the comparisons below.
    EXPECT_EQ(area, (RECT{171, 168, 739, 732}));
    ExpectPaintedFrom(layer, area, 10, 300, 310, 600);
    ExpectPaintedFrom(layer, area, 30, 600, 310, 600);
    EXPECT_EQ(PixelAt(layer, 450 - area.left, 450 - area.top), 0u);  // between the strokes

    // Drawn again after an undo of a third stroke, each keeps its own block size.
    ASSERT_TRUE(c.AddMosaic({{303, 450}, {607, 450}}, 5, 20));
    // Takes back the newest mosaic, the one at y 450, and puts it on the redo stack. The layer and
    // its area are asked for again afterwards, since the earlier ones describe the state before.
    c.ApplyUndo(History::CommandPack{kCommandCreate, false, -1, -1, -1, {}, {}, {}, {}, kMosaicTarget, 0}, false);
    EXPECT_EQ(redo.Count(), 1u);
    layer = c.RenderMosaics();
    ExpectPaintedFrom(layer, c.MosaicArea(), 10, 300, 310, 600);
    ExpectPaintedFrom(layer, c.MosaicArea(), 30, 600, 310, 600);
    EXPECT_EQ(PixelAt(layer, 450 - c.MosaicArea().left, 450 - c.MosaicArea().top), 0u);
}

TEST_F(MosaicLayer, TheBrushIsWiderAtAHigherScaleStep)
{
    canvas.scaleStep = 1.25f;
    ASSERT_TRUE(c.AddMosaic({{300, 300}, {600, 300}}, 5, 10));
    SOUI::SAutoRefPtr<SOUI::IBitmapS> layer = c.RenderMosaics();
    ASSERT_TRUE(layer);
    const RECT area = c.MosaicArea();
    int rows = 0;
    for (int y = 0; y < layer->Height(); ++y) rows += PixelAt(layer, 450 - area.left, y) != 0;
    EXPECT_EQ(rows, 37);  // 30 * 1.25, truncated
}

// ---- the stroke preview --------------------------------------------------------------------

TEST_F(Renderers, ThePreviewShowsTheStrokeInProgressInsideTheRegion)
{
    StrokeInProgress s;
    s.Press(POINT{50, 50}, kKindRectangle, 3, RECT{0, 0, 200, 400}, RECT{0, 0, 400, 400});
    // A press without a move must paint nothing, which also leaves the target blank for the checks
    // that follow.
    s.PaintPreview(rt, kRed, nullptr);  // nothing dragged yet
    EXPECT_EQ(At(50, 50), 0u);
    s.Move(POINT{300, 150}, false);  // held at the region's right edge
    s.PaintPreview(rt, kRed, nullptr);
    EXPECT_EQ(At(50, 100), kOpaqueRed);
    EXPECT_EQ(At(150, 50), kOpaqueRed);
    EXPECT_EQ(At(199, 100), kOpaqueRed);
    EXPECT_EQ(At(201, 100), 0u);  // the pen's outer half, beyond the region
    // Had the corner followed the pointer to x 300, the top edge would run through this point.
    EXPECT_EQ(At(250, 50), 0u);
    EXPECT_EQ(At(100, 100), 0u);

    // A mosaic preview paints from the picture it is given.
    std::vector<uint32_t> flat(400 * 400, 0xFF00FF00u);
    Gdiplus::Bitmap picture(400, 400, 400 * 4, PixelFormat32bppRGB, reinterpret_cast<BYTE*>(flat.data()));
    StrokeInProgress m;
    m.Press(POINT{20, 300}, kKindMosaic, 1, RECT{0, 0, 400, 400}, RECT{0, 0, 400, 400});
    m.Move(POINT{150, 300}, false);
    m.PaintPreview(rt, kRed, &picture);
    // Green, although red is passed as the colour: a mosaic takes its pixels from the picture. The
    // second probe, 20 below the centre line, lies outside the brush.
    EXPECT_EQ(At(100, 300), 0xFF00FF00u);
    EXPECT_EQ(At(100, 320), 0u);
}

}  // namespace
