// The points a move message stands for when the system merged the moves before it: the move
// history's entries newer than the last point taken, oldest first, in canvas coordinates.
#include "move_trail.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Entry {
    int x;
    int y;
    DWORD time;
};

struct TrailCase {
    const char* name;
    Entry last;                   // the last point taken (screen, time)
    Entry message;                // the move message handled now
    std::vector<Entry> history;   // newest first, as the system gives it
    int count;                    // what the history read returned (-1: failed)
    POINT origin;                 // the canvas's (0, 0) on the screen
    std::vector<POINT> expected;  // canvas coordinates, oldest first
};

MOUSEMOVEPOINT Display(const Entry& e)
{
    MOUSEMOVEPOINT m{};
    m.x = e.x & 0xFFFF;
    m.y = e.y & 0xFFFF;
    m.time = e.time;
    return m;
}

MoveStamp Stamp(const Entry& e) { return MoveStamp{POINT{e.x, e.y}, e.time}; }

std::string Text(const std::vector<POINT>& points)
{
    std::string s;
    for (POINT p : points) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return s;
}

class Trails : public testing::TestWithParam<TrailCase> {};

TEST_P(Trails, TakeTheMergedPointsOnce)
{
    const TrailCase& c = GetParam();
    std::vector<MOUSEMOVEPOINT> history;
    for (const Entry& e : c.history) history.push_back(Display(e));
    MoveTrail trail;
    trail.Start(Stamp(c.last));
    const auto points = trail.Take(Stamp(c.message), history.data(), c.count, c.origin);
    EXPECT_EQ(Text(points), Text(c.expected)) << c.name;
}

const POINT kPrimary{0, 0};
const POINT kLeftMonitor{-1920, 0};

INSTANTIATE_TEST_SUITE_P(
    Rows, Trails,
    testing::Values(
        // The doodle drawn while the program was busy: one message for four moves.
        TrailCase{"merged doodle",
                  {520, 180, 100},
                  {600, 180, 140},
                  {{600, 180, 140}, {580, 200, 130}, {560, 220, 120}, {540, 200, 110}, {520, 180, 100}, {5, 5, 90}},
                  6,
                  kPrimary,
                  {{540, 200}, {560, 220}, {580, 200}, {600, 180}}},
        TrailCase{"into a canvas off the primary monitor's origin",
                  {520, 180, 100},
                  {560, 220, 120},
                  {{560, 220, 120}, {540, 200, 110}, {520, 180, 100}},
                  3,
                  POINT{500, 100},
                  {{40, 100}, {60, 120}}},
        TrailCase{"nothing merged",
                  {520, 180, 100},
                  {540, 200, 110},
                  {{540, 200, 110}, {520, 180, 100}, {5, 5, 90}},
                  3,
                  kPrimary,
                  {{540, 200}}},
        TrailCase{"history not readable", {520, 180, 100}, {540, 200, 110}, {}, -1, POINT{500, 100}, {{40, 100}}},
        // A move no pointer made (posted to the window): the history is about other points.
        TrailCase{"history starts elsewhere",
                  {520, 180, 100},
                  {540, 200, 110},
                  {{700, 700, 110}, {520, 180, 100}},
                  2,
                  kPrimary,
                  {{540, 200}}},
        // A monitor left of the primary one: 16-bit coordinates in the history.
        TrailCase{"negative coordinates",
                  {-1800, 10, 100},
                  {-1700, -5, 120},
                  {{-1700, -5, 120}, {-1750, 20, 110}, {-1800, 10, 100}},
                  3,
                  kLeftMonitor,
                  {{170, 20}, {220, -5}}},
        TrailCase{"repeated points",
                  {10, 10, 100},
                  {30, 10, 140},
                  {{30, 10, 140}, {20, 10, 130}, {20, 10, 120}, {10, 10, 110}, {10, 10, 100}},
                  5,
                  kPrimary,
                  {{20, 10}, {30, 10}}},
        TrailCase{"the message at the last point's place",
                  {10, 10, 100},
                  {10, 10, 110},
                  {{10, 10, 110}, {10, 10, 100}},
                  2,
                  kPrimary,
                  {}},
        // Back over the press point later: matched by time as well as position.
        TrailCase{"crossing the last point's place",
                  {520, 180, 100},
                  {600, 180, 130},
                  {{600, 180, 130}, {520, 180, 120}, {540, 200, 110}, {520, 180, 100}},
                  4,
                  kPrimary,
                  {{540, 200}, {520, 180}, {600, 180}}},
        // Several moves in one millisecond.
        TrailCase{"same time",
                  {10, 10, 100},
                  {30, 10, 100},
                  {{30, 10, 100}, {20, 10, 100}, {10, 10, 100}},
                  3,
                  kPrimary,
                  {{20, 10}, {30, 10}}},
        // More moves than the history holds since the last point: all it has.
        TrailCase{"last point fell out",
                  {0, 0, 100},
                  {3, 0, 140},
                  {{3, 0, 140}, {2, 0, 130}, {1, 0, 120}},
                  3,
                  kPrimary,
                  {{1, 0}, {2, 0}, {3, 0}}},
        // The last point is missing (a press no pointer made): nothing from before it.
        TrailCase{"older entries",
                  {50, 50, 100},
                  {3, 0, 140},
                  {{3, 0, 140}, {2, 0, 130}, {1, 0, 90}, {0, 0, 80}},
                  4,
                  kPrimary,
                  {{2, 0}, {3, 0}}},
        // The message clock wrapped around between the two.
        TrailCase{"clock wraps",
                  {0, 0, 0xFFFFFFF0u},
                  {2, 0, 5u},
                  {{2, 0, 5u}, {1, 0, 0xFFFFFFF8u}, {0, 0, 0xFFFFFFF0u}},
                  3,
                  kPrimary,
                  {{1, 0}, {2, 0}}}));

