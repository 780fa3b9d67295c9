// Where the pinned picture lies at each zoom and which of its pixels a pointer position
// shows (drawing on a pin maps the pointer by it), and the opacity's steps, limits and
// alphas.
#include "pin_opacity.h"
#include "pin_picture_map.h"
#include "pin_zoom.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pin_map::PictureMap;

PictureMap MapAt(SIZE picture, int percent)
{
    pin_zoom::ZoomState s;
    s.imageWidth = picture.cx;
    s.imageHeight = picture.cy;
    return pin_map::MapFor(pin_zoom::WindowSizeAt(s, percent), picture);
}

// ---- pointer to picture --------------------------------------------------------------------

TEST(PinPictureMap, ThePictureKeepsItsPlaceInTheWindowAtEveryZoom)
{
    // 9 pixels of shadow and frame on the left and at the top, 8 right, 10 below.
    EXPECT_EQ(pin_map::PictureRect(SIZE{417, 319}), (RECT{9, 9, 409, 309}));
    EXPECT_EQ(pin_map::PictureRect(SIZE{834, 638}), (RECT{9, 9, 826, 628}));
}

struct PointCase {
    const char* what;
    SIZE picture;
    int percent;
    POINT client;
    POINT expected;
};

class PinPointerToPicture : public testing::TestWithParam<PointCase> {};

TEST_P(PinPointerToPicture, LandsOnThePixelThePointerShows)
{
    const PointCase& c = GetParam();
    EXPECT_EQ(pin_map::ToPicture(MapAt(c.picture, c.percent), c.client), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, PinPointerToPicture,
    testing::Values(PointCase{"100 %: one to one", {400, 300}, 100, {9 + 123, 9 + 45}, {123, 45}},
                    // 150 %: the window is 625 x 478, the picture shown over 608 x 459
                    PointCase{"150 %: the middle", {400, 300}, 150, {9 + 304, 9 + 153}, {200, 100}},
                    PointCase{"150 %: the last pixel", {400, 300}, 150, {9 + 607, 9 + 458}, {399, 299}},
                    // 200 % of the window is a little more than twice the picture: 817 x 619 for 400 x 300
                    PointCase{"200 %: the last pixel", {400, 300}, 200, {9 + 816, 9 + 618}, {399, 299}},
                    PointCase{"200 %: the second pixel", {400, 300}, 200, {9 + 3, 9 + 3}, {1, 1}},
                    // 10 % of 1000 x 800: a 101 x 81 window, the picture over 84 x 62
                    PointCase{"10 %: the middle", {1000, 800}, 10, {9 + 42, 9 + 31}, {500, 400}},
                    // zoomed out, the last client pixel shows the picture pixel the view paints there
                    PointCase{"10 %: the last pixel", {1000, 800}, 10, {9 + 83, 9 + 61}, {988, 787}},
                    // 20 % of 400 x 300, where zooming out stops: an 83 x 63 window, the picture over 66 x 44
                    PointCase{"20 %: the last pixel", {400, 300}, 20, {9 + 65, 9 + 43}, {393, 293}},
                    // Outside the picture the scale goes on: a stroke that leaves it keeps its direction.
                    PointCase{"150 %: left of and above the picture", {400, 300}, 150, {9 - 3, 9 - 1}, {-2, -1}},
                    PointCase{
                        "150 %: right of and below the picture", {400, 300}, 150, {9 + 608 + 30, 9 + 459}, {419, 300}},
                    PointCase{"in the shadow at 10 %", {1000, 800}, 10, {0, 0}, {-108, -117}}));

// Zoomed in, each picture pixel shows on a block of client pixels, and ToClient finds the
// block's first; zoomed out, some pixels are not shown at all, and ToClient finds the first
// client pixel that shows that one or a later one.
TEST(PinPictureMap, ToClientFindsTheFirstClientPixelShowingAPictureColumn)
{
    for (SIZE picture : {SIZE{400, 300}, SIZE{1000, 800}, SIZE{1920, 1080}}) {
        for (int percent = pin_zoom::kMinPercent; percent <= pin_zoom::kMaxPercent; percent += 10) {
            SCOPED_TRACE(testing::Message() << picture.cx << "x" << picture.cy << " at " << percent << " %");
            const PictureMap map = MapAt(picture, percent);
            const RECT& r = map.shown;
            const bool zoomedIn = r.right - r.left >= picture.cx;
            EXPECT_EQ(pin_map::ToPicture(map, POINT{r.left, r.top}), (POINT{0, 0}));
            if (zoomedIn)
                EXPECT_EQ(pin_map::ToPicture(map, POINT{r.right - 1, r.bottom - 1}),
                          (POINT{picture.cx - 1, picture.cy - 1}));
            int wrong = 0, unreachable = 0;
            for (int x = 0; x < picture.cx; ++x) {
                const POINT at = pin_map::ToClient(map, POINT{x, 0});
                const int shown = pin_map::ToPicture(map, at).x;
                if (shown < x || pin_map::ToPicture(map, POINT{at.x - 1, at.y}).x >= x) ++wrong;
                if (shown != x) ++unreachable;
            }
            EXPECT_EQ(wrong, 0) << "columns whose first client pixel is not the first to show them";
            if (zoomedIn) EXPECT_EQ(unreachable, 0) << "columns the pointer cannot reach";
        }
    }
}

// ---- opacity ---------------------------------------------------------------------------------

TEST(PinOpacity, StepsOfTenBetweenAFifthAndWhole)
{
    std::vector<int> down;
    int percent = 100;
    for (int i = 0; i < 10; ++i) {
        const pin_opacity::OpacityStep s = pin_opacity::Step(percent, false);
        if (!s.changed) break;
        percent = s.percent;
        down.push_back(percent);
    }
    EXPECT_EQ(down, (std::vector<int>{90, 80, 70, 60, 50, 40, 30, 20}));
    EXPECT_FALSE(pin_opacity::Step(20, false).changed);
    EXPECT_EQ(pin_opacity::Step(20, false).percent, 20);
    EXPECT_EQ(pin_opacity::Step(20, true).percent, 30);
    EXPECT_FALSE(pin_opacity::Step(100, true).changed);
    EXPECT_EQ(pin_opacity::Step(100, true).percent, 100);
}

TEST(PinOpacity, AlphasAndTheLabel)
{
    struct Case {
        int percent;
        int alpha;
    } cases[] = {{100, 255}, {90, 230}, {50, 128}, {20, 51}};
    for (const Case& c : cases) EXPECT_EQ(pin_opacity::Alpha(c.percent), c.alpha) << c.percent << " %";
    // A colour with its own alpha (the frame, the shadow's pixels) fades by the window's.
    EXPECT_EQ(pin_opacity::Fade(0xFF1DE0FFu, 255), 0xFF1DE0FFu);
    EXPECT_EQ(pin_opacity::Fade(0xFF1DE0FFu, 51), 0x331DE0FFu);
    EXPECT_EQ(pin_opacity::Fade(0x80646464u, 128), 0x40646464u);
    EXPECT_EQ(pin_opacity::LabelText(80), L"\u4E0D\u900F\u660E\u5EA6 80%");  // 不透明度 80%
}

}  // namespace
