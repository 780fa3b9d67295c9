// The window tree over real windows on the bench: what is left out, what can be picked,
// what lies under a point, and sweeps that add windows opened later.
#include "screen_model.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// The rectangle around both monitors: the first is 1920 x 1080, the second spans x 1920 to 3200
// and is 1024 high. The hit test gives it back when no window answers.
const RECT kDesktop{0, 0, 3200, 1080};

class WindowTreeTest : public testing::Test {
protected:
    void SetUp() override { screen_.Monitors().Inventory(); }

    // Searches the desktop's direct children only, so a child window's handle gives null just as a
    // left-out window does. The pointer leads into the tree itself; fetch it again after a Build
    // or a sweep.
    const WindowNode* TopLevelNode(HWND w)
    {
        for (const WindowNode& node : screen_.Windows().Desktop().children)
            if (node.window == w) return &node;
        return nullptr;
    }

    ScreenModel screen_;
};

}  // namespace

TEST_F(WindowTreeTest, PicksTheDeepestVisibleWindow)
{
    ColouredWindow plain(RECT{100, 100, 500, 400}, RGB(200, 0, 0));
    // A child's rectangle is relative to its parent: 50 to 150 inside a parent at 100 is 150 to
    // 250 on screen. So (200, 200) hits the child while (120, 120) hits only the parent.
    ColouredWindow child(RECT{50, 50, 150, 150}, RGB(0, 0, 200), L"screen_test_window", true, plain.Handle());
    ColouredWindow covered(RECT{600, 100, 800, 300}, RGB(0, 200, 0));
    // Opened after the covered window, hence above it, and 50 pixels larger on every side, so
    // nothing of the lower one shows.
    ColouredWindow cover(RECT{550, 50, 850, 350}, RGB(200, 200, 0));
    ColouredWindow small(RECT{1000, 100, 1100, 120}, RGB(0, 200, 200));
    ASSERT_TRUE(plain.WaitShown());
    ASSERT_TRUE(cover.WaitShown());
    ASSERT_TRUE(small.WaitShown());

    ASSERT_TRUE(screen_.Windows().Build({}));
    EXPECT_EQ(screen_.Windows().Desktop().rect, kDesktop);

    // The covered window is known but cannot be picked: the one above it answers.
    const WindowNode* coveredNode = TopLevelNode(covered.Handle());
    ASSERT_NE(coveredNode, nullptr);
    EXPECT_FALSE(coveredNode->selectable);
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{700, 200}), cover.Rect());

    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{120, 120}), plain.Rect());
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{200, 200}), child.Rect());  // the child window inside
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{1050, 110}),
              small.Rect());  // a thin window, probed along its length
    // Right and bottom edges are outside a window.
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{500, 200}), kDesktop);
    // The wallpaper gives the whole desktop; a point off every monitor gives nothing.
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{1500, 900}), kDesktop);
    // Below the second monitor's 1024 rows but still inside the bounding rectangle, so the desktop
    // answers. The two points after it lie outside that rectangle and give an empty one.
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{2500, 1050}), kDesktop);
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{5000, 5000}), RECT{});
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{-5, 10}), RECT{});
}

TEST_F(WindowTreeTest, LeavesOutHiddenMinimisedAndOwnWindows)
{
    ColouredWindow invisible(RECT{100, 500, 300, 700}, RGB(10, 10, 10), L"screen_test_window", false);
    ColouredWindow minimised(RECT{400, 500, 600, 700}, RGB(20, 20, 20));
    ShowWindow(minimised.Handle(), SW_MINIMIZE);
    // Visible and on the desktop like an ordinary window; the class name is what gets it left out.
    ColouredWindow core(RECT{700, 500, 900, 700}, RGB(30, 30, 30), L"Windows.UI.Core.CoreWindow");
    ColouredWindow own(RECT{1000, 500, 1200, 700}, RGB(40, 40, 40), L"screen_capture", true, nullptr, L"screenshotdlg");
    // Shares its class with the window before it but not its title, so a class match alone must
    // not exclude a window.
    ColouredWindow sameClass(RECT{1300, 500, 1500, 700}, RGB(50, 50, 50), L"screen_capture", true, nullptr, L"other");
    ColouredWindow offDesktop(RECT{5000, 5000, 5200, 5200}, RGB(60, 60, 60));
    ASSERT_TRUE(sameClass.WaitShown());
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(minimised.Handle()) != FALSE; }));

    // Asked before Build: exclusion is judged from the handle, without needing a tree.
    for (HWND w : {invisible.Handle(), minimised.Handle(), core.Handle(), own.Handle(), offDesktop.Handle()})
        EXPECT_TRUE(screen_.Windows().IsExcludedWindow(w));
    EXPECT_FALSE(screen_.Windows().IsExcludedWindow(sameClass.Handle()));

    screen_.Windows().Build({});
    EXPECT_EQ(TopLevelNode(minimised.Handle()), nullptr);
    EXPECT_EQ(TopLevelNode(core.Handle()), nullptr);
    // This point and the next two lie within the hidden, core and own windows in turn; each falls
    // through to the desktop.
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{200, 600}), kDesktop);
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{800, 600}), kDesktop);
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{1100, 600}), kDesktop);
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{1400, 600}), sameClass.Rect());
}

