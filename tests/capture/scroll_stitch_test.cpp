// The scrolling capture's stitching without windows: takes cut out of computed pages (text
// lines on white, list items whose frames repeat, gradients, blank and periodic pages), with a
// sticky header and footer or a frozen column, moved down, back, sideways and too far; the
// stitched picture compared pixel for pixel with the page.
#include "line_matcher.h"
#include "scroll_pages.h"
#include "scroll_stitcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace scroll_pages;

// ---- the matcher ------------------------------------------------------------------------------

TEST(LineMatcher, FindsTheOffsetExactlyOrNothing)
{
    struct Case {
        const char* what;
        Colour page;
        int from, to;  // page positions of the two takes
        bool found;
    };
    const Case cases[] = {
        {"text lines, down a few rows", TextPage, 100, 137, true},
        {"text lines, down most of the region", TextPage, 100, 400, true},
        {"text lines, back up", TextPage, 400, 388, true},
        {"text lines, one row", TextPage, 50, 51, true},
        {"list items of one frame, down less than an item", ListPage, 0, 23, true},
        {"list items of one frame, down exactly an item", ListPage, 0, 40, true},
        {"list items, down several items and a bit", ListPage, 80, 285, true},
        {"gradient, down", Gradient, 0, 250, true},
        {"gradient, back", Gradient, 500, 260, true},
        {"past the region's height", TextPage, 0, 500, false},
        {"more than the region less the smallest overlap", Gradient, 0, 440, false},
        {"a blank page matches anywhere", Blank, 0, 100, false},
        {"stripes repeating without end match at every period", Stripes, 0, 45, false},
    };
    const Window w{300, 450, 0, 0, false, nullptr};
    for (const Case& c : cases) {
        Window page = w;
        page.page = c.page;
        const auto a = page.Take(c.from), b = page.Take(c.to);
        const LineMatch m = MatchLines(RowHashes(page.View(a)), RowHashes(page.View(b)), FixedBands{});
        if (!c.found) {
            EXPECT_NE(m.outcome, LineMatch::Outcome::Moved) << c.what << ": offset " << m.offset;
            continue;
        }
        EXPECT_EQ(m.outcome, LineMatch::Outcome::Moved) << c.what;
        EXPECT_EQ(m.offset, c.to - c.from) << c.what;
        EXPECT_TRUE(m.differing.empty()) << c.what;
    }
}

TEST(LineMatcher, AFewChangedLinesDoNotStopTheMatchAndAreNamed)
{
    Window w{300, 450, 0, 0, false, TextPage};
    const auto a = w.Take(200);
    // A caret 2 pixels wide and 18 rows tall, and a clock's digits, where the page now is.
    const auto b = w.Take(260, [&](std::vector<uint32_t>& p) {
        for (int y = 100; y < 118; ++y) p[(size_t)y * w.width + 40] = p[(size_t)y * w.width + 41] = 0x000000;
        for (int y = 420; y < 432; ++y) p[(size_t)y * w.width + 280] ^= 0xFFFFFF;
    });
    const LineMatch m = MatchLines(RowHashes(w.View(a)), RowHashes(w.View(b)), FixedBands{});
    ASSERT_EQ(m.outcome, LineMatch::Outcome::Moved);
    EXPECT_EQ(m.offset, 60);
    // The caret's rows; the clock's lie past the overlap (they are new rows).
    std::vector<int> caret;
    for (int y = 100; y < 118; ++y) caret.push_back(y);
    EXPECT_EQ(m.differing, caret);
}

TEST(LineMatcher, FixedBandsAreTheLinesInPlaceAtBothEnds)
{
    Window w{200, 300, 40, 25, false, Gradient};
    const auto a = w.Take(0), b = w.Take(70);
    const FixedBands bands = FindFixedBands(RowHashes(w.View(a)), RowHashes(w.View(b)));
    EXPECT_EQ(bands.lead, 40);
    EXPECT_EQ(bands.trail, 25);
    const LineMatch m = MatchLines(RowHashes(w.View(a)), RowHashes(w.View(b)), bands);
    EXPECT_EQ(m.outcome, LineMatch::Outcome::Moved);
    EXPECT_EQ(m.offset, 70);
}

