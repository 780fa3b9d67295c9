// The frozen capture turned into the toolkit's bitmap of its monitor, and the conversions
// between GDI bitmaps and toolkit bitmaps.
#include "bitmap_conversions.h"
#include "capture_session.h"
#include "gdiplus_bitmaps.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>

using namespace SOUI;

namespace {

// Captures the real desktop and checks pixels after each conversion. The bitmap tests show a
// window of a known colour, capture the monitor under a point, convert the result and read back a
// pixel where the window stood. The session writes its pictures into the monitor records of the
// shared screen model, so the inventory has to run before a capture. The expected numbers need a
// second monitor of 1280 x 1024 whose left edge is at x = 1920.
class ConversionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        factory_.Attach(new SRenderFactory_GDI());
        app_ = std::make_unique<SApplication>(factory_, GetModuleHandleW(nullptr));
        screen_.Monitors().Inventory();
    }

    SAutoRefPtr<IRenderFactory> factory_;
    std::unique_ptr<SApplication> app_;
    ScreenModel screen_;
    // Declared after the screen model because it is built from it, and so destroyed before it.
    CaptureSession session_{screen_};
};

// The colour at (x, y) of a toolkit bitmap, ignoring alpha.
COLORREF PixelOf(IBitmapS* b, int x, int y)
{
    // Four bytes a pixel in the order blue, green, red, alpha, with no padding between rows.
    const auto* p = static_cast<const uint8_t*>(b->GetPixelBits()) + (static_cast<size_t>(y) * b->Width() + x) * 4;
    return RGB(p[2], p[1], p[0]);
}

}  // namespace

TEST_F(ConversionsTest, PendingCaptureBecomesTheMonitorsPicture)
{
    // Columns 2020 to 2119 of the desktop are 100 to 199 of the second monitor, so its pixel (150,
    // 150) lies inside the marker.
    ColouredWindow marker(RECT{2020, 100, 2120, 200}, RGB(10, 150, 250));
    ASSERT_TRUE(marker.WaitShown());
    session_.CaptureMonitorAt(POINT{2500, 500});
    const HBITMAP pending = session_.PendingCapture();
    ASSERT_NE(pending, nullptr);
    EXPECT_FALSE(screen_.Monitors().Records()[1]->Image());

    session_.ConvertPendingCapture();
    EXPECT_EQ(session_.PendingCapture(), nullptr);
    SAutoRefPtr<IBitmapS> image = screen_.Monitors().Records()[1]->Image();
    ASSERT_TRUE(image);
    // The capture itself becomes the picture: no monitor-sized copy on the way to the first frame.
    EXPECT_EQ(image->GetHBITMAP(), pending);
    EXPECT_EQ(image->Width(), 1280);
    EXPECT_EQ(image->Height(), 1024);
    EXPECT_EQ(PixelOf(image, 150, 150), RGB(10, 150, 250));
    EXPECT_FALSE(screen_.Monitors().Records()[0]->Image());

    // Nothing pending: nothing changes.
    session_.ConvertPendingCapture();
    EXPECT_EQ(screen_.Monitors().Records()[1]->Image().get(), image.get());

    // A later capture of the same monitor replaces the picture.
    session_.CaptureMonitorAt(POINT{2500, 500});
    session_.ConvertPendingCapture();
    // The old picture is still referenced here, so the new one cannot reuse its address and pass
    // for it.
    EXPECT_NE(screen_.Monitors().Records()[1]->Image().get(), image.get());
}

TEST_F(ConversionsTest, RoundTripKeepsThePixels)
{
    ColouredWindow marker(RECT{100, 100, 200, 200}, RGB(200, 30, 90));
    ASSERT_TRUE(marker.WaitShown());
    session_.CaptureMonitorAt(POINT{10, 10});
    // Taken out of the session, so the test deletes it at the end.
    HBITMAP frozen = session_.TakePendingCapture();

    int doneCalls = 0;
    HBITMAP doneWith = nullptr;
    SAutoRefPtr<IBitmapS> bitmap;
    // 300 x 250 is less than the monitor; the marker at 100 to 199 still lies within it.
    bitmap.Attach(BitmapFromHbitmap(frozen, 300, 250, [&](HBITMAP h) {
        ++doneCalls;
        doneWith = h;
    }));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(doneCalls, 1);
    EXPECT_EQ(doneWith, frozen);
    EXPECT_EQ(bitmap->Width(), 300);
    EXPECT_EQ(bitmap->Height(), 250);
    EXPECT_EQ(PixelOf(bitmap, 150, 150), RGB(200, 30, 90));

    HBITMAP back = HbitmapFromBitmap(bitmap);
    ASSERT_NE(back, nullptr);
    int width = 0, height = 0;
    auto pixels = HbitmapToPixels(back, &width, &height, nullptr);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 250);
    // Row 150 of 300 pixels, column 150: byte 45150 x 4 = 180600.
    const uint8_t* p = pixels.get() + (150 * 300 + 150) * 4;
    EXPECT_EQ(RGB(p[2], p[1], p[0]), RGB(200, 30, 90));
    DeleteObject(back);
    DeleteObject(frozen);
}

TEST_F(ConversionsTest, NothingToConvert)
{
    int doneCalls = 0;
    auto done = [&](HBITMAP) { ++doneCalls; };
    EXPECT_EQ(BitmapFromHbitmap(nullptr, 10, 10, done), nullptr);
    // A real bitmap, so only the negative sizes can cause the refusals.
    HBITMAP h = CreateBitmap(4, 4, 1, 32, nullptr);
    EXPECT_EQ(BitmapFromHbitmap(h, -1, 10, done), nullptr);
    EXPECT_EQ(BitmapFromHbitmap(h, 10, -1, done), nullptr);
    // A refused conversion never calls back, and the bitmap stays the caller's to delete.
    EXPECT_EQ(doneCalls, 0);
    EXPECT_EQ(HbitmapFromBitmap(nullptr), nullptr);
    DeleteObject(h);
}