TEST_F(WindowTreeTest, PartlyCoveredWindowFoundByTheSecondChance)
{
    // Every probe point of the lower window is covered, but a strip of it still shows.
    ColouredWindow lower(RECT{100, 100, 300, 300}, RGB(0, 100, 0));
    // Covers y 95 to 285 and overlaps the lower window by 5 pixels left, right and above. Only
    // rows 285 to 299 of the lower window stay visible, and the hit test below asks at y 295.
    ColouredWindow upper(RECT{95, 95, 305, 285}, RGB(100, 0, 0));
    ASSERT_TRUE(upper.WaitShown());
    // The probe alone reports the window as not showing, so the selectable flag expected below has
    // to come from a further check during Build.
    EXPECT_FALSE(IsWindowShowing(lower.Handle()));
    screen_.Windows().Build({});
    const WindowNode* node = TopLevelNode(lower.Handle());
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->selectable);
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{200, 295}), lower.Rect());
}

TEST_F(WindowTreeTest, SweepAddsWindowsOpenedLater)
{
    ColouredWindow early(RECT{2000, 100, 2400, 400}, RGB(0, 0, 150));
    ASSERT_TRUE(early.WaitShown());
    screen_.Windows().Build({});
    // Counted rather than assumed, since the desktop may hold windows besides the test's own.
    const size_t before = screen_.Windows().Desktop().children.size();

    ColouredWindow later(RECT{2300, 300, 2700, 600}, RGB(150, 0, 150));
    ColouredWindow behind(RECT{2100, 350, 2350, 700}, RGB(150, 150, 0));
    // Puts this window directly beneath the early one, which gives the order later, early, behind
    // from top to bottom. Without it the newest window would be on top and the z-order checks
    // below would mean nothing.
    SetWindowPos(behind.Handle(), early.Handle(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(later.WaitShown());
    // The tree is a snapshot: a window opened after Build is unknown to the hit test until a
    // sweep.
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{2600, 500}), kDesktop);

    const RECT second{1920, 0, 3200, 1024};
    screen_.Windows().SweepMonitor(second);
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{2600, 500}), later.Rect());
    // Inside both the later and the early window, but just outside the one behind, whose right
    // edge is 2350. The later one must win although it joined the tree last.
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{2350, 350}), later.Rect());  // above the early window
    // The early window (y up to 400) and the one behind (y from 350) overlap here. Appending swept
    // windows at the top regardless of their real order would fail this line.
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{2200, 380}), early.Rect());  // behind it stays behind
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{2200, 650}), behind.Rect());
    EXPECT_EQ(screen_.Windows().Desktop().children.size(), before + 2);
    // A second sweep adds nothing twice.
    screen_.Windows().SweepMonitor(second);
    EXPECT_EQ(screen_.Windows().Desktop().children.size(), before + 2);
}

TEST_F(WindowTreeTest, SweepSkipsAWindowFillingTheMonitor)
{
    // Built before either window opens, so whatever the tree holds of them afterwards came from
    // the sweep.
    screen_.Windows().Build({});
    // Exactly the rectangle passed to the sweep. It must be skipped without ending the sweep, as
    // the smaller window above it still has to be added.
    ColouredWindow filling(RECT{1920, 0, 3200, 1024}, RGB(1, 2, 3));
    ColouredWindow onTop(RECT{2000, 100, 2100, 200}, RGB(3, 2, 1));
    ASSERT_TRUE(onTop.WaitShown());
    screen_.Windows().SweepMonitor(RECT{1920, 0, 3200, 1024});
    EXPECT_EQ(TopLevelNode(filling.Handle()), nullptr);
    EXPECT_NE(TopLevelNode(onTop.Handle()), nullptr);
}

TEST_F(WindowTreeTest, RefreshFollowsMovedWindows)
{
    ColouredWindow moving(RECT{100, 100, 300, 300}, RGB(0, 90, 90));
    ASSERT_TRUE(moving.WaitShown());
    screen_.Windows().Build({});
    SetWindowPos(moving.Handle(), nullptr, 500, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The point lies in the new place (500 to 700), not the old one (100 to 300), and the stored
    // rectangle still answers until the refresh.
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{550, 550}), kDesktop);
    screen_.Windows().RefreshWindowRects();
    EXPECT_EQ(screen_.Windows().WindowRectAt(POINT{550, 550}), (RECT{500, 500, 700, 700}));
}

TEST_F(WindowTreeTest, HitTestNeverSeesAHalfChangedTree)
{
    ColouredWindow a(RECT{100, 100, 300, 300}, RGB(0, 60, 0));
    // Lies on the second monitor, the one the writer sweeps, while the hit test asks about the
    // window on the first.
    ColouredWindow b(RECT{2000, 100, 2200, 300}, RGB(0, 0, 60));
    ASSERT_TRUE(b.WaitShown());
    screen_.Windows().Build({});

    // A writer keeps changing the tree while the hit test runs: every answer is either the
    // window under the point or, while the writer holds the tree, the whole desktop.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop) {
            screen_.Windows().RefreshWindowRects();
            screen_.Windows().SweepMonitor(RECT{1920, 0, 3200, 1024});
        }
    });
    // Desktop answers are counted apart because they are allowed, but must not be all there is.
    int answers = 0, desktop = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        const RECT r = screen_.Windows().WindowRectAt(POINT{150, 150});
        ++answers;
        if (r == kDesktop)
            ++desktop;
        else
            ASSERT_EQ(r, a.Rect());
    }
    // The writer loops until it sees this flag, so joining before setting it would wait forever.
    stop = true;
    writer.join();
    // At least one answer must be the window itself; a hit test that gave up every time would
    // otherwise pass.
    EXPECT_GT(answers - desktop, 0);
}
