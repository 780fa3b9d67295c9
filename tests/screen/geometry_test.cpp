// Plain arithmetic of the screen model: rectangle helpers, scale steps, pointer offsets,
// the scale check's reading of the helper's answers, and where windows are probed.
#include "rect_helpers.h"
#include "monitor_list.h"
#include "scale_helper.h"
#include "switch_screen_watcher.h"
#include "window_tree.h"

#include "test_support.h"

#include <gtest/gtest.h>

TEST(RectHelpers, IntersectAndUnion)
{
    const RECT a{0, 0, 100, 100}, b{50, 50, 150, 150}, distant{200, 200, 300, 300}, touching{100, 0, 200, 100};
    EXPECT_EQ(IntersectOrEmpty(a, b), (RECT{50, 50, 100, 100}));
    EXPECT_EQ(IntersectOrEmpty(a, distant), RECT{});
    EXPECT_EQ(IntersectOrEmpty(a, touching), RECT{});

    EXPECT_EQ(UnionOfNonZero(a, distant), (RECT{0, 0, 300, 300}));
    EXPECT_EQ(UnionOfNonZero(RECT{}, b), b);
    EXPECT_EQ(UnionOfNonZero(b, RECT{}), b);
    EXPECT_EQ(UnionOfNonZero(RECT{}, RECT{}), RECT{});
    // A rectangle at the origin with area is not "all zero".
    EXPECT_EQ(UnionOfNonZero(RECT{0, 0, 0, 5}, RECT{10, 10, 20, 20}), (RECT{0, 0, 20, 20}));
}

