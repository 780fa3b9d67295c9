// The scrolling capture's panel as the program builds it from its resources: the picture so
// far fitted into the preview, its size and the state line, the five buttons with their tips,
// each click handing on its command, the window never taking the focus, at scale 1. The frame
// around the region on the screen, with none of it in the region's pixels.
#include "program_application.h"
#include "region_take.h"
#include "scroll_frame.h"
#include "scroll_panel.h"
#include "scroll_preview.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace SOUI;

namespace {

// Handles what is already queued for this thread's windows and returns once the queue is empty, so
// it never blocks. Work that only arrives later needs a polling wait instead.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Gives 0xRRGGBB. Over 3000 rows no two rows look alike: green steps every 12 rows and stays below
// 250, and blue tells the 12 rows of a band apart. A preview sampled from the wrong row therefore
// shows.
uint32_t PageColour(int x, int y) { return ((x * 3) & 0xFF) << 16 | ((y / 12) & 0xFF) << 8 | ((y * 7) & 0xFF); }

class ScrollPanelWidget : public testing::Test {
protected:
    // One application serves the whole suite: it is made before the first test and deleted after
    // the last, so every panel must be gone by then.
    static void SetUpTestSuite() { program_ = new ProgramApplication(false); }
    static void TearDownTestSuite()
    {
        delete program_;
        program_ = nullptr;
    }
    static ProgramApplication* program_;
};
ProgramApplication* ScrollPanelWidget::program_ = nullptr;

TEST_F(ScrollPanelWidget, ShowsThePictureItsSizeAndStateAndHandsOnEachButtonsCommand)
{
    std::vector<ScrollCommand> commands;
    // The callback holds `commands` by reference, so the vector is declared first and outlives the
    // panel.
    CScrollPanel panel([&](ScrollCommand c) { commands.push_back(c); });
    ASSERT_TRUE(panel.Make());
    const SIZE size = CScrollPanel::SizeAt(1.0f);
    EXPECT_EQ(size.cx, CScrollPanel::kBaseWidth);
    // Read before the panel is shown, as the later comparison needs the window that had the focus
    // until then.
    HWND active = GetForegroundWindow();
    panel.ShowAt(RECT{2000, 700, 2000 + size.cx, 700 + size.cy});
    Pump();
    EXPECT_TRUE(IsWindowVisible(panel.GetHwnd()));
    EXPECT_EQ(GetForegroundWindow(), active) << "the panel took the focus from the page";
    // Showing without activation is not enough: this style also keeps a later click from
    // activating the panel.
    EXPECT_TRUE(GetWindowLongW(panel.GetHwnd(), GWL_EXSTYLE) & WS_EX_NOACTIVATE);

    // A page 300 x 3000: fitted into the preview's 54 x 54 it is 5 x 54, centred.
    std::vector<uint32_t> page(300 * 3000);
    for (int y = 0; y < 3000; ++y)
        for (int x = 0; x < 300; ++x) page[(size_t)y * 300 + x] = PageColour(x, y);
    panel.SetPicture(PixelRows{page.data(), 300, 3000, 300}, SIZE{300, 3000});
    panel.SetState(ScrollState::TooFast);
    EXPECT_EQ(SStringW(panel.SizeLabel()->GetWindowText()), SStringW(L"300 × 3000"));
    EXPECT_EQ(SStringW(panel.StateLine()->GetWindowText()), SStringW(L"滚动过快，请往回滚动一点"));
    const CRect fitted = panel.Preview()->PictureRect();
    EXPECT_EQ(fitted.Height(), 54);
    EXPECT_EQ(fitted.Width(), 5);
    // Draws the picture into the back buffer now, since the pixels are read straight from it
    // below.
    panel.RedrawNow();
    IBitmapS* back = panel.GetBackBuffer();
    ASSERT_NE(back, nullptr);
    const auto* px = static_cast<const uint32_t*>(back->GetPixelBits());
    for (int y = 0; y < fitted.Height(); ++y)
        for (int x = 0; x < fitted.Width(); ++x) {
            // Nearest sampling with truncation: preview column 4 shows page column 240, preview
            // row 53 shows page row 2944.
            const uint32_t want = PageColour(x * 300 / 5, y * 3000 / 54);
            ASSERT_EQ(px[(size_t)(fitted.top + y) * back->Width() + fitted.left + x] & 0xFFFFFF, want) << x << "," << y;
        }

    // Each button: its tip, and a click hands its command on.
    for (const ScrollCommandRow& row : ScrollCommands()) {
        SWindow* button = panel.FindChildByName(row.button);
        ASSERT_NE(button, nullptr) << row.tip;
        EXPECT_EQ(button->GetToolTipText(), SStringW(row.tip));
        const CRect r = button->GetWindowRect();
        EXPECT_GT(r.Width(), 0) << row.tip;
        const LPARAM at = MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y);
        // Emptied for each button, so the comparison below proves exactly one command came from
        // this click.
        commands.clear();
        // The messages go to the panel's own window with the button's centre in its client
        // coordinates, in the order a real click has.
        SendMessageW(panel.GetHwnd(), WM_MOUSEMOVE, 0, at);
        SendMessageW(panel.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(panel.GetHwnd(), WM_LBUTTONUP, 0, at);
        Pump();
        EXPECT_EQ(commands, std::vector<ScrollCommand>{row.command}) << row.tip;
    }
}

TEST(ScrollFrameOnScreen, LiesJustOutsideTheRegionAndNothingOfItIsTaken)
{
    const RECT monitor{1920, 0, 3200, 1024};
    // The page reaches 100 pixels past the region on every side, so green is expected both inside
    // and outside the frame.
    ColouredWindow page(RECT{2100, 200, 2700, 800}, RGB(0, 160, 0));
    ASSERT_TRUE(page.WaitShown());
    const RECT region{2200, 300, 2600, 700};
    ScrollFrame frame;
    ASSERT_TRUE(frame.Show(region, 2, monitor, RGB(20, 120, 255)));
    const COLORREF blue = RGB(20, 120, 255), green = RGB(0, 160, 0);
    // The screen may show the frame some time after Show returns, so the first pixel is polled
    // before the others are read once.
    ASSERT_TRUE(WaitUntil([&] { return ScreenPixel(POINT{2199, 500}) == blue; })) << "no frame left of the region";
    // Right and bottom edges are exclusive: with width 2 the frame covers columns 2198-2199 and
    // 2600-2601, and rows 298-299 and 700-701.
    for (POINT p : {POINT{2198, 500}, POINT{2400, 298}, POINT{2400, 701}, POINT{2601, 300}, POINT{2198, 298}})
        EXPECT_EQ(ScreenPixel(p), blue) << p;
    for (POINT p : {POINT{2197, 500}, POINT{2400, 297}, POINT{2602, 500}}) EXPECT_EQ(ScreenPixel(p), green) << p;
    RegionTake take;
    ASSERT_TRUE(take.Take(region));
    const PixelRows px = take.Pixels();
    int notPage = 0;
    // 0x00A000 equals the page's RGB(0, 160, 0) in either byte order, as red and blue are both
    // zero.
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) notPage += px.At(x, y) != 0x00A000u;
    EXPECT_EQ(notPage, 0) << "pixels of the frame in the region's take";
    frame.Hide();
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(POINT{2199, 500}) == green; }));
}

TEST(FitPicture, WholeCentredNeverEnlarged)
{
    const RECT area{10, 20, 110, 80};  // 100 x 60
    EXPECT_EQ(FitPicture(area, 50, 30), (RECT{35, 35, 85, 65})) << "smaller: 1:1, centred";
    // The height limits the scale: 1000 * 60 / 60000 is 1 pixel, centred at 10 + 99 / 2 = 59.
    EXPECT_EQ(FitPicture(area, 1000, 60000), (RECT{59, 20, 60, 80})) << "a long page: at least a pixel wide";
    // The width limits the scale to a quarter, giving 100 x 30 with 15 rows free above and below.
    EXPECT_EQ(FitPicture(area, 400, 120), (RECT{10, 35, 110, 65})) << "wide";
    // A picture without width has no scale to fit by and gives an empty rectangle.
    EXPECT_EQ(FitPicture(area, 0, 10), (RECT{}));
}

}  // namespace
