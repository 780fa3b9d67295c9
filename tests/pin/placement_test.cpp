// Where a pinned window goes when the monitors change, without windows: which pins move (the
// change hid some of the picture and less than half of it is left on the screen), onto which
// monitor, and where on it (whole, as close as it can be to where it was; the top-left corner
// on the monitor when it is larger).
#include "pin_placement.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pin_placement;

namespace {

// The bench's monitors, and a third to the right of them.
const RECT kFirst{0, 0, 1920, 1080};
const RECT kSecond{1920, 0, 3200, 1024};
const RECT kThird{3200, 0, 4480, 1024};

// The window around a picture: 9 pixels of shadow left and above, 8 right, 10 below.
RECT Around(const RECT& picture)
{
    return RECT{picture.left - 9, picture.top - 9, picture.right + 8, picture.bottom + 10};
}

RECT At(LONG left, LONG top, const RECT& like)
{
    return RECT{left, top, left + (like.right - like.left), top + (like.bottom - like.top)};
}

struct ChangeCase {
    const char* what;
    RECT window;
    std::vector<RECT> before, after;
    RECT expected;
};

class PinAfterDisplayChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(PinAfterDisplayChange, MovesOnlyAPinTheChangeTookOffTheScreen)
{
    const ChangeCase& c = GetParam();
    EXPECT_EQ(AfterDisplayChange(c.window, c.before, c.after), c.expected) << c.what;
}

const RECT kOnSecond = Around(RECT{2150, 150, 2550, 450});      // 417 x 319
const RECT kMostlyFirst = Around(RECT{1700, 600, 2000, 800});   // 220 of 300 columns on the first
const RECT kHalfFirst = Around(RECT{1770, 600, 2070, 800});     // 150 of 300
const RECT kMostlySecond = Around(RECT{1800, 600, 2100, 800});  // 120 of 300
const RECT kLowOnSecond = Around(RECT{2300, 700, 2700, 1000});  // below a smaller mode's bottom
const RECT kTucked = Around(RECT{500, 1000, 900, 1300});        // 80 of 300 rows on the first
const RECT kHuge = At(2000, 50, RECT{0, 0, 2000, 1200});        // larger than the first monitor
const RECT kWide = At(2000, 300, RECT{0, 0, 2000, 500});        // only wider than it

INSTANTIATE_TEST_SUITE_P(
    Layouts, PinAfterDisplayChange,
    testing::Values(
        ChangeCase{"on the second monitor, which goes: to the first's right edge, at the same height",
                   kOnSecond,
                   {kFirst, kSecond},
                   {kFirst},
                   At(1920 - 417, 141, kOnSecond)},
        ChangeCase{"on the first monitor when the second goes",
                   Around(RECT{300, 200, 700, 500}),
                   {kFirst, kSecond},
                   {kFirst},
                   Around(RECT{300, 200, 700, 500})},
        ChangeCase{"across the seam, most of it on the first", kMostlyFirst, {kFirst, kSecond}, {kFirst}, kMostlyFirst},
        ChangeCase{"across the seam, half on the first", kHalfFirst, {kFirst, kSecond}, {kFirst}, kHalfFirst},
        ChangeCase{"across the seam, most of it on the second",
                   kMostlySecond,
                   {kFirst, kSecond},
                   {kFirst},
                   At(1920 - 317, 591, kMostlySecond)},
        ChangeCase{"the second monitor set to 800 x 600: onto it, up to its bottom",
                   kLowOnSecond,
                   {kFirst, kSecond},
                   {kFirst, RECT{1920, 0, 2720, 600}},
                   At(2291, 600 - 319, kLowOnSecond)},
        ChangeCase{
            "larger than the monitor: its top-left corner on it", kHuge, {kFirst, kSecond}, {kFirst}, At(0, 0, kHuge)},
        ChangeCase{"wider than the monitor only", kWide, {kFirst, kSecond}, {kFirst}, At(0, 300, kWide)},
        ChangeCase{"tucked below the first monitor while the third goes",
                   kTucked,
                   {kFirst, kSecond, kThird},
                   {kFirst, kSecond},
                   kTucked},
        ChangeCase{"tucked below the first monitor, which shrinks under it",
                   kTucked,
                   {kFirst, kSecond},
                   {RECT{0, 0, 1920, 1050}, kSecond},
                   At(491, 1050 - 319, kTucked)},
        ChangeCase{"the middle monitor goes: a pin on its left side to the first",
                   Around(RECT{2000, 100, 2400, 400}),
                   {kFirst, kSecond, kThird},
                   {kFirst, kThird},
                   At(1920 - 417, 91, kOnSecond)},
        ChangeCase{"the middle monitor goes: a pin on its right side to the third",
                   Around(RECT{2700, 100, 3100, 400}),
                   {kFirst, kSecond, kThird},
                   {kFirst, kThird},
                   At(3200, 91, kOnSecond)},
        ChangeCase{"the second monitor comes back", kOnSecond, {kFirst}, {kFirst, kSecond}, kOnSecond},
        ChangeCase{"the second monitor moves to the first's left",
                   kOnSecond,
                   {kFirst, kSecond},
                   {kFirst, RECT{-1280, 0, 0, 1024}},
                   At(1920 - 417, 141, kOnSecond)},
        // Mirrored outputs show the same pixels: counted twice, 40 % would pass for 80 %.
        ChangeCase{"across the seam when the second mirrors the first",
                   kMostlySecond,
                   {kFirst, kSecond},
                   {kFirst, kFirst},
                   At(1920 - 317, 591, kMostlySecond)},
        ChangeCase{"no monitors while the layout changes", kOnSecond, {kFirst, kSecond}, {}, kOnSecond},
        ChangeCase{"no earlier layout known", kOnSecond, {}, {kFirst}, At(1920 - 417, 141, kOnSecond)}));

TEST(PinDisplayChange, ThePictureIsTheWindowLessItsShadow)
{
    EXPECT_EQ(PictureRect(RECT{91, 191, 508, 510}), (RECT{100, 200, 500, 500}));
}

TEST(PinDisplayChange, VisibleAreaCountsEachShownPixelOnce)
{
    const RECT r{1800, 1000, 2100, 1100};  // 300 x 100 over the seam and the bottoms
    // 120 x 80 on the first, 180 x 24 on the second.
    EXPECT_EQ(VisibleArea(r, {kFirst, kSecond}), 120 * 80 + 180 * 24);
    EXPECT_EQ(VisibleArea(r, {kFirst, kFirst, kSecond, kSecond}), 120 * 80 + 180 * 24);
    // Overlapping monitors (one 1920 x 1080 and a 1280 x 1024 clone at its origin).
    EXPECT_EQ(VisibleArea(RECT{1000, 0, 1500, 100}, {kFirst, RECT{0, 0, 1280, 1024}}), 500 * 100);
    EXPECT_EQ(VisibleArea(r, {}), 0);
    EXPECT_EQ(VisibleArea(RECT{5000, 5000, 5100, 5100}, {kFirst, kSecond}), 0);
}

TEST(PinDisplayChange, TheNearestMonitorShowsMostOrIsClosestToTheCentre)
{
    EXPECT_EQ(NearestMonitor(RECT{1800, 100, 2100, 200}, {kFirst, kSecond}), 1);    // 180 of 300 on the second
    EXPECT_EQ(NearestMonitor(RECT{1770, 100, 2070, 200}, {kFirst, kSecond}), 0);    // a tie: the earlier
    EXPECT_EQ(NearestMonitor(RECT{3300, 1100, 3500, 1200}, {kFirst, kSecond}), 1);  // below, off to the right
    EXPECT_EQ(NearestMonitor(RECT{-500, 2000, -400, 2100}, {kSecond, kFirst}), 1);
    EXPECT_EQ(NearestMonitor(RECT{0, 0, 10, 10}, {}), -1);
}

TEST(PinDisplayChange, TheZoomLabelsMonitorHoldsItsEdges)
{
    const std::vector<RECT> bench{kFirst, kSecond};
    EXPECT_EQ(MonitorHolding(bench, POINT{1920, 500}), kFirst);
    EXPECT_EQ(MonitorHolding(bench, POINT{1921, 500}), kSecond);
    EXPECT_EQ(MonitorHolding(bench, POINT{2500, 1050}), (RECT{}));
    EXPECT_EQ(MonitorHolding({}, POINT{0, 0}), (RECT{}));
}

// ---- a picture pinned from the clipboard ------------------------------------------------------------

const std::vector<RECT> kBench{{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
// The second output made the primary one: the first lies left of the desktop's origin.
const std::vector<RECT> kPrimaryRight{{-1920, 0, 0, 1080}, {0, 0, 1280, 1024}};

struct CentreCase {
    const char* what;
    SIZE picture;
    POINT pointer;
    RECT expected;
    const std::vector<RECT>* monitors = &kBench;
};

class PinCentredOnPointer : public testing::TestWithParam<CentreCase> {};

TEST_P(PinCentredOnPointer, KeepsThePictureOnThePointersMonitor)
{
    const CentreCase& c = GetParam();
    EXPECT_EQ(pin_placement::CentredOnPointer(c.picture, c.pointer, *c.monitors), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Pointers, PinCentredOnPointer,
    testing::Values(
        CentreCase{"in the middle", {400, 300}, {960, 540}, {760, 390, 1160, 690}},
        CentreCase{"odd sizes: the extra pixel right and below", {401, 301}, {960, 540}, {760, 390, 1161, 691}},
        // the window, 9 pixels left of the picture and 8 right of it, against the seam
        CentreCase{"by the first monitor's seam: stays on the first", {400, 300}, {1850, 540}, {1512, 390, 1912, 690}},
        CentreCase{"in the second's bottom-right corner", {900, 300}, {3150, 1000}, {2292, 714, 3192, 1014}},
        CentreCase{
            "larger than the monitor: the window's top-left corner", {2000, 1200}, {960, 540}, {9, 9, 2009, 1209}},
        CentreCase{"on no monitor: centred alone", {400, 300}, {5000, 5000}, {4800, 4850, 5200, 5150}},
        CentreCase{"left of the primary, at its top", {400, 300}, {-10, 20}, {-408, 9, -8, 309}, &kPrimaryRight}));

}  // namespace
