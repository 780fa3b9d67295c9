// The pinned window's arithmetic without windows: where the window goes over the region,
// zoom steps with their limits and the window sizes they give, and the zoom label's text and
// place on one or two monitors.
#include "pin_zoom.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pin_zoom;

inline bool operator==(const SIZE& a, const SIZE& b) { return a.cx == b.cx && a.cy == b.cy; }
inline std::ostream& operator<<(std::ostream& os, const SIZE& s) { return os << s.cx << "x" << s.cy; }

namespace {

ZoomState StateFor(int width, int height)
{
    ZoomState s;
    s.imageWidth = width;
    s.imageHeight = height;
    return s;
}

// Steps from 100 %, each from the window size the last one gave, as the window does.
struct Walk {
    std::vector<int> percents;
    std::vector<SIZE> windows;
    int refusedAt = -1;  // the first step that changed nothing
};

Walk Steps(int width, int height, const std::vector<bool>& ins)
{
    ZoomState s = StateFor(width, height);
    SIZE window{width + kMarginWidth, height + kMarginHeight};
    Walk w;
    for (size_t i = 0; i < ins.size(); ++i) {
        const ZoomStep step = Step(s, window, ins[i]);
        if (!step.changed) {
            if (w.refusedAt < 0) w.refusedAt = (int)i;
            continue;
        }
        s.percent = step.percent;
        window = step.window;
        w.percents.push_back(step.percent);
        w.windows.push_back(window);
    }
    return w;
}

std::vector<bool> Repeat(bool in, int n) { return std::vector<bool>(n, in); }

// ---- the window over the region ----------------------------------------------------------------

struct PlaceCase {
    RECT capture;
    RECT window;
};

class PinPlacement : public testing::TestWithParam<PlaceCase> {};

TEST_P(PinPlacement, PutsTheImageOnTheRegion) { EXPECT_EQ(PinWindowRect(GetParam().capture), GetParam().window); }

INSTANTIATE_TEST_SUITE_P(Regions, PinPlacement,
                         testing::Values(PlaceCase{{100, 200, 500, 500}, {91, 191, 508, 510}},
                                         // at the desktop's corner the shadow starts outside it
                                         PlaceCase{{0, 0, 50, 30}, {-9, -9, 58, 40}},
                                         // on the second monitor
                                         PlaceCase{{2000, 100, 2400, 400}, {1991, 91, 2408, 410}}));

// ---- zoom steps --------------------------------------------------------------------------------

TEST(PinZoom, OneStepInGrowsTheWholeWindowByATenth)
{
    const Walk w = Steps(400, 300, {true});
    ASSERT_EQ(w.percents.size(), 1u);
    EXPECT_EQ(w.percents[0], 110);
    EXPECT_EQ(w.windows[0], (SIZE{458, 350}));  // trunc(417 x 1.1), trunc(319 x 1.1)
}

TEST(PinZoom, TenStepsInStopAt200AndTheEleventhChangesNothing)
{
    const Walk w = Steps(400, 300, Repeat(true, 11));
    ASSERT_EQ(w.percents.size(), 10u);
    EXPECT_EQ(w.percents.back(), 200);
    EXPECT_EQ(w.windows.back(), (SIZE{834, 638}));
    EXPECT_EQ(w.refusedAt, 10);
}

TEST(PinZoom, OutStopsAt10PercentOrAtTheMinimumSize)
{
    struct Case {
        int width, height, steps;
        int lastPercent;
        SIZE lastWindow;
        int refusedAt;
    } cases[] = {
        // reaches 10 % after nine steps; the tenth changes nothing
        {1000, 800, 10, 10, {101, 81}, 9},
        // 83 - 18 is below 80: stops at 20 %
        {400, 300, 10, 20, {83, 63}, 8},
        // a tall narrow capture stops by its height: 40 pixels plus 18
        {1000, 200, 10, 20, {203, 43}, 8},
    };
    for (const Case& c : cases) {
        const Walk w = Steps(c.width, c.height, Repeat(false, c.steps));
        ASSERT_FALSE(w.percents.empty()) << c.width << "x" << c.height;
        EXPECT_EQ(w.percents.back(), c.lastPercent) << c.width << "x" << c.height;
        EXPECT_EQ(w.windows.back(), c.lastWindow) << c.width << "x" << c.height;
        EXPECT_EQ(w.refusedAt, c.refusedAt) << c.width << "x" << c.height;
    }
}

TEST(PinZoom, ASmallCaptureCannotShrinkButGrows)
{
    // 50 x 30: the window is 67 x 49, and 49 - 18 is below the effective minimum width 50.
    EXPECT_EQ(PinWindowRect(RECT{0, 0, 50, 30}).right - PinWindowRect(RECT{0, 0, 50, 30}).left, 67);
    const Walk out = Steps(50, 30, {false});
    EXPECT_EQ(out.refusedAt, 0);
    const Walk in = Steps(50, 30, {true, true});
    ASSERT_EQ(in.windows.size(), 2u);
    EXPECT_EQ(in.windows[0], (SIZE{73, 53}));
    // The minimum size caps by the image: a 30 x 20 capture at its smallest is never made
    // larger than at 100 %.
    EXPECT_EQ(WindowSizeAt(StateFor(30, 20), 10), (SIZE{30, 20}));
}

TEST(PinZoom, SizesAreExactAtEveryPercentAndComeBackAt100)
{
    // 983 + 17 = 1000 and 781 + 19 = 800: every percent gives a whole number.
    const ZoomState s = StateFor(983, 781);
    for (int p = 10; p <= 200; p += 10) EXPECT_EQ(WindowSizeAt(s, p), (SIZE{10 * p, 8 * p})) << p << " %";
    // Out and in again lands on the 100 % size, where the picture is 1:1.
    std::vector<bool> roundTrip = Repeat(false, 7);
    for (int i = 0; i < 7; ++i) roundTrip.push_back(true);
    const Walk w = Steps(1920, 1080, roundTrip);
    EXPECT_EQ(w.percents.back(), 100);
    EXPECT_EQ(w.windows.back(), (SIZE{1937, 1099}));
}

// ---- the label ---------------------------------------------------------------------------------

TEST(PinZoomLabel, TellsTheWholeWindowsSizeAndThePercent)
{
    EXPECT_EQ(LabelText(SIZE{458, 350}, 110), L"W:458 H:350 S:110%");
    EXPECT_EQ(LabelText(SIZE{101, 81}, 10), L"W:101 H:81 S:10%");
    EXPECT_TRUE(LabelFits(120, 240));
    EXPECT_FALSE(LabelFits(121, 240));
}

// The bench's two monitors, edges inclusive as the monitor list answers.
RECT BenchMonitorAt(POINT p)
{
    const RECT monitors[] = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    for (const RECT& m : monitors)
        if (p.x >= m.left && p.x <= m.right && p.y >= m.top && p.y <= m.bottom) return m;
    return RECT{};
}

struct LabelCase {
    const char* what;
    RECT window;
    POINT expected;
};

class PinLabelPlace : public testing::TestWithParam<LabelCase> {};

TEST_P(PinLabelPlace, KeepsTheLabelWhereItIsSeen)
{
    const LabelCase& c = GetParam();
    EXPECT_EQ(LabelPosition(c.window, SIZE{120, 20}, &BenchMonitorAt), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PinLabelPlace,
    testing::Values(LabelCase{"inside the first monitor", {100, 100, 500, 400}, {5, 5}},
                    LabelCase{"inside the second monitor", {2000, 100, 2600, 500}, {5, 5}},
                    // 70 pixels left on the first monitor, too few for the label: it goes past the edge,
                    // onto the part of the window on the second monitor.
                    LabelCase{"across the monitors' seam", {1850, 100, 2250, 400}, {75, 5}},
                    // 14 pixels above the second monitor's bottom, fewer than the label's height.
                    LabelCase{"at the second monitor's bottom", {2000, 1010, 2400, 1300}, {5, 19}},
                    // The top-left corner is off the desktop: the top-right corner's monitor; the label
                    // goes 5 pixels inside what that monitor shows of the window.
                    LabelCase{"partly left of the desktop", {-100, 200, 300, 500}, {105, 5}},
                    LabelCase{"partly above the desktop", {300, -50, 700, 300}, {5, 55}},
                    LabelCase{"above and left of the desktop", {-40, -30, 400, 300}, {45, 35}},
                    LabelCase{"off the desktop", {5000, 5000, 5100, 5100}, {5, 5}}));

TEST(FittingPercent, TheLargestStepThatFitsTheWorkAreaDownToTen)
{
    struct Case {
        const char* what;
        int width, height;
        SIZE work;
        int percent;
    };
    const Case cases[] = {
        {"fits at 100 %", 800, 600, {1920, 1040}, 100},
        {"just fits at 100 % with its margins", 1903, 1021, {1920, 1040}, 100},
        {"one pixel too tall at 100 %", 1903, 1022, {1920, 1040}, 90},
        {"a page 3 work areas tall", 1280, 3000, {1920, 1040}, 30},
        {"a page 30,000 pixels tall at 10 %", 1920, 30000, {1920, 1040}, 10},
        {"too wide as well as tall: the narrower fit holds", 3000, 1200, {1920, 1040}, 60},
        {"sideways, 8,000 pixels wide", 8000, 600, {1280, 1024}, 10},
        {"sideways, 6,000 wide on a wide work area", 6000, 500, {3840, 2100}, 60},
    };
    for (const Case& c : cases) EXPECT_EQ(FittingPercent(StateFor(c.width, c.height), c.work), c.percent) << c.what;
}

TEST(FittedWindowRect, WhereThePinWouldGoMovedOntoTheWorkArea)
{
    const RECT work{1920, 0, 3200, 984};  // the second monitor less a taskbar of 40
    struct Case {
        const char* what;
        RECT capture;
        SIZE size;
        RECT window;
    };
    const Case cases[] = {
        {"fits where it was taken", {2000, 100, 2600, 400}, {617, 319}, {1991, 91, 2608, 410}},
        {"a tall page moves up so its bottom is on the work area", {2000, 300, 2600, 5300}, {185, 501},
         {1991, 291, 2176, 792}},
        {"at the bottom right corner", {2900, 800, 3200, 3800}, {317, 300}, {2883, 684, 3200, 984}},
        {"larger than the work area keeps its corner on it", {2000, 100, 2600, 30100}, {400, 3000},
         {1991, 0, 2391, 3000}},
        {"left of the work area", {1900, 10, 2300, 2010}, {200, 400}, {1920, 1, 2120, 401}},
    };
    for (const Case& c : cases) EXPECT_EQ(FittedWindowRect(c.capture, c.size, work), c.window) << c.what;
}

}  // namespace
