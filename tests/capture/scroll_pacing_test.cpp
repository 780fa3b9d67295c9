// The scrolling capture's pacing without windows: automatic scrolling over simulated pages
// (a wheel notch moving the page a fixed distance, at once or smoothly over several takes, or
// further than the region), with the stitched picture checked against the page; by hand, a take
// is stitched once the next one is the same.
#include "scroll_pacing.h"
#include "scroll_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace scroll_pages;

// A page that a wheel notch moves `perNotch` lines down, reaching its new place at once or
// `smooth` lines a take, never past its end.
struct SimulatedPage {
    Window window;
    int perNotch;
    int end;         // the last scroll position
    int smooth = 0;  // lines a take while moving; 0: at once
    // From this position on a notch moves the page `perNotchFurther` lines.
    int further = 1 << 30, perNotchFurther = 0;
    // The screen shows where the page was this many takes ago (a compositor's frame late).
    int late = 0;
    int hold = 1, tick = 0;
    int position = 0, target = 0;
    std::vector<int> shown;
    // After each wheel step but the first (which decides the sticky lines) the first
    // `tornTakes` takes that show the page moved are frames caught half drawn: from row
    // `tornFrom` on they still show where it was.
    int tornFrom = 0, tornTakes = 0;
    int lastShown = 0, shownBeforeWheel = 0, tornLeft = 0, wheels = 0;

    void Wheel(int notches)
    {
        shownBeforeWheel = lastShown;
        tornLeft = wheels++ ? tornTakes : 0;
        target = std::clamp(target + notches * (target >= further ? perNotchFurther : perNotch), 0, end);
    }
    // Where the screen shows the page at the next take.
    int Settle()
    {
        const int before = position;
        // A smooth scroll draws a frame every `hold` takes: a take may see the same frame twice
        // on the way.
        if (smooth == 0)
            position = target;
        else if (++tick % hold != 0)
            ;
        else if (position < target)
            position = std::min(target, position + smooth);
        else
            position = std::max(target, position - smooth);
        if (shown.empty()) shown.assign((size_t)late, before);
        shown.push_back(position);
        return shown[shown.size() - 1 - late];
    }
    // The next take as the screen shows it.
    std::vector<uint32_t> Take()
    {
        const int at = Settle();
        auto take = window.Take(at);
        if (at != shownBeforeWheel && tornLeft > 0) {
            --tornLeft;
            const auto before = window.Take(shownBeforeWheel);
            std::copy(before.begin() + (size_t)tornFrom * window.width, before.end(), take.begin() + (size_t)tornFrom * window.width);
        }
        lastShown = at;
        return take;
    }
};

struct Outcome {
    AutoScrollStop reason = AutoScrollStop::None;
    int wheels = 0, takes = 0, backs = 0;
};

// Runs automatic scrolling to its stop; `interruptAfter` wheel steps the person presses a key.
Outcome Drive(SimulatedPage& page, ScrollStitcher& stitcher, int interruptAfter = -1)
{
    Outcome out;
    AutoScroll scroll;
    const auto first = page.window.Take(page.position);
    stitcher.Feed(page.window.View(first));
    AutoScrollAction action = scroll.Start(page.window.height - page.window.header - page.window.footer);
    while (action.what != AutoScrollAction::Do::Stop && out.wheels + out.takes < 2000) {
        if (action.what == AutoScrollAction::Do::Wheel) {
            if (out.wheels == interruptAfter) {
                action = scroll.Interrupted();
                break;
            }
            page.Wheel(action.notches);
            ++out.wheels;
            out.backs += action.notches < 0;
            action = scroll.WheelSent();
            continue;
        }
        const auto take = page.Take();
        ++out.takes;
        const StitchResult fed = stitcher.Feed(page.window.View(take), false, scroll.ExpectedOffset());
        action = scroll.Taken(fed);
    }
    out.reason = action.reason;
    EXPECT_FALSE(scroll.Running());
    return out;
}