TEST(RectHelpers, InclusiveTests)
{
    const RECT r{10, 20, 30, 40};
    struct Case {
        POINT p;
        bool in;
    } cases[] = {
        {{10, 20}, true}, {{30, 40}, true},  {{30, 20}, true},  {{20, 30}, true},
        {{9, 20}, false}, {{31, 40}, false}, {{20, 41}, false}, {{20, 19}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(PointInRectInclusive(c.p, r), c.in) << c.p;

    EXPECT_TRUE(RectInsideRect(r, r));
    EXPECT_TRUE(RectInsideRect(RECT{10, 20, 10, 20}, r));
    EXPECT_FALSE(RectInsideRect(RECT{10, 20, 31, 40}, r));
}

TEST(RectHelpers, CornersOverlap)
{
    const RECT a{0, 0, 100, 100};
    EXPECT_TRUE(CornersOverlap(a, RECT{90, 90, 200, 200}));  // (right, bottom)
    EXPECT_TRUE(CornersOverlap(a, RECT{100, -50, 150, 0}));  // (right, top), edges inclusive
    EXPECT_TRUE(CornersOverlap(a, RECT{-10, 90, 10, 110}));  // (left, bottom)
    // B strictly inside A holds none of A's corners.
    EXPECT_FALSE(CornersOverlap(a, RECT{10, 10, 90, 90}));
    // A cross through B: they overlap, but no corner of A lies in B.
    EXPECT_FALSE(CornersOverlap(RECT{40, 0, 60, 100}, RECT{0, 40, 100, 60}));
}

TEST(RectHelpers, PointsAndClamping)
{
    const std::vector<POINT> points{{5, 7}, {-3, 12}, {8, -1}};
    EXPECT_EQ(PointsBounds(points), (RECT{-3, -1, 8, 12}));
    EXPECT_EQ(PointsBounds({}), RECT{});
    const auto moved = OffsetPoints(points, 10, -2);
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[1], (POINT{7, 10}));
    EXPECT_TRUE(OffsetPoints({}, 1, 1).empty());

    const RECT canvas{0, 0, 1280, 1024};
    EXPECT_EQ(InflateAndClamp(RECT{0, 0, 1280, 1024}, 5, canvas), canvas);
    EXPECT_EQ(InflateAndClamp(RECT{100, 100, 200, 200}, 5, canvas), (RECT{95, 95, 205, 205}));
    EXPECT_EQ(InflateAndClamp(RECT{1275, 2, 1279, 1023}, 10, canvas), (RECT{1265, 0, 1280, 1024}));
}

TEST(Scale, Steps)
{
    struct Case {
        float scale, step;
    } cases[] = {
        {0.5f, 1.0f}, {1.0f, 1.0f}, {1.24f, 1.0f}, {1.25f, 1.25f}, {1.49f, 1.25f}, {1.5f, 2.0f}, {3.0f, 2.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(ScaleStep(c.scale), c.step) << c.scale;
}

TEST(Scale, HelperAnswers)
{
    // Mode 1: percent; negative or 0 is "unknown" and the rectangles' ratio stands.
    EXPECT_FLOAT_EQ(BelievedScale(1.0f, 150), 1.5f);
    EXPECT_FLOAT_EQ(BelievedScale(1.25f, -1), 1.25f);
    EXPECT_FLOAT_EQ(BelievedScale(1.25f, 0), 1.25f);
    EXPECT_TRUE(NeedsSizeQuery(1.0f, 1.5f));
    EXPECT_FALSE(NeedsSizeQuery(1.0f, 1.09f));
    EXPECT_FALSE(NeedsSizeQuery(1.25f, 1.25f));

    // Mode 2: width in the high and height in the low signed 16 bits; the left/top stay.
    RECT out{};
    ASSERT_TRUE(LogicalRectFromSizeCode(RECT{1920, 0, 3200, 1024}, (1920 << 16) | 1080, &out));
    EXPECT_EQ(out, (RECT{1920, 0, 3840, 1080}));
    EXPECT_FALSE(LogicalRectFromSizeCode(RECT{0, 0, 10, 10}, -1, &out));
    // A size without area would leave a monitor with no scale.
    EXPECT_FALSE(LogicalRectFromSizeCode(RECT{0, 0, 10, 10}, 1080, &out));
    EXPECT_FALSE(LogicalRectFromSizeCode(RECT{0, 0, 10, 10}, (1920 << 16) | 0xFFFF, &out));
}

TEST(Watcher, PointerOffsets)
{
    const RECT monitor{0, 0, 1920, 1080};
    struct Case {
        POINT p;
        int x, y;
        bool inside;
    } cases[] = {
        {{100, 100}, 0, 0, true},    {{0, 0}, 0, 0, true},
        {{1919, 1079}, 0, 0, true},  {{1920, 500}, 0, 0, false},  // the right edge counts as outside, at distance 0
        {{1969, 500}, 49, 0, false}, {{1970, 500}, 50, 0, false},
        {{-30, -40}, 30, 40, false}, {{500, 1200}, 0, 120, false},
    };
    for (const Case& c : cases) {
        const PointerOffset o = OffsetFromRect(monitor, c.p);
        EXPECT_EQ(o.x, c.x) << c.p;
        EXPECT_EQ(o.y, c.y) << c.p;
        EXPECT_EQ(o.inside, c.inside) << c.p;
    }
}

TEST(WindowTree, ProbePoints)
{
    using Points = std::vector<POINT>;
    EXPECT_EQ(ShowingProbePoints(RECT{100, 200, 300, 400}),
              (Points{{120, 220}, {280, 220}, {200, 300}, {120, 380}, {280, 380}}));
    EXPECT_EQ(ShowingProbePoints(RECT{0, 0, 100, 20}), (Points{{10, 10}, {90, 10}}));
    EXPECT_EQ(ShowingProbePoints(RECT{0, 0, 20, 100}), (Points{{10, 10}, {10, 90}}));
    EXPECT_EQ(ShowingProbePoints(RECT{0, 0, 20, 20}), (Points{{10, 10}}));
    EXPECT_EQ(ShowingProbePoints(RECT{-21, -21, 0, 0}), (Points{{-10, -10}}));
}
