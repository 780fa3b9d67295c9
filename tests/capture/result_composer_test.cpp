// The result image's composition without a window: the frozen picture's part under the
// selection, the drawings' layers cut to it in their order, and the text drawn last.
#include "bitmap_conversions.h"
#include "result_composer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <souistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using SOUI::IBitmapS;
using SOUI::SAutoRefPtr;

// Both sizes are bounded by FrozenPixel: at the last column 39 * 5 is 195 and at the last row 29 *
// 7 is 203, so each product stays within its 8-bit channel. Beyond 52 columns or 37 rows a product
// would spill into the next channel and positions could no longer be told apart.
constexpr int kW = 40, kH = 30;

// Every frozen pixel is different: its position can be read back from its colour.
uint32_t FrozenPixel(int x, int y) { return 0xFF000000u | (uint32_t)(x * 5) << 16 | (uint32_t)(y * 7) << 8 | 0x11; }

// Both are opaque, and neither can be mistaken for a frozen pixel, whose low byte is 0x11.
constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

// Each test gets a fresh render factory, used both for building the input bitmaps and for the
// composing under test, so sources and result come from the same renderer.
class Compose : public testing::Test {
protected:
    // Attach takes over the reference the new object starts with; plain assignment would add a
    // second one and the factory would never be freed.
    void SetUp() override { factory_.Attach(new SOUI::SRenderFactory_GDI()); }

    SAutoRefPtr<IBitmapS> Bitmap(int w, int h, const std::function<uint32_t(int, int)>& pixel)
    {
        // Rows are stored top to bottom with no padding, so pixel (x, y) sits at y * w + x.
        std::vector<uint32_t> px((size_t)w * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[(size_t)y * w + x] = pixel(x, y);
        SAutoRefPtr<IBitmapS> b;
        factory_->CreateBitmap(&b);
        b->Init(w, h, px.data());
        return b;
    }

    // A layer of one colour over `area`, clear outside `painted` (canvas pixels).
    SAutoRefPtr<IBitmapS> Layer(const RECT& area, const RECT& painted, uint32_t colour)
    {
        // The lambda receives positions inside the layer's bitmap and adds the area's corner to
        // get canvas pixels. PtInRect leaves out the right and bottom edges, so a painted span of
        // 2 to 18 colours columns 2 to 17. The value 0 is fully transparent, which lets whatever
        // lies below show through.
        return Bitmap(area.right - area.left, area.bottom - area.top, [&](int x, int y) {
            const POINT p{area.left + x, area.top + y};
            return PtInRect(&painted, p) ? colour : 0u;
        });
    }

    SAutoRefPtr<SOUI::IRenderFactory> factory_;
};

// A result bitmap's pixels, top-down; the bitmap goes.
std::vector<uint32_t> PixelsOf(HBITMAP bitmap, int w, int h)
{
    BITMAPINFO info = TopDownBitmapInfo(w, h);
    std::vector<uint32_t> px((size_t)w * h);
    HDC memory = CreateCompatibleDC(nullptr);
    const int lines = GetDIBits(memory, bitmap, 0, h, px.data(), &info, DIB_RGB_COLORS);
    DeleteDC(memory);
    DeleteObject(bitmap);
    if (lines != h) px.clear();
    return px;
}

TEST_F(Compose, TheSelectionsPartWithItsLayersInOrder)
{
    SAutoRefPtr<IBitmapS> frozen = Bitmap(kW, kH, FrozenPixel);
    // The red layer reaches past the selection's left edge; the blue one lies over part of it.
    const RECT redArea{0, 8, 20, 20}, redPainted{2, 10, 18, 18};
    const RECT blueArea{14, 12, 30, 26}, bluePainted{14, 12, 30, 26};
    SAutoRefPtr<IBitmapS> red = Layer(redArea, redPainted, kRed);
    SAutoRefPtr<IBitmapS> blue = Layer(blueArea, bluePainted, kBlue);
    ResultParts parts;
    parts.frozen = frozen;
    parts.selection = RECT{10, 5, 34, 25};
    parts.layers = {ResultLayer{red, redArea}, ResultLayer{nullptr, RECT{0, 0, kW, kH}}, ResultLayer{blue, blueArea}};
    HBITMAP bitmap = ComposeResultBitmap(factory_, parts, nullptr, nullptr);
    ASSERT_NE(bitmap, nullptr);
    BITMAP size{};
    GetObjectW(bitmap, sizeof(size), &size);
    ASSERT_EQ(size.bmWidth, 24);
    ASSERT_EQ(size.bmHeight, 20);
    const std::vector<uint32_t> px = PixelsOf(bitmap, 24, 20);
    ASSERT_EQ(px.size(), 24u * 20u);

    struct Case {
        const char* what;
        POINT canvas;
        uint32_t expected;
    };
    const Case cases[] = {
        {"the frozen picture at the selection's corner", {10, 5}, FrozenPixel(10, 5)},
        {"the frozen picture at its far corner", {33, 24}, FrozenPixel(33, 24)},
        {"the red layer inside the selection", {12, 11}, kRed},
        {"the red layer's clear part", {12, 19}, FrozenPixel(12, 19)},
        {"blue over red where both are", {15, 15}, kBlue},
        {"blue alone", {25, 20}, kBlue},
        {"the frozen picture right of the blue layer", {31, 20}, FrozenPixel(31, 20)},
    };
    for (const Case& c : cases) EXPECT_EQ(px[(size_t)(c.canvas.y - 5) * 24 + (c.canvas.x - 10)], c.expected) << c.what;
}

// A captured picture's alpha bytes are whatever the capture left (BitBlt leaves zeros); the
// result is opaque all the same, with nothing drawn on it, and where the selection reaches
// past the picture it is opaque black. So it is in a bitmap the canvas reserved for it, which
// the composition takes.
TEST_F(Compose, EveryPixelIsOpaqueWhateverThePicturesAlpha)
{
    SAutoRefPtr<IBitmapS> frozen = Bitmap(kW, kH, [](int x, int y) { return FrozenPixel(x, y) & 0x00FFFFFFu; });
    struct Case {
        const char* what;
        RECT selection;
        POINT canvas;
        uint32_t expected;
    };
    const Case cases[] = {
        {"inside the picture", RECT{5, 5, 25, 20}, {12, 9}, FrozenPixel(12, 9)},
        {"a selection past the right edge, on the picture", RECT{30, 0, 50, 10}, {35, 4}, FrozenPixel(35, 4)},
        {"a selection past the right edge, beyond it", RECT{30, 0, 50, 10}, {45, 4}, 0xFF000000u},
    };
    auto* gdi = static_cast<SOUI::SRenderFactory_GDI*>(factory_.get());
    for (bool reserved : {false, true})
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (reserved ? ", reserved" : "");
            ResultParts parts;
            parts.frozen = frozen;
            parts.selection = c.selection;
            const int w = c.selection.right - c.selection.left, h = c.selection.bottom - c.selection.top;
            if (reserved) gdi->ReserveBuffer(SOUI::CSize(w, h));
            const std::vector<uint32_t> px = PixelsOf(ComposeResultBitmap(factory_, parts, nullptr, nullptr), w, h);
            EXPECT_TRUE(gdi->ReservedSizes().empty()) << what;
            ASSERT_EQ(px.size(), (size_t)w * h) << what;
            EXPECT_EQ(px[(size_t)(c.canvas.y - c.selection.top) * w + (c.canvas.x - c.selection.left)], c.expected)
                << what;
        }
}

