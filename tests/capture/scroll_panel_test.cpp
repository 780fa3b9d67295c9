// The scrolling capture's panel and frame around the region: the frame's strips just outside
// the region, cut to the monitor; the panel below, else above, else inside the region (the
// takes then leaving its rows out), right-aligned, on the region's monitor, at any scale and
// at negative desktop coordinates.
#include "scroll_panel_placement.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

const RECT kSecond{1920, 0, 3200, 1024};
const RECT kLeftOfPrimary{-1920, 0, 0, 1080};

TEST(ScrollFrame, FourStripsJustOutsideTheRegionCutToTheMonitor)
{
    const auto strips = ScrollFrameStrips(RECT{2000, 100, 2600, 700}, 2, kSecond);
    EXPECT_EQ(strips[0], (RECT{1998, 98, 2602, 100}));
    EXPECT_EQ(strips[1], (RECT{1998, 700, 2602, 702}));
    EXPECT_EQ(strips[2], (RECT{1998, 100, 2000, 700}));
    EXPECT_EQ(strips[3], (RECT{2600, 100, 2602, 700}));
    // A region at the monitor's top-left corner: no strip above or left of it.
    const auto corner = ScrollFrameStrips(RECT{1920, 0, 2400, 500}, 4, kSecond);
    EXPECT_EQ(corner[0], (RECT{}));
    EXPECT_EQ(corner[2], (RECT{}));
    EXPECT_EQ(corner[1], (RECT{1920, 500, 2404, 504}));
    EXPECT_EQ(corner[3], (RECT{2400, 0, 2404, 500}));
}

TEST(ScrollPanel, BelowElseAboveElseInsideRightAlignedOnTheMonitor)
{
    struct Case {
        const char* what;
        RECT region, monitor;
        SIZE panel;
        int frame, gap;
        RECT at;
        bool inside;
        RECT take;
    };
    const Case cases[] = {
        {"below", {2000, 100, 2600, 600}, kSecond, {400, 90}, 2, 4, {2202, 606, 2602, 696}, false,
         {2000, 100, 2600, 600}},
        {"above when there is no room below", {2000, 300, 2600, 990}, kSecond, {400, 90}, 2, 4,
         {2202, 204, 2602, 294}, false, {2000, 300, 2600, 990}},
        {"inside when there is room neither below nor above", {1920, 50, 3200, 1000}, kSecond, {400, 90}, 2, 4,
         {2800, 906, 3200, 996}, true, {1920, 50, 3200, 902}},
        {"kept on the monitor when the region is narrower than the panel at its left edge",
         {1930, 100, 2030, 300}, kSecond, {400, 90}, 2, 4, {1920, 306, 2320, 396}, false, {1930, 100, 2030, 300}},
        {"right-aligned at the monitor's right edge", {2900, 100, 3200, 300}, kSecond, {400, 90}, 2, 4,
         {2800, 306, 3200, 396}, false, {2900, 100, 3200, 300}},
        {"at negative coordinates", {-1500, 200, -700, 800}, kLeftOfPrimary, {400, 90}, 2, 4,
         {-1098, 806, -698, 896}, false, {-1500, 200, -700, 800}},
        {"at scale 2: panel, frame and gap twice as large", {2200, 100, 2800, 600}, kSecond, {800, 180}, 4, 8,
         {2004, 612, 2804, 792}, false, {2200, 100, 2800, 600}},
        {"at scale 1.25", {2000, 100, 2600, 600}, kSecond, {500, 113}, 3, 5, {2103, 608, 2603, 721}, false,
         {2000, 100, 2600, 600}},
    };
    for (const Case& c : cases) {
        const ScrollPanelPlace p = PlaceScrollPanel(c.region, c.monitor, c.panel, c.frame, c.gap);
        EXPECT_EQ(p.panel, c.at) << c.what;
        EXPECT_EQ(p.inside, c.inside) << c.what;
        EXPECT_EQ(p.take, c.take) << c.what;
    }
    EXPECT_EQ(ScrollFrameWidth(1.0f), 2);
    EXPECT_EQ(ScrollFrameWidth(1.25f), 3);
    EXPECT_EQ(ScrollFrameWidth(2.0f), 4);
    EXPECT_EQ(ScrollPanelGap(1.25f), 5);
}

}  // namespace
