// The selection's dotted border as the canvas paints it, against GDI+ drawing the same pen
// over the whole target: the same pixels wherever the border lies (inside the canvas, along
// its edges, too small for an inside), whether a paint's clip takes all of it or a band, and
// when the kept pixels are replayed.
#include "selection_frame.h"

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <souistd.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using SOUI::IBitmapS;
using SOUI::IRenderTarget;
using SOUI::SAutoRefPtr;

constexpr int kW = 240, kH = 160;
constexpr uint32_t kGround = 0xFF204060u;

class Frame : public testing::Test {
protected:
    static void SetUpTestSuite() { Gdiplus::GdiplusStartup(&token_, &input_, nullptr); }
    static void TearDownTestSuite() { Gdiplus::GdiplusShutdown(token_); }
    void SetUp() override { factory_.Attach(new SOUI::SRenderFactory_GDI()); }

    // A target of the canvas's kind, filled with one opaque colour.
    SAutoRefPtr<IRenderTarget> Target()
    {
        std::vector<uint32_t> ground((size_t)kW * kH, kGround);
        SAutoRefPtr<IBitmapS> bitmap;
        factory_->CreateBitmap(&bitmap);
        bitmap->Init(kW, kH, ground.data());
        SAutoRefPtr<IRenderTarget> rt;
        factory_->CreateRenderTarget(&rt, 1, 1);
        rt->SelectObject(bitmap, nullptr);
        return rt;
    }
    static std::vector<uint32_t> Pixels(IRenderTarget* rt)
    {
        auto* bitmap = static_cast<IBitmapS*>(rt->GetCurrentObject(SOUI::OT_BITMAP));
        const auto* p = static_cast<const uint32_t*>(bitmap->GetPixelBits());
        return std::vector<uint32_t>(p, p + (size_t)kW * kH);
    }
    // The border as GDI+ draws it over a whole target of the ground colour.
    static std::vector<uint32_t> Reference(const RECT& border)
    {
        std::vector<uint32_t> px((size_t)kW * kH, kGround);
        Gdiplus::Bitmap surface(kW, kH, kW * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(px.data()));
        Gdiplus::Graphics g(&surface);
        Gdiplus::Pen pen(Gdiplus::Color(0xFFFFFFFF), 2);
        pen.SetDashStyle(Gdiplus::DashStyleDot);
        g.DrawRectangle(&pen, (int)border.left, (int)border.top, (int)(border.right - border.left),
                        (int)(border.bottom - border.top));
        return px;
    }

    static ULONG_PTR token_;
    static Gdiplus::GdiplusStartupInput input_;
    SAutoRefPtr<SOUI::IRenderFactory> factory_;
};

ULONG_PTR Frame::token_ = 0;
Gdiplus::GdiplusStartupInput Frame::input_;

}  // namespace

TEST_F(Frame, TheBorderIsGdiplusOwnWhereverItLiesAndHoweverItIsClipped)
{
    struct Case {
        const char* what;
        RECT selection;
    };
    const Case cases[] = {
        {"inside the canvas", RECT{40, 30, 170, 120}},
        {"the whole canvas", RECT{0, 0, kW, kH}},
        {"along the right and bottom edges", RECT{100, 60, kW, kH}},
        {"too small for an inside", RECT{60, 50, 66, 53}},
    };
    const std::array<RECT, 8> noHandles{};
    const RECT whole{0, 0, kW, kH}, band{0, 56, kW, 88};
    for (const Case& c : cases) {
        const std::vector<uint32_t> expected = Reference(c.selection);
        SelectionFramePainter painter;
        // The first paint draws it, the second replays what was kept.
        for (int round = 0; round < 2; ++round) {
            SAutoRefPtr<IRenderTarget> rt = Target();
            painter.PaintFrame(rt, c.selection, false, noHandles, whole);
            EXPECT_EQ(Pixels(rt), expected) << c.what << ", paint " << round + 1;
        }
        // A band's paint: the border's pixels in the band, nothing outside it.
        SelectionFramePainter banded;
        SAutoRefPtr<IRenderTarget> rt = Target();
        banded.PaintFrame(rt, c.selection, false, noHandles, band);
        const std::vector<uint32_t> px = Pixels(rt);
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const size_t i = (size_t)y * kW + x;
                const bool inBand = y >= band.top && y < band.bottom;
                if (px[i] != (inBand ? expected[i] : kGround)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << c.what << ", a band's paint";
    }
}