TEST_F(Compose, NothingWithoutASelectionOrAPicture)
{
    SAutoRefPtr<IBitmapS> frozen = Bitmap(kW, kH, FrozenPixel);
    struct Case {
        const char* what;
        IBitmapS* frozen;
        RECT selection;
    };
    const Case cases[] = {
        {"empty selection", frozen, RECT{10, 10, 10, 20}},
        {"upside-down selection", frozen, RECT{10, 20, 20, 10}},
        {"no picture", nullptr, RECT{10, 10, 20, 20}},
    };
    for (const Case& c : cases) {
        ResultParts parts;
        parts.frozen = c.frozen;
        parts.selection = c.selection;
        EXPECT_EQ(ComposeResultBitmap(factory_, parts, nullptr, nullptr), nullptr) << c.what;
    }
}

TEST_F(Compose, TheBitmapHoldsTheRegionWithTheTextDrawnLastAtTheSelectionsOrigin)
{
    SAutoRefPtr<IBitmapS> frozen = Bitmap(kW, kH, FrozenPixel);
    ResultParts parts;
    parts.frozen = frozen;
    parts.selection = RECT{10, 5, 34, 25};
    POINT origin{-1, -1};
    // A bitmap compatible with the screen, as the canvas asks for; the text's stand-in marks
    // the result's pixels (2, 3) to (5, 6).
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = ComposeResultBitmap(factory_, parts, screen, [&](HDC dc, POINT at) {
        origin = at;
        const RECT mark{2, 3, 6, 7};
        HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
        FillRect(dc, &mark, green);
        DeleteObject(green);
    });
    ReleaseDC(nullptr, screen);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(origin, (POINT{10, 5}));
    const std::vector<uint32_t> px = PixelsOf(bitmap, 24, 20);
    ASSERT_EQ(px.size(), 24u * 20u);
    EXPECT_EQ(px[0] & 0xFFFFFFu, FrozenPixel(10, 5) & 0xFFFFFFu);
    EXPECT_EQ(px[19 * 24 + 23] & 0xFFFFFFu, FrozenPixel(33, 24) & 0xFFFFFFu);
    EXPECT_EQ(px[4 * 24 + 3] & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(px[8 * 24 + 3] & 0xFFFFFFu, FrozenPixel(13, 13) & 0xFFFFFFu);
}

}  // namespace
