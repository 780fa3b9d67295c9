// What a change of the monitor layout means for a capture, as tables: when two layouts are the
// same, which monitor a point goes to, and whether the capture stays, moves or ends.
#include "display_layout.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace {

const DisplayMonitor kFirst{L"\\\\.\\DISPLAY1", RECT{0, 0, 1920, 1080}};
const DisplayMonitor kSecond{L"\\\\.\\DISPLAY2", RECT{1920, 0, 3200, 1024}};

DisplayMonitor Monitor(const wchar_t* device, RECT r) { return DisplayMonitor{device, r}; }

}  // namespace

TEST(DisplayLayout, SameLayout)
{
    DisplayMonitor otherHandle = kSecond;
    otherHandle.handle = reinterpret_cast<HMONITOR>(0x1234);
    struct Case {
        DisplayLayout a, b;
        bool same;
        const char* what;
    } cases[] = {
        {{kFirst, kSecond}, {kFirst, kSecond}, true, "identical"},
        {{kFirst, kSecond}, {kFirst, otherHandle}, true, "another handle for the same monitor"},
        {{}, {}, true, "both empty"},
        {{kFirst, kSecond}, {kFirst}, false, "a monitor removed"},
        {{kFirst}, {kFirst, kSecond}, false, "a monitor added"},
        {{kFirst, kSecond}, {kSecond, kFirst}, false, "another order"},
        {{kFirst, kSecond}, {kFirst, Monitor(L"\\\\.\\DISPLAY2", RECT{1920, 0, 3520, 1200})}, false, "a resolution"},
        {{kFirst, kSecond}, {kFirst, Monitor(L"\\\\.\\DISPLAY2", RECT{0, 1080, 1280, 2104})}, false, "a position"},
        {{kFirst, kSecond}, {kFirst, Monitor(L"\\\\.\\DISPLAY3", kSecond.rect)}, false, "another device"},
    };
    for (const Case& c : cases) EXPECT_EQ(SameLayout(c.a, c.b), c.same) << c.what;
}

TEST(DisplayLayout, MonitorNearest)
{
    // The second monitor below the first's right half, leaving a corner free.
    const DisplayLayout layout{kFirst, Monitor(L"\\\\.\\DISPLAY2", RECT{960, 1080, 2240, 2104})};
    struct Case {
        POINT p;
        int index;
    } cases[] = {
        {{100, 100}, 0},     {{1919, 1079}, 0}, {{1500, 1080}, 0},  // the shared edge: the first in order
        {{1500, 1500}, 1},   {{2500, 500}, 0},                      // right of the first: nearest to it
        {{2300, 1900}, 1},                                          // right of the second
        {{400, 1300}, 0},  // the free corner: 220 below the first, 560 left of the second
        {{800, 1700}, 1},  // 620 below the first, 160 left of the second
        {{-5000, -5000}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MonitorNearest(layout, c.p), c.index) << c.p;
    EXPECT_EQ(MonitorNearest({}, POINT{0, 0}), -1);
}

TEST(DisplayLayout, WhatTheCaptureDoes)
{
    using A = LayoutAnswer;
    const DisplayMonitor secondLarger = Monitor(L"\\\\.\\DISPLAY2", RECT{1920, 0, 3520, 1200});
    const DisplayMonitor secondBelow = Monitor(L"\\\\.\\DISPLAY2", RECT{0, 1080, 1280, 2104});
    const DisplayMonitor third = Monitor(L"\\\\.\\DISPLAY3", RECT{-1280, 0, 0, 1024});
    struct Case {
        DisplayLayout now;
        DisplayMonitor covered;
        POINT pointer;
        A answer;
        POINT point;
        const char* what;
    } cases[] = {
        // The covered monitor as it was: nothing else matters.
        {{kFirst}, kFirst, {2500, 600}, A::Keep, {}, "the other monitor removed"},
        {{kFirst, kSecond, third}, kFirst, {-600, 500}, A::Keep, {}, "a third monitor added"},
        {{kFirst, kSecond}, kSecond, {100, 100}, A::Keep, {}, "the layout back as it was"},
        // Gone: over the monitor under the pointer, or the one nearest to it.
        {{kFirst}, kSecond, {1919, 600}, A::Move, {1919, 600}, "its monitor removed, pointer moved onto the first"},
        {{kFirst}, kSecond, {2560, 600}, A::Move, {1919, 600}, "its monitor removed, pointer where it was"},
        {{kFirst}, kSecond, {3000, 1500}, A::Move, {1919, 1079}, "pointer beyond the remaining corner"},
        {{kFirst, third}, kSecond, {-100, 50}, A::Move, {-100, 50}, "its monitor replaced by another"},
        // Changed: over the same device at its new size or place, when the pointer is there.
        {{kFirst, secondLarger}, kSecond, {3400, 1100}, A::Move, {3400, 1100}, "its resolution changed"},
        {{kFirst, secondBelow}, kSecond, {2500, 600}, A::Move, {1919, 600}, "moved away from under the pointer"},
        {{kFirst, secondBelow}, kSecond, {500, 1500}, A::Move, {500, 1500}, "moved, pointer on it"},
        {{kFirst, Monitor(L"\\\\.\\DISPLAY3", kSecond.rect)},
         kSecond,
         {2500, 600},
         A::Move,
         {2500, 600},
         "another device in its place"},
        // Nothing left to show the capture on.
        {{}, kSecond, {2500, 600}, A::End, {}, "no monitor"},
        {{Monitor(L"\\\\.\\DISPLAY1", RECT{0, 0, 0, 0})}, kFirst, {0, 0}, A::End, {}, "a monitor without pixels"},
    };
    for (const Case& c : cases) {
        const LayoutDecision d = DecideAfterLayoutChange(c.now, c.covered, c.pointer);
        EXPECT_EQ(d.answer, c.answer) << c.what;
        if (c.answer == A::Move) {
            EXPECT_EQ(d.point, c.point) << c.what;
        }
    }
}
