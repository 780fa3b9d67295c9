// The loupe's arithmetic without windows: its sizes at the three scale steps, where it goes
// beside the pointer near every edge and corner of a monitor, which monitor pixel each of
// its pixels shows, the panel's lines and what a move repaints.
#include "magnifier_geometry.h"
#include "monitor_list.h"
#include "scale_attributes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace sa = scale_attributes;

// The capture layout's values, scaled as the loupe's attributes are.
const std::wstring kLayout[7] = {L"130", L"130", L"15", L"15", L"30", L"30", L"54"};

LoupeSizes SizesAt(float step)
{
    LoupeSizes s;
    int* fields[7] = {&s.zoomWidth,   &s.zoomHeight,   &s.offsetX,   &s.offsetY,
                      &s.sampleWidth, &s.sampleHeight, &s.infoHeight};
    for (int i = 0; i < 7; ++i) *fields[i] = sa::ReadNumber(sa::Number(kLayout[i], step));
    return s;
}

// ---- sizes at a scale --------------------------------------------------------------------------

struct ScaleCase {
    float scale;  // the monitor's scale; the step comes from it
    int zoom, offset, sample, info, line, font, spacing;
};

class LoupeScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(LoupeScale, SizesFollowTheStep)
{
    const ScaleCase& c = GetParam();
    const float step = ScaleStep(c.scale);
    const LoupeSizes s = SizesAt(step);
    EXPECT_EQ(s.zoomWidth, c.zoom);
    EXPECT_EQ(s.zoomHeight, c.zoom);
    EXPECT_EQ(s.offsetX, c.offset);
    EXPECT_EQ(s.offsetY, c.offset);
    EXPECT_EQ(s.sampleWidth, c.sample);
    EXPECT_EQ(s.sampleHeight, c.sample);
    EXPECT_EQ(s.infoHeight, c.info);
    EXPECT_EQ(CrosshairWidth(step), c.line);
    EXPECT_EQ(PanelFontSize(step), c.font);
    EXPECT_EQ(PanelSpacing(step), c.spacing);
}

INSTANTIATE_TEST_SUITE_P(Steps, LoupeScale,
                         testing::Values(ScaleCase{1.0f, 130, 15, 30, 54, 1, 12, 3},
                                         ScaleCase{1.24f, 130, 15, 30, 54, 1, 12, 3},
                                         ScaleCase{1.25f, 162, 18, 37, 67, 1, 15, 3},
                                         ScaleCase{1.5f, 260, 30, 60, 108, 2, 24, 6},
                                         ScaleCase{2.0f, 260, 30, 60, 108, 2, 24, 6}));

TEST(LoupeAttribute, ReadsNumbersAsTheLayoutParserDoes)
{
    EXPECT_EQ(sa::Number(L" 54", 2.0f), L"108");
    EXPECT_EQ(sa::Number(L"15px", 1.25f), L"18");
    EXPECT_EQ(sa::Number(L"wide", 2.0f), L"0");
}

// ---- placement ---------------------------------------------------------------------------------

struct PlaceCase {
    const char* what;
    POINT pointer;
    int width, height;  // the monitor
    float step;
    POINT expected;  // the view's top-left corner
};

class Placement : public testing::TestWithParam<PlaceCase> {};

