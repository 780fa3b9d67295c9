// The monitors of the two-monitor bench, point lookups and scales, and the frozen image.
#include "capture_session.h"
#include "gdiplus_bitmaps.h"
#include "test_support.h"

#include <gdiplus.h>

#include <gtest/gtest.h>

namespace {

const RECT kFirst{0, 0, 1920, 1080};
const RECT kSecond{1920, 0, 3200, 1024};

class Monitors2 : public testing::Test {
protected:
    void SetUp() override { screen_.Monitors().Inventory(); }

    ScreenModel screen_;
    CaptureSession session_{screen_};
};

// The colour of the pixel (x, y) in a B, G, R, A buffer of the given width.
COLORREF PixelAt(const uint8_t* pixels, int width, int x, int y)
{
    const uint8_t* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
    return RGB(p[2], p[1], p[0]);
}

}  // namespace

TEST_F(Monitors2, BothMonitorsWithPhysicalRectangles)
{
    const auto& monitors = screen_.Monitors().Records();
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0]->DeviceName(), L"\\\\.\\DISPLAY1");
    EXPECT_EQ(monitors[0]->PhysicalRect(), kFirst);
    EXPECT_EQ(monitors[1]->DeviceName(), L"\\\\.\\DISPLAY2");
    EXPECT_EQ(monitors[1]->PhysicalRect(), kSecond);
    // This process is not DPI-aware here and Wine does not virtualise: logical = physical.
    EXPECT_EQ(monitors[1]->LogicalRect(), kSecond);
    EXPECT_NE(monitors[1]->Monitor(), nullptr);
    EXPECT_EQ(screen_.Monitors().DesktopBounds(), (RECT{0, 0, 3200, 1080}));
}

TEST_F(Monitors2, PointLookupsWithInclusiveEdges)
{
    struct Case {
        POINT p;
        int index;
    } cases[] = {
        {{0, 0}, 0},      {{1919, 1079}, 0}, {{1920, 1080}, 0},  // right and bottom edges belong too
        {{1920, 500}, 0},                                        // the shared edge: the first monitor
        {{1921, 500}, 1}, {{3200, 1024}, 1}, {{3201, 0}, -1},   {{2500, 1050}, -1}, {{-1, 0}, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screen_.Monitors().IndexAt(c.p.x, c.p.y), c.index) << c.p;
        EXPECT_EQ(screen_.Monitors().At(c.p) != nullptr, c.index >= 0) << c.p;
    }
    EXPECT_EQ(screen_.Monitors().RectAt(POINT{2500, 100}), kSecond);
    EXPECT_EQ(screen_.Monitors().RectAt(POINT{5000, 5000}), RECT{});
}

TEST_F(Monitors2, ScalesFollowTheRectangles)
{
    // A monitor the system reports at 150 %: logical 1280 / 1.5 wide.
    screen_.Monitors().Records()[1]->SetLogicalRect(RECT{1920, 0, 1920 + 853, 683});
    EXPECT_NEAR(screen_.Monitors().ScaleAt(POINT{2500, 100}), 1280.0f / 853.0f, 1e-6);
    EXPECT_FLOAT_EQ(screen_.Monitors().ScaleAt(POINT{100, 100}), 1.0f);
    // A logical rectangle without width gives no division by zero.
    screen_.Monitors().Records()[0]->SetLogicalRect(RECT{});
    EXPECT_FLOAT_EQ(screen_.Monitors().ScaleAt(POINT{100, 100}), 1.0f);

    // The capture's monitor as the editor follows it.
    session_.CaptureMonitorAt(POINT{2500, 100});
    MonitorScale s = session_.Scale();
    EXPECT_NEAR(s.widthRatio, 1280.0f / 1920.0f, 1e-6);
    EXPECT_NEAR(s.scale, 1280.0f / 853.0f, 1e-6);
    EXPECT_EQ(s.step, 2.0f);
    // No monitor at the capture point: scale 1 throughout.
    CaptureSession elsewhere(screen_);
    elsewhere.CaptureMonitorAt(POINT{5000, 5000});
    s = elsewhere.Scale();
    EXPECT_EQ(s.scale, 1.0f);
    EXPECT_EQ(s.step, 1.0f);
    EXPECT_EQ(s.widthRatio, 1.0f);
    EXPECT_EQ(elsewhere.CaptureMonitorIndex(), -1);
}

TEST_F(Monitors2, FrozenImageIsTheMonitorUnderThePointAlone)
{
    // Known colours at known places on both monitors.
    ColouredWindow onFirst(RECT{100, 100, 400, 300}, RGB(255, 0, 0));
    ColouredWindow onSecond(RECT{2020, 100, 2320, 300}, RGB(0, 200, 0));
    ColouredWindow corner(RECT{3100, 924, 3200, 1024}, RGB(0, 0, 255));
    ASSERT_TRUE(onFirst.WaitShown());
    ASSERT_TRUE(onSecond.WaitShown());
    ASSERT_TRUE(corner.WaitShown());

    session_.CaptureMonitorAt(POINT{2500, 500});
    EXPECT_EQ(session_.CaptureMonitorIndex(), 1);
    HBITMAP frozen = session_.TakePendingCapture();
    ASSERT_NE(frozen, nullptr);
    int width = 0, height = 0, channels = 0;
    auto pixels = HbitmapToPixels(frozen, &width, &height, &channels);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 1024);
    EXPECT_EQ(channels, 4);
    // The second monitor's own pixels, in its own coordinates.
    EXPECT_EQ(PixelAt(pixels.get(), width, 100, 100), RGB(0, 200, 0));
    EXPECT_EQ(PixelAt(pixels.get(), width, 399, 199), RGB(0, 200, 0));
    EXPECT_NE(PixelAt(pixels.get(), width, 401, 199), RGB(0, 200, 0));
    EXPECT_EQ(PixelAt(pixels.get(), width, 1279, 1023), RGB(0, 0, 255));
    EXPECT_EQ(PixelAt(pixels.get(), width, 1180, 924), RGB(0, 0, 255));
    // Nothing of the first monitor: its red square would be here if the copy started at
    // the virtual screen's origin.
    EXPECT_NE(PixelAt(pixels.get(), width, 200, 200), RGB(255, 0, 0));

    // The 32-bit copy keeps the pixels.
    HBITMAP copy = RoundTripHbitmap(frozen);
    ASSERT_NE(copy, frozen);
    BITMAP info{};
    GetObjectW(copy, sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    auto copied = HbitmapToPixels(copy, &width, &height, nullptr);
    ASSERT_TRUE(copied);
    EXPECT_EQ(PixelAt(copied.get(), width, 1279, 1023), RGB(0, 0, 255));
    DeleteObject(copy);
    DeleteObject(frozen);
}

