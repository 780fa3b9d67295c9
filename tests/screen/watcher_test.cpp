// The switch-screen watcher following the real pointer across the two monitors.
#include "capture_session.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Reports 50 x 50 like the capture dialog and records what it is told.
class RecordingObserver : public SwitchScreenObserver {
public:
    std::atomic<int> switches{0}, leaves{0}, enters{0}, outsideTicks{0}, insideTicks{0};
    std::atomic<int> lastX{-1}, lastY{-1};
    std::atomic<LONG> pointerX{0};

    void GetSwitchDistance(int& x, int& y) override
    {
        x = 50;
        y = 50;
    }
    void OnSwitchScreen(int dx, int dy, POINT pointer) override
    {
        lastX = dx;
        lastY = dy;
        pointerX = pointer.x;
        ++switches;
    }
    void OnLeaveScreen() override { ++leaves; }
    void OnEnterScreen() override { ++enters; }
    void OnOutsideTick() override { ++outsideTicks; }
    void OnInsideTick() override { ++insideTicks; }
};

class WatcherTest : public testing::Test {
protected:
    void SetUp() override
    {
        screen_.Monitors().Inventory();
        screen_.Windows().Build({});
        SetCursorPos(960, 540);
        session_.CaptureMonitorAt(POINT{960, 540});
        watcher_ = &session_.Watcher();
        watcher_->AddObserver(&observer_);
        ASSERT_TRUE(watcher_->Start(session_.CaptureMonitorRect()));
    }
    void TearDown() override
    {
        session_.StopWatcher();
        SetCursorPos(960, 540);
    }
    // Moves the pointer and waits until the watcher has polled a few times since.
    void MoveAndSettle(int x, int y)
    {
        SetCursorPos(x, y);
        const int inside = observer_.insideTicks, outside = observer_.outsideTicks;
        ASSERT_TRUE(WaitUntil([&] { return observer_.insideTicks + observer_.outsideTicks >= inside + outside + 5; }));
    }

    ScreenModel screen_;
    CaptureSession session_{screen_};
    SwitchScreenWatcher* watcher_ = nullptr;
    RecordingObserver observer_;
};

}  // namespace

TEST_F(WatcherTest, SwitchesAtFiftyPixelsBeyondTheEdge)
{
    EXPECT_EQ(watcher_->CurrentMonitor(), (RECT{0, 0, 1920, 1080}));
    MoveAndSettle(1000, 500);
    EXPECT_EQ(observer_.switches, 0);
    EXPECT_EQ(observer_.leaves, 0);

    // On the right edge: outside for the watcher, but not far enough.
    MoveAndSettle(1920, 500);
    EXPECT_EQ(observer_.leaves, 1);
    MoveAndSettle(1969, 500);
    EXPECT_EQ(observer_.switches, 0);
    EXPECT_EQ(observer_.leaves, 1);

    SetCursorPos(1970, 500);
    ASSERT_TRUE(WaitUntil([&] { return observer_.switches > 0; }));
    EXPECT_EQ(observer_.lastX, 50);
    EXPECT_EQ(observer_.lastY, 0);
    EXPECT_EQ(observer_.pointerX, 1970);

    // The dialog moves: the watcher now follows from the second monitor.
    watcher_->SetCurrentMonitor(screen_.Monitors().RectAt(POINT{1970, 500}));
    MoveAndSettle(2500, 500);
    const int switches = observer_.switches;
    EXPECT_EQ(observer_.enters, 1);
    MoveAndSettle(2600, 500);
    EXPECT_EQ(observer_.switches, switches);
}

TEST_F(WatcherTest, AWatcherHoldingItsMonitorDoesNotFollow)
{
    watcher_->HoldMonitor();
    SetCursorPos(2500, 500);
    // While it holds the monitor, polls are counted for the scale check instead.
    ASSERT_TRUE(WaitUntil([&] { return watcher_->HeldPolls() >= 3; }));
    EXPECT_EQ(observer_.switches, 0);
    EXPECT_EQ(observer_.outsideTicks, 0);
    watcher_->FollowPointerAgain();
    ASSERT_TRUE(WaitUntil([&] { return observer_.switches > 0; }));
}

TEST_F(WatcherTest, RemovedObserverHearsNothingAndStopEndsTheThread)
{
    watcher_->RemoveObserver(nullptr);
    watcher_->RemoveObserver(&observer_);
    const int ticks = observer_.insideTicks + observer_.outsideTicks;
    SetCursorPos(2500, 500);
    // A second observer shows the watcher still polls.
    RecordingObserver other;
    watcher_->AddObserver(&other);
    ASSERT_TRUE(WaitUntil([&] { return other.switches > 0; }));
    EXPECT_LE(observer_.insideTicks + observer_.outsideTicks, ticks + 1);
    EXPECT_EQ(observer_.switches, 0);
    session_.StopWatcher();
    EXPECT_EQ(watcher_->Exited(), true);
}