TEST(MoveTrail, EachMessageTakesOnFromTheOneBefore)
{
    const std::vector<Entry> full = {{40, 0, 140}, {30, 5, 130}, {20, 0, 120}, {10, 5, 110}, {0, 0, 100}};
    std::vector<MOUSEMOVEPOINT> history;
    for (const Entry& e : full) history.push_back(Display(e));
    MoveTrail trail;
    trail.Start(Stamp(full[4]));
    // The first message came after two moves; the second after the next two.
    EXPECT_EQ(Text(trail.Take(Stamp(full[2]), history.data() + 2, 3, kPrimary)), Text({{10, 5}, {20, 0}}));
    EXPECT_EQ(Text(trail.Take(Stamp(full[0]), history.data(), 5, kPrimary)), Text({{30, 5}, {40, 0}}));
}

struct QueryCase {
    POINT screen;
    LONG x;
    LONG y;
};

class Queries : public testing::TestWithParam<QueryCase> {};

TEST_P(Queries, AskWithSixteenBitCoordinatesAndReadThemBack)
{
    const QueryCase& c = GetParam();
    const MOUSEMOVEPOINT q = DisplayQuery(MoveStamp{c.screen, 7});
    EXPECT_EQ(q.x, c.x);
    EXPECT_EQ(q.y, c.y);
    EXPECT_EQ(q.time, 7u);
    const POINT back = FromDisplayPoint(q);
    EXPECT_EQ(back.x, c.screen.x);
    EXPECT_EQ(back.y, c.screen.y);
}

INSTANTIATE_TEST_SUITE_P(Rows, Queries,
                         testing::Values(QueryCase{{0, 0}, 0, 0}, QueryCase{{1919, 1079}, 1919, 1079},
                                         QueryCase{{-1, -1}, 65535, 65535}, QueryCase{{-1920, 300}, 63616, 300},
                                         QueryCase{{3839, -1080}, 3839, 64456}));

}  // namespace