// ---- the stitcher ---------------------------------------------------------------------------

struct ScrollRun {
    const char* what;
    Window window;
    std::vector<int> positions;  // the page position of each take, in order
    int last;                    // the furthest position the picture must reach
    int dropped;                 // takes that must be dropped
};

class Stitching : public testing::TestWithParam<ScrollRun> {};

TEST_P(Stitching, GivesThePageExactlyOnce)
{
    const ScrollRun& r = GetParam();
    ScrollStitcher stitcher;
    int dropped = 0;
    for (int p : r.positions) {
        // Each take as the screen keeps showing it: a settled take whose last new line happens
        // to be what the last good take had there is fed until the stitcher trusts it.
        const auto take = r.window.Take(p);
        StitchResult result;
        for (int fed = 0; fed < ScrollStitcher::kStillTakesForAHalfDrawnLook; ++fed) {
            result = stitcher.Feed(r.window.View(take));
            if (result.kind != StitchResult::Kind::Unsettled) break;
        }
        EXPECT_NE(result.kind, StitchResult::Kind::Unsettled) << r.what << ": the take at " << p;
        if (result.kind == StitchResult::Kind::Dropped) ++dropped;
    }
    EXPECT_EQ(dropped, r.dropped) << r.what;
    EXPECT_EQ(stitcher.Axis(), r.window.sideways ? ScrollAxis::Horizontal : ScrollAxis::Vertical) << r.what;
    int width = 0, height = 0;
    const auto want = Expected(r.window, r.positions.front(), r.last, &width, &height);
    EXPECT_EQ(Compare(stitcher.Picture(), want, width, height), "") << r.what;

    // The finished bitmap holds the same pixels, opaque or not as they were taken.
    OwnedBitmap bitmap = stitcher.TakeBitmap();
    ASSERT_TRUE(bitmap) << r.what;
    DIBSECTION dib{};
    ASSERT_EQ(GetObjectW(bitmap.get(), sizeof(dib), &dib), (int)sizeof(dib)) << r.what;
    const PixelRows finished{static_cast<const uint32_t*>(dib.dsBm.bmBits), (int)dib.dsBm.bmWidth,
                             (int)dib.dsBm.bmHeight, (std::ptrdiff_t)dib.dsBm.bmWidth};
    EXPECT_EQ(Compare(finished, want, width, height), "") << r.what << " (finished bitmap)";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, Stitching,
    testing::Values(
        ScrollRun{"text down to the end with a sticky header and footer",
            {320, 400, 48, 30, false, TextPage},
            {0, 100, 230, 360, 500, 640, 700},
            700,
            0},
        ScrollRun{"list items of one frame, small steps", {260, 300, 0, 0, false, ListPage}, {0, 17, 40, 99, 180}, 180, 0},
        ScrollRun{"gradient in uneven steps", {128, 256, 20, 0, false, Gradient}, {0, 1, 60, 61, 200, 370}, 370, 0},
        ScrollRun{"back up and down again adds nothing and loses nothing",
            {320, 400, 48, 30, false, TextPage},
            {0, 150, 300, 200, 60, 200, 300, 410},
            410,
            0},
        ScrollRun{"back above the first take adds nothing",
            {320, 400, 48, 30, false, TextPage},
            {300, 200, 100, 0, 100, 300, 350},
            350,
            0},
        ScrollRun{"a fling past the region is dropped, the next take matches the last good one",
            {320, 400, 48, 30, false, TextPage},
            {0, 200, 800, 1100, 400, 500},
            500,
            2},
        ScrollRun{"sideways with a frozen first column", {400, 180, 60, 0, true, TextPage}, {0, 90, 200, 310}, 310, 0},
        ScrollRun{"sideways, back and on", {400, 180, 60, 20, true, Gradient}, {0, 120, 40, 240}, 240, 0}));