// The watcher driven poll by poll from a stand-in pointer, while the dialog covers the
// second monitor.
namespace {

class WatcherPointer : public testing::Test {
protected:
    void SetUp() override
    {
        screen_.Monitors().Inventory();
        watcher_.AddObserver(&observer_);
        watcher_.SetCurrentMonitor(RECT{1920, 0, 3200, 1024});
    }

    ScreenModel screen_;
    SwitchScreenWatcher watcher_{screen_.Monitors(), screen_.Windows()};
    RecordingObserver observer_;
};

POINT g_standInPointer{};
BOOL WINAPI ReadStandInPointer(LPPOINT p)
{
    *p = g_standInPointer;
    return TRUE;
}

}  // namespace

// While another desktop (a lock screen, an elevation prompt) takes the input the pointer
// cannot be read; that must not count as a move to (0, 0), the primary monitor.
TEST_F(WatcherPointer, AFailedReadIsNoMove)
{
    watcher_.SetPointerReader([](LPPOINT p) -> BOOL {
        p->x = p->y = 0;
        return FALSE;
    });
    for (int i = 0; i < 3; ++i) watcher_.PollOnce();
    EXPECT_EQ(observer_.switches, 0);
    EXPECT_EQ(observer_.leaves + observer_.outsideTicks, 0);

    watcher_.SetPointerReader([](LPPOINT p) -> BOOL {
        p->x = p->y = 0;
        return TRUE;
    });
    watcher_.PollOnce();
    EXPECT_EQ(observer_.switches, 1);
}

// Under Wine a pointer read can give a position the pointer left long ago; with a confirm
// count, only a pointer found beyond the edge on that many polls in a row switches.
TEST_F(WatcherPointer, ConfirmPollsOutlastAStaleRead)
{
    watcher_.SetPointerReader(&ReadStandInPointer);
    watcher_.SetSwitchConfirmPolls(4);

    // A few stale reads on the first monitor, then the pointer as it really is: no switch.
    g_standInPointer = POINT{1000, 800};
    for (int i = 0; i < 3; ++i) watcher_.PollOnce();
    g_standInPointer = POINT{2560, 600};
    watcher_.PollOnce();
    g_standInPointer = POINT{1000, 800};
    for (int i = 0; i < 3; ++i) watcher_.PollOnce();
    EXPECT_EQ(observer_.switches, 0);

    // Still there on the fourth poll in a row: a real move.
    watcher_.PollOnce();
    EXPECT_EQ(observer_.switches, 1);
    EXPECT_EQ(observer_.pointerX, 1000);

    // Polls beyond the edge but short of the distance do not count towards a switch.
    observer_.switches = 0;
    g_standInPointer = POINT{1900, 600};
    for (int i = 0; i < 5; ++i) watcher_.PollOnce();
    g_standInPointer = POINT{1000, 800};
    for (int i = 0; i < 3; ++i) watcher_.PollOnce();
    EXPECT_EQ(observer_.switches, 0);
}

// A press that comes between the pointer read and the switch it calls for (the read was
// stale, or the person pressed at once) holds the dialog: no observer hears of the switch.
TEST_F(WatcherPointer, APressAfterTheReadDropsTheSwitch)
{
    static SwitchScreenWatcher* held = nullptr;
    held = &watcher_;
    watcher_.SetPointerReader([](LPPOINT p) -> BOOL {
        *p = POINT{1000, 800};
        held->HoldMonitor();
        return TRUE;
    });
    watcher_.PollOnce();
    EXPECT_EQ(observer_.switches, 0);
}

// An observer that goes away while the watcher calls it: removing it waits for the call in
// progress to return, and it is never called afterwards (its memory may be gone by then).
TEST_F(WatcherTest, ARemovedObserverIsNeverCalledAgain)
{
    class SlowObserver : public SwitchScreenObserver {
    public:
        std::atomic<bool> inCall{false}, release{false};
        std::atomic<int> callsAfterRemoval{0};
        std::atomic<bool> removed{false};
        void OnInsideTick() override
        {
            if (removed) ++callsAfterRemoval;
            inCall = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            inCall = false;
        }
    } slow;
    watcher_->AddObserver(&slow);
    ASSERT_TRUE(WaitUntil([&] { return slow.inCall.load(); }));
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        slow.release = true;
    });
    watcher_->RemoveObserver(&slow);
    // Back only once the call has returned.
    EXPECT_FALSE(slow.inCall);
    slow.removed = true;
    releaser.join();
    // The other observer goes on being told; the removed one is not.
    const int ticks = observer_.insideTicks;
    ASSERT_TRUE(WaitUntil([&] { return observer_.insideTicks >= ticks + 5; }));
    EXPECT_EQ(slow.callsAfterRemoval, 0);
}
