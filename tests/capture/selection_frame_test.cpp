// The selection's dotted border: which pixels a 2-pixel pen of 2-pixel dots covers along an
// outline (the pen straddling it, the dots running clockwise from the top-left corner), and
// the canvas's painter putting exactly those on its target, whatever part of the canvas a
// paint takes.
#include "dotted_border.h"
#include "selection_frame.h"

#include <gtest/gtest.h>

#include <souistd.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using SOUI::IBitmapS;
using SOUI::IRenderTarget;
using SOUI::SAutoRefPtr;

// The border of `outline` over a w x h grid, a row a string: '#' covered, '.' not.
std::vector<std::string> Picture(const RECT& outline, int w, int h)
{
    std::vector<std::string> rows(h, std::string(w, '.'));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (DottedBorderCovers(outline, x, y)) rows[y][x] = '#';
    return rows;
}

}  // namespace

TEST(DottedBorder, TwoPixelDotsClockwiseFromTheTopLeftCornerAPixelEachSideOfTheOutline)
{
    struct Case {
        const char* what;
        RECT outline;
        std::vector<std::string> picture;
    };
    const Case cases[] = {
        // 8 x 5: along the top 0..8, down the right 8..13, back along the bottom 13..21, up
        // the left 21..26 of the 26 around; a dot wherever the distance modulo 4 is 0 or 1, the
        // corners' squares taking the dots of both edges that meet there.
        {"an 8 x 5 outline",
         RECT{1, 1, 9, 6},
         {"###..##.##",
          "###..##.##",
          "##......##",
          "##........",
          "..........",
          "###..##.##",
          "###..##.##",
          ".........."}},
        {"a 1 x 1 outline",
         RECT{2, 2, 3, 3},
         {"......",
          ".###..",
          ".###..",
          "......",
          "......"}},
    };
    for (const Case& c : cases) {
        const int w = (int)c.picture[0].size(), h = (int)c.picture.size();
        EXPECT_EQ(Picture(c.outline, w, h), c.picture) << c.what;
    }
    // Nothing outside the bands, which hold all of it.
    const RECT outline{10, 7, 60, 40};
    int outside = 0, covered = 0;
    const std::array<RECT, 4> bands = DottedBorderBands(outline);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 70; ++x) {
            if (!DottedBorderCovers(outline, x, y)) continue;
            ++covered;
            const POINT p{x, y};
            bool in = false;
            for (const RECT& b : bands) in = in || PtInRect(&b, p);
            if (!in) ++outside;
        }
    EXPECT_EQ(outside, 0);
    // Half of the two rows and columns along the 166 pixels around, give or take the corners.
    EXPECT_NEAR(covered, 166, 8);
}

namespace {

constexpr int kW = 240, kH = 160;
constexpr uint32_t kGround = 0xFF204060u, kWhite = 0xFFFFFFFFu;

SAutoRefPtr<IRenderTarget> Target(SOUI::IRenderFactory* factory)
{
    std::vector<uint32_t> ground((size_t)kW * kH, kGround);
    SAutoRefPtr<IBitmapS> bitmap;
    factory->CreateBitmap(&bitmap);
    bitmap->Init(kW, kH, ground.data());
    SAutoRefPtr<IRenderTarget> rt;
    factory->CreateRenderTarget(&rt, 1, 1);
    rt->SelectObject(bitmap, nullptr);
    return rt;
}

}  // namespace

TEST(SelectionFrame, PaintsTheBorderWhereThePaintReachesAndNothingElse)
{
    SAutoRefPtr<SOUI::IRenderFactory> factory;
    factory.Attach(new SOUI::SRenderFactory_GDI());
    struct Case {
        const char* what;
        RECT selection;
        bool fixed;
        RECT clip;
    };
    const Case cases[] = {
        {"inside the canvas", RECT{40, 30, 170, 120}, false, RECT{0, 0, kW, kH}},
        {"a fixed region: a pixel further out", RECT{40, 30, 170, 120}, true, RECT{0, 0, kW, kH}},
        {"the whole canvas, its outer half cut off", RECT{0, 0, kW, kH}, false, RECT{0, 0, kW, kH}},
        {"a band's paint", RECT{40, 30, 170, 120}, false, RECT{0, 56, kW, 88}},
        {"a paint reaching past the canvas", RECT{100, 60, kW, kH}, false, RECT{-20, -20, kW + 20, kH + 20}},
    };
    const std::array<RECT, 8> noHandles{};
    for (const Case& c : cases) {
        SelectionFramePainter painter;
        SAutoRefPtr<IRenderTarget> rt = Target(factory);
        painter.PaintFrame(rt, c.selection, c.fixed, noHandles, c.clip);
        RECT outline = c.selection;
        if (c.fixed) InflateRect(&outline, 1, 1);
        auto* bitmap = static_cast<IBitmapS*>(rt->GetCurrentObject(SOUI::OT_BITMAP));
        const auto* px = static_cast<const uint32_t*>(bitmap->GetPixelBits());
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const POINT p{x, y};
                const bool expected = PtInRect(&c.clip, p) && DottedBorderCovers(outline, x, y);
                if (px[(size_t)y * kW + x] != (expected ? kWhite : kGround)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << c.what;
    }
}