TEST(Monitors2Fresh, FirstCaptureFillsTheListBeforeItsIndex)
{
    ScreenModel screen;
    CaptureSession session(screen);
    session.CaptureMonitorAt(POINT{2500, 500});
    EXPECT_EQ(session.CaptureMonitorIndex(), 1);
    EXPECT_NE(session.PendingCapture(), nullptr);
}

TEST_F(Monitors2, FirstMonitorAndPendingSlot)
{
    ColouredWindow onFirst(RECT{100, 100, 400, 300}, RGB(255, 0, 0));
    ASSERT_TRUE(onFirst.WaitShown());
    session_.CaptureMonitorAt(POINT{0, 0});
    HBITMAP first = session_.PendingCapture();
    ASSERT_NE(first, nullptr);

    // A second capture while one is pending moves the capture point, not the image.
    session_.CaptureMonitorAt(POINT{3000, 900});
    EXPECT_EQ(session_.PendingCapture(), first);
    EXPECT_EQ(session_.CapturePoint(), (POINT{3000, 900}));
    EXPECT_EQ(session_.CaptureMonitorIndex(), 1);

    int width = 0, height = 0;
    auto pixels = HbitmapToPixels(first, &width, &height, nullptr);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    EXPECT_EQ(PixelAt(pixels.get(), width, 250, 200), RGB(255, 0, 0));
}

TEST_F(Monitors2, LayeredWindowsAreInTheImage)
{
    ColouredWindow layered(RECT{600, 600, 800, 800}, RGB(0, 0, 255));
    SetWindowLongPtrW(layered.Handle(), GWL_EXSTYLE, GetWindowLongPtrW(layered.Handle(), GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(layered.Handle(), 0, 255, LWA_ALPHA);
    RedrawWindow(layered.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ASSERT_TRUE(layered.WaitShown());
    session_.CaptureMonitorAt(POINT{10, 10});
    HBITMAP frozen = session_.TakePendingCapture();
    int width = 0;
    auto pixels = HbitmapToPixels(frozen, &width, nullptr, nullptr);
    EXPECT_EQ(PixelAt(pixels.get(), width, 700, 700), RGB(0, 0, 255));
    DeleteObject(frozen);
}

TEST_F(Monitors2, CanvasHelpersUseTheCapturedMonitor)
{
    session_.CaptureMonitorAt(POINT{2500, 500});
    // Touching the monitor's edges never leaves 0..width x 0..height.
    EXPECT_EQ(session_.InflateAndClampToCapture(RECT{0, 0, 1280, 1024}, 8), (RECT{0, 0, 1280, 1024}));
    EXPECT_EQ(session_.InflateAndClampToCapture(RECT{10, 1000, 1275, 1020}, 8), (RECT{2, 992, 1280, 1024}));
    EXPECT_EQ(session_.InflateAndClampIfNonZero(RECT{}, 8), RECT{});
    EXPECT_EQ(session_.InflateAndClampIfNonZero(RECT{10, 10, 20, 20}, 2), (RECT{8, 8, 22, 22}));

    EXPECT_EQ(screen_.Monitors().ScreenToMonitorRect(RECT{2000, 100, 2100, 200}), (RECT{80, 100, 180, 200}));
    EXPECT_EQ(screen_.Monitors().ScreenToMonitorRect(RECT{100, 100, 200, 200}), (RECT{100, 100, 200, 200}));
    // Across the shared edge: not wholly inside the monitor of its centre, so unchanged.
    EXPECT_EQ(screen_.Monitors().ScreenToMonitorRect(RECT{1900, 100, 2100, 200}), (RECT{1900, 100, 2100, 200}));
    EXPECT_EQ(screen_.Monitors().ScreenToMonitorRect(kSecond), (RECT{0, 0, 1280, 1024}));
}

TEST_F(Monitors2, AlphaBitmapCarriesTheAlpha)
{
    ColouredWindow onFirst(RECT{100, 100, 400, 300}, RGB(255, 0, 0));
    ASSERT_TRUE(onFirst.WaitShown());
    session_.CaptureMonitorAt(POINT{0, 0});
    HBITMAP frozen = session_.TakePendingCapture();
    auto alpha = HbitmapToAlphaBitmap(frozen, 0x80);
    ASSERT_TRUE(alpha);
    Gdiplus::Color c;
    alpha->GetPixel(200, 200, &c);
    EXPECT_EQ(c.GetA(), 0x80);
    EXPECT_EQ(c.GetR(), 255);
    EXPECT_EQ(c.GetG(), 0);
    EXPECT_FALSE(HbitmapToAlphaBitmap(nullptr, 0x80));
    DeleteObject(frozen);
}