TEST(Stitching, ATakeTheSameAsTheLastAddsNothingAndAChangeInPlaceTakesTheNewestRows)
{
    Window w{300, 400, 40, 0, false, TextPage};
    ScrollStitcher stitcher;
    stitcher.Feed(w.View(w.Take(0)));
    EXPECT_EQ(stitcher.Feed(w.View(w.Take(0))).kind, StitchResult::Kind::Unchanged);
    stitcher.Feed(w.View(w.Take(120)));
    // A hover highlight on rows 200..229 of the region, with the page where it was.
    const auto hovered = w.Take(120, [&](std::vector<uint32_t>& p) {
        for (int y = 200; y < 230; ++y)
            for (int x = 0; x < w.width; ++x) p[(size_t)y * w.width + x] ^= 0x101010;
    });
    const StitchResult r = stitcher.Feed(w.View(hovered));
    EXPECT_EQ(r.kind, StitchResult::Kind::Moved);
    EXPECT_EQ(r.offset, 0);
    EXPECT_EQ(r.added, 0);
    const PixelRows picture = stitcher.Picture();
    ASSERT_EQ(picture.height, 400 + 120);
    // Region row 200 at page position 120 is picture row 320.
    EXPECT_EQ(picture.At(5, 320), (w.At(120, 5, 200) ^ 0x101010) & 0xFFFFFF);
    EXPECT_EQ(picture.At(5, 319), w.At(120, 5, 199) & 0xFFFFFF);
}

TEST(Stitching, ATakeNotYetSettledIsStitchedOnlyWhenItCanBeTrusted)
{
    // Takes as automatic scrolling feeds them, every one as it comes: the last good take shows
    // the page at 30, and a step of 90 lines (to 120) is expected.
    const Window w{300, 400, 40, 20, false, TextPage};
    // Rows of the take at 120 from `from` on still show the page at 30 (a frame caught while
    // being drawn from the top down).
    auto torn = [&](int from) {
        return w.Take(120, [&](std::vector<uint32_t>& p) {
            const auto before = w.Take(30);
            for (int y = from; y < w.height; ++y)
                for (int x = 0; x < w.width; ++x) p[(size_t)y * w.width + x] = before[(size_t)y * w.width + x];
        });
    };
    struct Case {
        const char* what;
        std::vector<uint32_t> take;
        int expected;
        bool stitched;
        // Its last new line shows what the last good take had there: the same take is trusted
        // only once the screen has stayed on it for longer than a compositor holds a frame.
        bool halfDrawnLook;
    };
    const Case cases[] = {
        {"the whole step, exactly", w.Take(120), 90, true, false},
        {"part of the way (smooth scrolling)", w.Take(70), 90, false, false},
        {"nothing expected yet", w.Take(120), ScrollStitcher::kNoExpectation, false, false},
        {"torn in the lines it shares with the last take", torn(250), 90, false, false},
        {"torn among its new lines only", torn(330), 90, false, true},
        {"torn in its last new lines only", torn(376), 90, false, true},
    };
    for (const Case& c : cases) {
        for (bool settled : {false, true}) {
            if (settled && !c.halfDrawnLook) continue;
            const std::string what = std::string(c.what) + (settled ? " (fed as settled)" : "");
            ScrollStitcher stitcher;
            stitcher.Feed(w.View(w.Take(0)));
            stitcher.Feed(w.View(w.Take(30)));  // the page has moved once: its axis and bands are known
            const int before = stitcher.PictureSize().cy;
            const StitchResult r = stitcher.Feed(w.View(c.take), settled, c.expected);
            EXPECT_EQ(r.kind == StitchResult::Kind::Moved, c.stitched) << what << ": kind " << (int)r.kind;
            if (c.stitched) continue;
            EXPECT_EQ(stitcher.PictureSize().cy, before) << what << ": a take not to be trusted changed the picture";
            // The same take again, and again: the screen has settled on it, and it is taken as
            // it shows once it has stayed for as long as a half drawn frame may.
            const int still = c.halfDrawnLook ? ScrollStitcher::kStillTakesForAHalfDrawnLook : 2;
            for (int fed = 2; fed < still; ++fed) {
                EXPECT_EQ(stitcher.Feed(w.View(c.take), settled, c.expected).kind, StitchResult::Kind::Unsettled)
                    << what << ": trusted when fed " << fed << " times";
                EXPECT_EQ(stitcher.PictureSize().cy, before) << what;
            }
            EXPECT_NE(stitcher.Feed(w.View(c.take), settled, c.expected).kind, StitchResult::Kind::Unsettled) << what;
        }
    }
}

