// One monitor (the single bench): no watcher thread, and a frozen image of the one monitor.
#include "capture_session.h"
#include "gdiplus_bitmaps.h"
#include "test_support.h"

#include <gtest/gtest.h>

TEST(SingleMonitor, InventoryCaptureAndTree)
{
    ScreenModel screen_;
    CaptureSession session_(screen_);
    ASSERT_EQ(screen_.Monitors().Records().size(), 1u);
    EXPECT_EQ(screen_.Monitors().Records()[0]->PhysicalRect(), (RECT{0, 0, 1920, 1080}));
    EXPECT_EQ(screen_.Monitors().DesktopBounds(), (RECT{0, 0, 1920, 1080}));

    ColouredWindow window(RECT{300, 300, 500, 500}, RGB(255, 128, 0));
    ASSERT_TRUE(window.WaitShown());
    session_.CaptureMonitorAt(POINT{10, 10});
    HBITMAP frozen = session_.TakePendingCapture();
    int width = 0, height = 0;
    auto pixels = HbitmapToPixels(frozen, &width, &height, nullptr);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    const uint8_t* p = pixels.get() + (400 * 1920 + 400) * 4;
    EXPECT_EQ(RGB(p[2], p[1], p[0]), RGB(255, 128, 0));
    DeleteObject(frozen);

    screen_.Windows().Build({});
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{400, 400}), window.Rect());
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{1900, 1000}), (RECT{0, 0, 1920, 1080}));
}

TEST(SingleMonitor, StoppingAWatcherThatNeverRanReturnsAtOnce)
{
    // Start-up starts the watcher only with two or more monitors; teardown still stops it.
    ScreenModel screen;
    CaptureSession session(screen);
    EXPECT_FALSE(session.StartWatcherForMonitors());
    EXPECT_TRUE(session.Watcher().Exited());
    session.StopWatcher();
    session.StopWatcher();
}