TEST_P(Placement, BesideThePointerAndOnTheMonitor)
{
    const PlaceCase& c = GetParam();
    const LoupeSizes s = SizesAt(c.step);
    const RECT loupe = PlaceLoupe(c.pointer, s, c.width, c.height);
    EXPECT_EQ(loupe, (RECT{c.expected.x, c.expected.y, c.expected.x + s.zoomWidth, c.expected.y + s.zoomHeight}))
        << c.what;
    // Whatever the pointer, the view and its panel stay on a monitor that can hold them.
    const RECT whole = WithPanel(loupe, s.infoHeight);
    if (c.width >= s.zoomWidth && c.height >= s.zoomHeight + s.infoHeight) {
        EXPECT_GE(whole.left, 0) << c.what;
        EXPECT_GE(whole.top, 0) << c.what;
        EXPECT_LE(whole.right, c.width) << c.what;
        EXPECT_LE(whole.bottom, c.height) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, Placement,
    testing::Values(PlaceCase{"middle: right of and below the pointer", {500, 400}, 1920, 1080, 1.0f, {515, 415}},
                    PlaceCase{"1880 on 1920: turned to the left", {1880, 400}, 1920, 1080, 1.0f, {1735, 415}},
                    PlaceCase{"the view just fits on the right", {1775, 400}, 1920, 1080, 1.0f, {1790, 415}},
                    PlaceCase{"one pixel further it turns", {1776, 400}, 1920, 1080, 1.0f, {1631, 415}},
                    PlaceCase{"view and panel just fit below", {500, 881}, 1920, 1080, 1.0f, {515, 896}},
                    PlaceCase{"one pixel further they go above", {500, 882}, 1920, 1080, 1.0f, {515, 683}},
                    PlaceCase{"top-left corner", {0, 0}, 1920, 1080, 1.0f, {15, 15}},
                    PlaceCase{"top-right corner", {1919, 0}, 1920, 1080, 1.0f, {1774, 15}},
                    PlaceCase{"bottom-left corner", {0, 1079}, 1920, 1080, 1.0f, {15, 880}},
                    PlaceCase{"bottom-right corner", {1919, 1079}, 1920, 1080, 1.0f, {1774, 880}},
                    PlaceCase{"second monitor's bottom-right at 2", {1279, 1023}, 1280, 1024, 2.0f, {989, 625}},
                    PlaceCase{"second monitor's top-left at 2", {0, 0}, 1280, 1024, 2.0f, {30, 30}},
                    PlaceCase{"at 1.25 near the right", {1200, 100}, 1280, 1024, 1.25f, {1020, 118}},
                    PlaceCase{"a monitor too narrow for either side", {140, 100}, 260, 1024, 1.0f, {0, 115}},
                    PlaceCase{"a monitor too low for either side", {100, 150}, 1280, 300, 1.0f, {115, 0}}));

TEST(PointerOnMonitor, IsRelativeToTheMonitorAndClampedToItsPixels)
{
    const RECT second{1920, 0, 3200, 1024};
    EXPECT_EQ(PointerOnMonitor(POINT{2100, 300}, second), (POINT{180, 300}));
    EXPECT_EQ(PointerOnMonitor(POINT{1900, 300}, second), (POINT{0, 300}));
    EXPECT_EQ(PointerOnMonitor(POINT{3200, 1024}, second), (POINT{1279, 1023}));
    EXPECT_EQ(PointerOnMonitor(POINT{5000, -40}, second), (POINT{1279, 0}));
}

// ---- the enlarged pixels -----------------------------------------------------------------------

TEST(Enlarged, MiddleOfTheMonitorShowsTheSampleCentredOnThePointer)
{
    const std::vector<int> at = EnlargedSources(500, 30, 130, 1920);
    ASSERT_EQ(at.size(), 130u);
    EXPECT_EQ(at.front(), 485);
    EXPECT_EQ(at.back(), 514);
    EXPECT_EQ(at[65], 500);
    // Every one of the 30 pixels, in order, 4 or 5 view pixels each.
    int runs = 1, run = 1;
    for (size_t i = 1; i < at.size(); ++i) {
        ASSERT_TRUE(at[i] == at[i - 1] || at[i] == at[i - 1] + 1) << i;
        if (at[i] == at[i - 1]) {
            ++run;
            continue;
        }
        EXPECT_TRUE(run == 4 || run == 5) << "run before view pixel " << i << " is " << run;
        ++runs;
        run = 1;
    }
    EXPECT_EQ(runs, 30);
}

TEST(Enlarged, NearTheLeftEdgeThePictureStartsInsideTheView)
{
    // x = 5: the sample starts 10 pixels before the monitor; 10 x 130 / 30 = 43.3 view pixels
    // stay black, so the picture starts at 44 (its first pixel 0 of the monitor).
    const std::vector<int> at = EnlargedSources(5, 30, 130, 1920);
    EXPECT_EQ(at[43], -1);
    EXPECT_EQ(at[44], 0);
    EXPECT_EQ(at[65], 5);
    EXPECT_EQ(at[129], 19);
}

TEST(Enlarged, NearTheRightEdgeThePictureEndsInsideTheView)
{
    const std::vector<int> at = EnlargedSources(1915, 30, 130, 1920);
    EXPECT_EQ(at[65], 1915);
    EXPECT_EQ(at[86], 1919);  // the monitor's last column is shown
    EXPECT_EQ(at[87], -1);    // ceil(20 x 130 / 30) = 87: black from here
}

struct CrosshairCase {
    float step;
    int extent;
};

class CrosshairOnPointer : public testing::TestWithParam<CrosshairCase> {};

// Wherever the pointer is, up to the monitor's first and last pixel, the view's middle shows
// the pointer's pixel, and the crosshair lines cover that middle.
TEST_P(CrosshairOnPointer, AtEveryPositionOfTheMonitor)
{
    const CrosshairCase& c = GetParam();
    const LoupeSizes s = SizesAt(c.step);
    const RECT loupe{100, 200, 100 + s.zoomWidth, 200 + s.zoomHeight};
    const RECT v = CrosshairVertical(loupe, CrosshairWidth(c.step));
    const RECT h = CrosshairHorizontal(loupe, CrosshairWidth(c.step));
    const int middleX = (loupe.left + loupe.right) / 2, middleY = (loupe.top + loupe.bottom) / 2;
    EXPECT_TRUE(v.left <= middleX && middleX < v.right && v.top == loupe.top && v.bottom == loupe.bottom);
    EXPECT_TRUE(h.top <= middleY && middleY < h.bottom && h.left == loupe.left && h.right == loupe.right);
    for (int p = 0; p < c.extent; ++p) {
        const std::vector<int> at = EnlargedSources(p, s.sampleWidth, s.zoomWidth, c.extent);
        ASSERT_EQ(at[(size_t)(middleX - loupe.left)], p) << "pointer at " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, CrosshairOnPointer,
                         testing::Values(CrosshairCase{1.0f, 1920}, CrosshairCase{1.25f, 1280},
                                         CrosshairCase{2.0f, 1280}, CrosshairCase{2.0f, 1024}));

TEST(Enlarged, AMonitorPixelCoversTheSameRunOfTheViewAtTheEdgesAsInTheMiddle)
{
    // Where a pixel lands in the view depends only on its distance from the pointer.
    const std::vector<int> middle = EnlargedSources(960, 60, 260, 1920);
    for (int p : {0, 3, 29, 1890, 1919}) {
        const std::vector<int> edge = EnlargedSources(p, 60, 260, 1920);
        for (size_t i = 0; i < edge.size(); ++i) {
            if (edge[i] >= 0) {
                ASSERT_EQ(edge[i] - p, middle[i] - 960) << "pointer " << p << ", view pixel " << i;
            }
        }
    }
}

// ---- panel and repaint -------------------------------------------------------------------------

TEST(Panel, LinesAtTheirSpacingOrSharingThePanelWhenTooTall)
{
    const RECT panel{0, 130, 130, 184};
    // Lines of 12 pixels fit as laid out: 3 below the top, 6 between the first two, 3 above
    // the bottom.
    EXPECT_EQ(PanelLineTops(panel, {12, 12, 12}, 3), (std::array<int, 3>{133, 151, 169}));
    // 16-pixel lines would overlap that way (the last starting at 165, the second ending at 171):
    // they share the 54 pixels, 1 apart.
    EXPECT_EQ(PanelLineTops(panel, {16, 16, 16}, 3), (std::array<int, 3>{131, 148, 165}));
    const RECT big{0, 260, 260, 368};
    EXPECT_EQ(PanelLineTops(big, {24, 24, 24}, 6), (std::array<int, 3>{266, 302, 338}));
    EXPECT_EQ(CentredLeft(panel, 71), 29);
    EXPECT_EQ(CentredLeft(big, 260), 0);
}

TEST(Panel, Texts)
{
    EXPECT_EQ(PositionText(POINT{180, 300}), L"\u5750\u6807(180,300)");
    EXPECT_EQ(ColourText(255, 0, 0), L"RGB(255,0,0)");
    EXPECT_EQ(std::wstring(HintText()), L"\u53CC\u51FB\u590D\u5236\u5230\u526A\u8D34\u677F");
}

TEST(Repaint, OldAndNewLoupeWithTheirPanelsGrownAndClamped)
{
    const RECT before{515, 415, 645, 545}, after{520, 418, 650, 548};
    EXPECT_EQ(LoupeRepaintArea(before, after, 54, 1920, 1080), (RECT{510, 410, 655, 607}));
    // The first placement has no old loupe.
    EXPECT_EQ(LoupeRepaintArea(RECT{}, after, 54, 1920, 1080), (RECT{515, 413, 655, 607}));
    // At the monitor's corner the area stops at its edges.
    EXPECT_EQ(LoupeRepaintArea(RECT{1774, 880, 1904, 1010}, RECT{1790, 896, 1920, 1026}, 54, 1920, 1080),
              (RECT{1769, 875, 1920, 1080}));
    // A jump across the monitor repaints from one place to the other.
    EXPECT_EQ(LoupeRepaintArea(RECT{15, 15, 145, 145}, RECT{1774, 880, 1904, 1010}, 54, 1920, 1080),
              (RECT{10, 10, 1909, 1069}));
}

}  // namespace