TEST(AutoScroll, StopsAtThePagesEndWithThePageStitchedExactly)
{
    struct Case {
        const char* what;
        int perNotch, smooth, end;
        int late = 0;
        int hold = 1;
        int tornFrom = 0, tornTakes = 0;
    };
    const Case cases[] = {
        {"a notch moves 60 lines at once", 60, 0, 1500},
        {"a notch moves 150 lines at once", 150, 0, 1000},
        {"smooth scrolling, 25 lines a take", 60, 25, 900},
        {"the end reached by part of a step", 100, 0, 1234},
        {"the screen a take late", 60, 0, 1500, 1},
        {"the screen two takes late, smooth scrolling", 60, 25, 1200, 2},
        {"the screen four takes late", 80, 0, 1000, 4},
        {"smooth scrolling that shows each frame for two takes", 60, 20, 1100, 0, 2},
        // A compositor holding a frame caught half drawn for two takes after every step.
        {"a frame held half drawn in its new lines", 90, 0, 1000, 0, 1, 360, 2},
        {"a frame held half drawn in the lines it shares with the last take", 90, 0, 1000, 0, 1, 200, 2},
    };
    for (const Case& c : cases) {
        SimulatedPage page{{320, 400, 48, 30, false, TextPage}, c.perNotch, c.end, c.smooth};
        page.late = c.late;
        page.hold = c.hold;
        page.tornFrom = c.tornFrom;
        page.tornTakes = c.tornTakes;
        ScrollStitcher stitcher;
        const Outcome out = Drive(page, stitcher);
        EXPECT_EQ(out.reason, AutoScrollStop::End) << c.what;
        int width = 0, height = 0;
        const auto want = Expected(page.window, 0, c.end, &width, &height);
        EXPECT_EQ(Compare(stitcher.Picture(), want, width, height), "") << c.what;
    }
}

TEST(AutoScroll, TakesNoMoreThanOneTakeAStepOnceThePagesStepIsKnown)
{
    // 20 steps of a notch each, then two that find nothing new: one take a step, one more for
    // the first step, whose distance is not known yet, and four for each step that moves nothing.
    SimulatedPage page{{320, 400, 0, 0, false, Gradient}, 190, 190 * 20};
    ScrollStitcher stitcher;
    const Outcome out = Drive(page, stitcher);
    EXPECT_EQ(out.reason, AutoScrollStop::End);
    EXPECT_EQ(out.wheels, 22);
    EXPECT_EQ(out.takes, 1 + 20 + 2 * 4);
}

TEST(AutoScroll, StopsAtTheLengthLimit)
{
    SimulatedPage page{{100, 200, 0, 0, false, Gradient}, 50, 5000};
    ScrollStitcher stitcher(900 * 100 * 4);
    EXPECT_EQ(Drive(page, stitcher).reason, AutoScrollStop::Limit);
    EXPECT_EQ(stitcher.PictureSize().cy, 900);
}

TEST(AutoScroll, APersonsKeyStopsIt)
{
    SimulatedPage page{{320, 400, 0, 0, false, TextPage}, 60, 3000};
    ScrollStitcher stitcher;
    const Outcome out = Drive(page, stitcher, 3);
    EXPECT_EQ(out.reason, AutoScrollStop::Person);
    EXPECT_EQ(out.wheels, 3);
}

TEST(AutoScroll, AStepPastTheRegionStepsBackAndStopsWhenEvenOneNotchIsTooFar)
{
    // One notch moves the page further than the region is high.
    SimulatedPage page{{320, 400, 0, 0, false, TextPage}, 450, 3000};
    ScrollStitcher stitcher;
    const Outcome out = Drive(page, stitcher);
    EXPECT_EQ(out.reason, AutoScrollStop::TooFast);
    // Nothing was guessed: the picture is the first take. It stepped back once and tried again.
    EXPECT_EQ(stitcher.PictureSize().cy, 400);
    EXPECT_EQ(out.wheels, 3);
}

TEST(AutoScroll, StepsTooFarForTheMatchGoBackAndOnInSmallerSteps)
{
    // A notch moves 45 lines, so the step grows to 4 notches (180 lines). From position 540 on
    // a notch moves 200 lines (larger lines further down): 4 and then 2 notches run past the
    // region, each is stepped back, and single notches go on to the end.
    SimulatedPage page{{320, 400, 0, 0, false, TextPage}, 45, 2600, 0, 540, 200};
    ScrollStitcher stitcher;
    const Outcome out = Drive(page, stitcher);
    EXPECT_EQ(out.reason, AutoScrollStop::End);
    EXPECT_EQ(out.backs, 2);
    int width = 0, height = 0;
    const auto want = Expected(page.window, 0, 2600, &width, &height);
    EXPECT_EQ(Compare(stitcher.Picture(), want, width, height), "");
}

TEST(SettleWatch, ATakeIsHandedOnOnceTheNextIsTheSameAndOnlyOnce)
{
    SettleWatch watch;
    const LineHashes a{1, 2, 3}, b{4, 5, 6};
    EXPECT_FALSE(watch.Settled(a)) << "the first take has nothing to compare with";
    EXPECT_TRUE(watch.Settled(a));
    watch.Used();
    EXPECT_FALSE(watch.Settled(a)) << "already stitched";
    EXPECT_FALSE(watch.Settled(b)) << "moving";
    EXPECT_TRUE(watch.Settled(b));
    watch.Reset();
    EXPECT_FALSE(watch.Settled(b));
}

}  // namespace