TEST(Stitching, AFrameHeldHalfDrawnIsStitchedAsTheWholeFrameThatFollowsIt)
{
    // The screen as a compositor shows it: the step from 30 to 120 caught with its last 60
    // rows still showing the page at 30, held for two takes, then the whole frame. By hand
    // every settled take goes in as it is; the picture must be the page, not the torn frame.
    const Window w{300, 400, 40, 20, false, TextPage};
    auto torn = w.Take(120, [&](std::vector<uint32_t>& p) {
        const auto before = w.Take(30);
        for (int y = 320; y < w.height; ++y)
            for (int x = 0; x < w.width; ++x) p[(size_t)y * w.width + x] = before[(size_t)y * w.width + x];
    });
    ScrollStitcher stitcher;
    stitcher.Feed(w.View(w.Take(0)));
    stitcher.Feed(w.View(w.Take(30)));
    stitcher.Feed(w.View(torn));
    stitcher.Feed(w.View(torn));
    const StitchResult r = stitcher.Feed(w.View(w.Take(120)));
    EXPECT_EQ(r.kind, StitchResult::Kind::Moved);
    int width = 0, height = 0;
    const auto want = Expected(w, 0, 120, &width, &height);
    EXPECT_EQ(Compare(stitcher.Picture(), want, width, height), "");
}

TEST(Stitching, StopsAtTheLengthLimitWithThePictureCutThere)
{
    const Window w{100, 200, 0, 0, false, Gradient};
    // Room for 500 lines of 100 pixels.
    ScrollStitcher stitcher(500 * 100 * 4);
    StitchResult r;
    for (int p = 0; p <= 600 && r.kind != StitchResult::Kind::AtLimit; p += 100) r = stitcher.Feed(w.View(w.Take(p)));
    EXPECT_EQ(r.kind, StitchResult::Kind::AtLimit);
    EXPECT_TRUE(stitcher.AtLimit());
    EXPECT_EQ(stitcher.PictureSize().cy, 500);
    EXPECT_EQ(stitcher.Feed(w.View(w.Take(400))).kind, StitchResult::Kind::AtLimit);
    int width = 0, height = 0;
    const auto want = Expected(w, 0, 300, &width, &height);
    EXPECT_EQ(Compare(stitcher.Picture(), want, width, height), "");
}

TEST(Stitching, TheLimitHoldsThirtyThousandLinesOfARegion1920Across)
{
    ScrollStitcher stitcher;
    const Window w{1920, 64, 0, 0, false, Gradient};
    stitcher.Feed(w.View(w.Take(0)));
    stitcher.Feed(w.View(w.Take(20)));
    EXPECT_GE(stitcher.MaxLines(), 30000);
}

TEST(Stitching, APictureThatNeverMovedIsTheFirstTake)
{
    const Window w{50, 60, 0, 0, false, TextPage};
    ScrollStitcher stitcher;
    const auto take = w.Take(10);
    stitcher.Feed(w.View(take));
    OwnedBitmap bitmap = stitcher.TakeBitmap();
    ASSERT_TRUE(bitmap);
    BITMAP bm{};
    GetObjectW(bitmap.get(), sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 50);
    EXPECT_EQ(bm.bmHeight, 60);
    EXPECT_EQ(static_cast<const uint32_t*>(bm.bmBits)[0] & 0xFFFFFF, take[0] & 0xFFFFFF);
}

}  // namespace
