// The screen model following a new monitor layout on the two-monitor bench: the layout as the
// system lists it, the remembered layout, the monitor list adopting a layout without the
// second monitor and with it again (records kept, retired and new; pictures let go), the
// capture point's index, the window tree's desktop bounds and the watcher's start.
#include "bitmap_conversions.h"
#include "desktop_capture.h"
#include "monitor_list.h"
#include "switch_screen_watcher.h"
#include "test_support.h"
#include "window_tree.h"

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
        ReleaseMonitorList();
        ResetCaptureState();
        InventoryMonitors();
    }
    void TearDown() override
    {
        StopWatcher();
        ResetWindowTree();
        ResetCaptureState();
        ReleaseMonitorList();
        app_.reset();
    }

    SAutoRefPtr<IRenderFactory> factory_;
    std::unique_ptr<SApplication> app_;
};

}  // namespace

TEST_F(LayoutChange, TheSystemsLayoutAndTheRememberedOne)
{
    const DisplayLayout now = ReadDisplayLayout();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_TRUE(SameLayout(now, DisplayLayout{kFirst, kSecond}));
    EXPECT_NE(now[0].handle, nullptr);
    EXPECT_EQ(now[1].handle, Monitors()[1]->Monitor());

    // Nothing remembered yet: the first look remembers.
    DisplayLayout read;
    EXPECT_FALSE(DisplayLayoutChanged(read));
    EXPECT_FALSE(DisplayLayoutChanged(read));
    EXPECT_TRUE(SameLayout(read, now));
    // After the list adopted another layout, the system's one is a change, until adopted.
    AdoptDisplayLayout(DisplayLayout{kFirst});
    EXPECT_TRUE(DisplayLayoutChanged(read));
    EXPECT_TRUE(DisplayLayoutChanged(read));
    AdoptDisplayLayout(read);
    EXPECT_FALSE(DisplayLayoutChanged(read));
}

TEST_F(LayoutChange, TheListFollowsTheSecondMonitorGoingAndComing)
{
    // The second monitor's picture, as a capture on it leaves it.
    CaptureMonitorAt(POINT{2500, 500});
    ConvertPendingCapture();
    MonitorRecord* first = Monitors()[0];
    MonitorRecord* second = Monitors()[1];
    SAutoRefPtr<IBitmapS> picture = second->Image();
    ASSERT_TRUE(picture);
    EXPECT_EQ(CaptureMonitorIndex(), 1);

    AdoptDisplayLayout(DisplayLayout{kFirst});
    ASSERT_EQ(Monitors().size(), 1u);
    EXPECT_EQ(Monitors()[0], first);
    EXPECT_EQ(MonitorAt(POINT{2500, 500}), nullptr);
    EXPECT_EQ(DesktopBounds(), kFirst.rect);
    // The retired record stays readable for a thread that still holds it, without its picture:
    // the test's reference is the last one.
    EXPECT_EQ(second->PhysicalRect(), kSecond.rect);
    EXPECT_FALSE(second->Image());
    EXPECT_EQ(picture->AddRef(), 2);
    EXPECT_EQ(picture->Release(), 1);
    RefreshCaptureMonitorIndex();
    EXPECT_EQ(CaptureMonitorIndex(), -1);

    // Back again: a new record for it, the first one kept.
    AdoptDisplayLayout(ReadDisplayLayout());
    ASSERT_EQ(Monitors().size(), 2u);
    EXPECT_EQ(Monitors()[0], first);
    MonitorRecord* back = Monitors()[1];
    EXPECT_NE(back, second);
    EXPECT_EQ(back->DeviceName(), kSecond.device);
    EXPECT_EQ(back->PhysicalRect(), kSecond.rect);
    EXPECT_EQ(back->LogicalRect(), kSecond.rect);  // Wine reports 96 DPI everywhere
    EXPECT_NE(back->Monitor(), nullptr);
    EXPECT_FALSE(back->Image());
    EXPECT_EQ(MonitorAt(POINT{2500, 500}), back);
    RefreshCaptureMonitorIndex();
    EXPECT_EQ(CaptureMonitorIndex(), 1);

    // A resolution change makes a new record too; the unchanged first keeps its picture.
    CaptureMonitorAt(POINT{500, 500});
    ConvertPendingCapture();
    SAutoRefPtr<IBitmapS> firstPicture = first->Image();
    const DisplayMonitor larger{kSecond.device, RECT{1920, 0, 3520, 1200}};
    AdoptDisplayLayout(DisplayLayout{kFirst, larger});
    EXPECT_NE(Monitors()[1], back);
    EXPECT_EQ(Monitors()[1]->PhysicalRect(), larger.rect);
    EXPECT_EQ(Monitors()[0]->Image().get(), firstPicture.get());
    EXPECT_EQ(DesktopBounds(), (RECT{0, 0, 3520, 1200}));
}

TEST_F(LayoutChange, TheWindowTreeTakesTheNewDesktopBounds)
{
    BuildWindowTree({});
    // A point on the second monitor where no window is: the whole desktop.
    const POINT bare{3150, 1000};
    EXPECT_EQ(WindowRectAt(bare), (RECT{0, 0, 3200, 1080}));

    AdoptDisplayLayout(DisplayLayout{kFirst});
    RefreshWindowRects();
    EXPECT_EQ(WindowRectAt(bare), RECT{});
    EXPECT_EQ(WindowRectAt(POINT{1900, 1050}), kFirst.rect);

    AdoptDisplayLayout(DisplayLayout{kFirst, kSecond});
    RefreshWindowRects();
    EXPECT_EQ(WindowRectAt(bare), (RECT{0, 0, 3200, 1080}));
}

TEST_F(LayoutChange, TheWatcherStartsWhenASecondMonitorComes)
{
    CaptureMonitorAt(POINT{500, 500});
    AdoptDisplayLayout(DisplayLayout{kFirst});
    EXPECT_FALSE(StartWatcherForMonitors());
    EXPECT_TRUE(SwitchScreenWatcher::Instance()->Exited());

    AdoptDisplayLayout(DisplayLayout{kFirst, kSecond});
    EXPECT_TRUE(StartWatcherForMonitors());
    EXPECT_FALSE(SwitchScreenWatcher::Instance()->Exited());
    EXPECT_EQ(SwitchScreenWatcher::Instance()->CurrentMonitor(), kFirst.rect);
    // Running already: nothing more to start.
    EXPECT_TRUE(StartWatcherForMonitors());
}
