// The screen model following a new monitor layout on the two-monitor bench: the layout as the
// system lists it, the remembered layout, the monitor list adopting a layout without the
// second monitor and with it again (records kept, retired and new; pictures let go), the
// capture point's index, the window tree's desktop bounds and the watcher's start.
#include "capture_session.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>

using namespace SOUI;

namespace {

const DisplayMonitor kFirst{L"\\\\.\\DISPLAY1", RECT{0, 0, 1920, 1080}};
const DisplayMonitor kSecond{L"\\\\.\\DISPLAY2", RECT{1920, 0, 3200, 1024}};

class LayoutChange : public testing::Test {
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
    CaptureSession session_{screen_};
};

}  // namespace

TEST_F(LayoutChange, TheSystemsLayoutAndTheRememberedOne)
{
    const DisplayLayout now = ReadDisplayLayout();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_TRUE(SameLayout(now, DisplayLayout{kFirst, kSecond}));
    EXPECT_NE(now[0].handle, nullptr);
    EXPECT_EQ(now[1].handle, screen_.Monitors().Records()[1]->Monitor());

    // Nothing remembered yet: the first look remembers.
    DisplayLayout read;
    EXPECT_FALSE(screen_.Monitors().LayoutChanged(read));
    EXPECT_FALSE(screen_.Monitors().LayoutChanged(read));
    EXPECT_TRUE(SameLayout(read, now));
    // After the list adopted another layout, the system's one is a change, until adopted.
    screen_.Monitors().AdoptLayout(DisplayLayout{kFirst});
    EXPECT_TRUE(screen_.Monitors().LayoutChanged(read));
    EXPECT_TRUE(screen_.Monitors().LayoutChanged(read));
    screen_.Monitors().AdoptLayout(read);
    EXPECT_FALSE(screen_.Monitors().LayoutChanged(read));
}

TEST_F(LayoutChange, TheListFollowsTheSecondMonitorGoingAndComing)
{
    // The second monitor's picture, as a capture on it leaves it.
    session_.CaptureMonitorAt(POINT{2500, 500});
    session_.ConvertPendingCapture();
    MonitorRecord* first = screen_.Monitors().Records()[0];
    MonitorRecord* second = screen_.Monitors().Records()[1];
    SAutoRefPtr<IBitmapS> picture = second->Image();
    ASSERT_TRUE(picture);
    EXPECT_EQ(session_.CaptureMonitorIndex(), 1);

    screen_.Monitors().AdoptLayout(DisplayLayout{kFirst});
    ASSERT_EQ(screen_.Monitors().Records().size(), 1u);
    EXPECT_EQ(screen_.Monitors().Records()[0], first);
    EXPECT_EQ(screen_.Monitors().At(POINT{2500, 500}), nullptr);
    EXPECT_EQ(screen_.Monitors().DesktopBounds(), kFirst.rect);
    // The retired record stays readable for a thread that still holds it, without its picture:
    // the test's reference is the last one.
    EXPECT_EQ(second->PhysicalRect(), kSecond.rect);
    EXPECT_FALSE(second->Image());
    EXPECT_EQ(picture->AddRef(), 2);
    EXPECT_EQ(picture->Release(), 1);
    session_.RefreshCaptureMonitorIndex();
    EXPECT_EQ(session_.CaptureMonitorIndex(), -1);

    // Back again: a new record for it, the first one kept.
    screen_.Monitors().AdoptLayout(ReadDisplayLayout());
    ASSERT_EQ(screen_.Monitors().Records().size(), 2u);
    EXPECT_EQ(screen_.Monitors().Records()[0], first);
    MonitorRecord* back = screen_.Monitors().Records()[1];
    EXPECT_NE(back, second);
    EXPECT_EQ(back->DeviceName(), kSecond.device);
    EXPECT_EQ(back->PhysicalRect(), kSecond.rect);
    EXPECT_EQ(back->LogicalRect(), kSecond.rect);  // Wine reports 96 DPI everywhere
    EXPECT_NE(back->Monitor(), nullptr);
    EXPECT_FALSE(back->Image());
    EXPECT_EQ(screen_.Monitors().At(POINT{2500, 500}), back);
    session_.RefreshCaptureMonitorIndex();
    EXPECT_EQ(session_.CaptureMonitorIndex(), 1);

    // A resolution change makes a new record too; the unchanged first keeps its picture.
    session_.CaptureMonitorAt(POINT{500, 500});
    session_.ConvertPendingCapture();
    SAutoRefPtr<IBitmapS> firstPicture = first->Image();
    const DisplayMonitor larger{kSecond.device, RECT{1920, 0, 3520, 1200}};
    screen_.Monitors().AdoptLayout(DisplayLayout{kFirst, larger});
    EXPECT_NE(screen_.Monitors().Records()[1], back);
    EXPECT_EQ(screen_.Monitors().Records()[1]->PhysicalRect(), larger.rect);
    EXPECT_EQ(screen_.Monitors().Records()[0]->Image().get(), firstPicture.get());
    EXPECT_EQ(screen_.Monitors().DesktopBounds(), (RECT{0, 0, 3520, 1200}));
}

TEST_F(LayoutChange, TheWindowTreeTakesTheNewDesktopBounds)
{
    screen_.Windows().Build({});
    // A point on the second monitor where no window is: the whole desktop.
    const POINT bare{3150, 1000};
    EXPECT_EQ(screen_.Windows().WindowRectAt(bare), (RECT{0, 0, 3200, 1080}));

    screen_.Monitors().AdoptLayout(DisplayLayout{kFirst});
    screen_.Windows().RefreshWindowRects();
    EXPECT_EQ(screen_.Windows().WindowRectAt(bare), RECT{});
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{1900, 1050}), kFirst.rect);

    screen_.Monitors().AdoptLayout(DisplayLayout{kFirst, kSecond});
    screen_.Windows().RefreshWindowRects();
    EXPECT_EQ(screen_.Windows().WindowRectAt(bare), (RECT{0, 0, 3200, 1080}));
}

TEST_F(LayoutChange, TheWatcherStartsWhenASecondMonitorComes)
{
    session_.CaptureMonitorAt(POINT{500, 500});
    screen_.Monitors().AdoptLayout(DisplayLayout{kFirst});
    EXPECT_FALSE(session_.StartWatcherForMonitors());
    EXPECT_TRUE(session_.Watcher().Exited());

    screen_.Monitors().AdoptLayout(DisplayLayout{kFirst, kSecond});
    EXPECT_TRUE(session_.StartWatcherForMonitors());
    EXPECT_FALSE(session_.Watcher().Exited());
    EXPECT_EQ(session_.Watcher().CurrentMonitor(), kFirst.rect);
    // Running already: nothing more to start.
    EXPECT_TRUE(session_.StartWatcherForMonitors());
}
