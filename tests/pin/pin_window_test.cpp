// The pinned window with the program's resources (its layout, menu and shadow images), over
// the first monitor, driven with window messages: the picture 1:1 over the region in the
// buffer handed to UpdateLayeredWindow, the frame's flash, the two looks of the shadow, zoom
// by wheel and keys with its label, copy with its tip, the keys that need Ctrl, the menu's
// commands, a retry that cannot start the program, no timer left once it is idle, and display
// changes (monitors a test sets, and the watch that tells the window of them under Wine).
#include "application2.h"
#include "bitmap_conversions.h"
#include "clipboard_output.h"
#include "monitor_list.h"
#include "source/pin/pin_view.h"
#include "source/pin/repeating_shadow.h"
#include "clipboard_picture.h"
#include "source/pin/pin_dlg.h"
#include "source/pin/pin_from_clipboard.h"
#include "source/pin/pin_picture.h"
#include "program_application.h"
#include "test_support.h"
#include "wine_detection.h"

#include <souistd.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace SOUI;

namespace {

const RECT kRegion{300, 200, 700, 500};  // 400 x 300 on the first monitor

COLORREF PatternAt(int x, int y) { return RGB((x * 7) & 0xFF, (y * 5 + 30) & 0xFF, ((x + y) * 3) & 0xFF); }

// A result image as the canvas leaves one: a bitmap compatible with the display.
HBITMAP MakeResultImage(int width, int height)
{
    HDC screen = GetDC(nullptr);
    HBITMAP image = CreateCompatibleBitmap(screen, width, height);
    std::vector<DWORD> pixels((size_t)width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = PatternAt(x, y);
            pixels[(size_t)y * width + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    const BITMAPINFO bi = TopDownBitmapInfo(width, height);
    SetDIBits(screen, image, 0, height, pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return image;
}

// The premultiplied buffer last handed to UpdateLayeredWindow.
struct Buffer {
    int width = 0, height = 0;
    std::vector<DWORD> px;  // 0xAARRGGBB
    DWORD At(int x, int y) const { return px[(size_t)y * width + x]; }
    DWORD Rgb(int x, int y) const { return At(x, y) & 0xFFFFFF; }
    int Alpha(int x, int y) const { return (int)(At(x, y) >> 24); }
};

struct ClipboardImage {
    int width = 0, height = 0;
    std::vector<DWORD> px;  // 0x00RRGGBB, top-down
};

// The clipboard's CF_DIB (24-bit, bottom-up, as the program writes it).
ClipboardImage ReadClipboard()
{
    ClipboardImage img;
    if (!OpenClipboard(nullptr)) return img;
    if (HANDLE h = GetClipboardData(CF_DIB)) {
        const auto* ih = static_cast<const BITMAPINFOHEADER*>(GlobalLock(h));
        if (ih && ih->biBitCount == 24) {
            img.width = ih->biWidth;
            img.height = std::abs(ih->biHeight);
            const BYTE* bits = reinterpret_cast<const BYTE*>(ih) + ih->biSize;
            const int stride = (img.width * 3 + 3) & ~3;
            for (int y = 0; y < img.height; ++y) {
                const BYTE* row = bits + (size_t)(ih->biHeight > 0 ? img.height - 1 - y : y) * stride;
                for (int x = 0; x < img.width; ++x)
                    img.px.push_back((row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3]);
            }
        }
        GlobalUnlock(h);
    }
    CloseClipboard();
    return img;
}

void EmptyTheClipboard()
{
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

class PinWindow : public testing::Test {
protected:
    static void SetUpTestSuite() { program_ = new ProgramApplication(false); }
    static void TearDownTestSuite()
    {
        delete program_;
        program_ = nullptr;
    }

    void SetUp() override { Open(kRegion); }
    void TearDown() override
    {
        pin_.reset();
        CPinDlg::SetLauncher(nullptr);
        CPinDlg::SetPageOpener(nullptr);
        CPinDlg::SetMonitorSource(nullptr);
        CPinDlg::SetWorkAreaSource(nullptr);
        HoldKey(VK_CONTROL, false);
        Pump();
        quits_ = 0;
    }

    // A pinned window over the region; made ahead (hidden, before its picture, as the capture
    // dialog makes it) or at once.
    void Open(const RECT& region, bool madeAhead = false)
    {
        pin_.reset();
        region_ = region;
        PinRequest request{OwnedBitmap(MakeResultImage(region.right - region.left, region.bottom - region.top)),
                           region};
        if (madeAhead) {
            std::unique_ptr<CPinDlg> ahead = PreparePinWindow();
            ASSERT_NE(ahead, nullptr);
            const HWND made = ahead->GetHwnd();
            EXPECT_FALSE(IsWindowVisible(made));
            pin_ = ShowPin(std::move(request), std::move(ahead));
            ASSERT_NE(pin_, nullptr);
            EXPECT_EQ(pin_->GetHwnd(), made) << "the window made ahead is the one shown";
        } else {
            pin_ = std::make_unique<CPinDlg>(std::move(request));
            ASSERT_TRUE(ShowPinWindow(*pin_));
        }
        hwnd_ = pin_->GetHwnd();
        Pump();
    }

    // Handles what is queued; a quit message is counted, not obeyed.
    void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ++quits_;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Pumps (counting quit messages) until the condition holds or the time is up.
    bool WaitFor(const std::function<bool()>& condition, int seconds = 10)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            Pump();
            if (condition()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
    }

    Buffer Read()
    {
        pin_->RedrawNow();
        Buffer b;
        IBitmapS* back = pin_->GetBackBuffer();
        if (!back) return b;
        // The window's part of it (a zoomed window's buffer may be larger).
        RECT client{};
        GetClientRect(hwnd_, &client);
        b.width = std::min<int>(back->Width(), client.right);
        b.height = std::min<int>(back->Height(), client.bottom);
        const auto* p = static_cast<const DWORD*>(back->GetPixelBits());
        for (int y = 0; y < b.height; ++y) {
            const DWORD* row = p + (size_t)y * back->Width();
            b.px.insert(b.px.end(), row, row + b.width);
        }
        return b;
    }

    RECT WindowRect() const
    {
        RECT r{};
        GetWindowRect(hwnd_, &r);
        return r;
    }
    void ExpectThePictureOneToOneOverTheRegion();
    LRESULT Wheel(int delta, WORD keys = 0)
    {
        return SendMessageW(hwnd_, WM_MOUSEWHEEL, MAKEWPARAM(keys, delta), MAKELPARAM(500, 350));
    }
    void Key(int vk, bool ctrl)
    {
        HoldKey(VK_CONTROL, ctrl);
        SendMessageW(hwnd_, WM_KEYDOWN, vk, 1);
        HoldKey(VK_CONTROL, false);
    }

    static ProgramApplication* program_;

    std::unique_ptr<CPinDlg> pin_;
    HWND hwnd_ = nullptr;
    RECT region_{};
    int quits_ = 0;
};

ProgramApplication* PinWindow::program_ = nullptr;

// ---- the window and its picture ----------------------------------------------------------------

TEST_F(PinWindow, ShowsThePictureOneToOneOverTheRegion)
{
    for (bool madeAhead : {false, true}) {
        SCOPED_TRACE(madeAhead ? "the window made ahead" : "the window made at once");
        Open(kRegion, madeAhead);
        ExpectThePictureOneToOneOverTheRegion();
        // And it zooms as any pin: the window follows the step.
        Wheel(120);
        EXPECT_EQ(pin_->ZoomPercent(), 110);
        EXPECT_EQ(WindowRect().right - WindowRect().left, 417 * 110 / 100);
    }
}

void PinWindow::ExpectThePictureOneToOneOverTheRegion()
{
    EXPECT_EQ(WindowRect(), (RECT{291, 191, 708, 510}));
    EXPECT_TRUE(IsWindowVisible(hwnd_));
    const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE), ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_TRUE(ex & WS_EX_LAYERED);
    wchar_t title[64] = {};
    GetWindowTextW(hwnd_, title, 64);
    EXPECT_STREQ(title, L"ScreenshotPin");
    // The result image was taken over as the picture.
    ASSERT_NE(pin_->Picture().Bitmap(), nullptr);

    const Buffer b = Read();
    ASSERT_EQ(b.width, 417);
    ASSERT_EQ(b.height, 319);
    int wrong = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if (b.At(9 + x, 9 + y) != (0xFF000000u | Rgb(PatternAt(x, y)))) ++wrong;
    EXPECT_EQ(wrong, 0) << "pixels of the picture that differ from the region";
    // Around it: nothing at the window's very edge, the shadow a little inside it.
    EXPECT_EQ(b.Alpha(0, 150), 0);
    EXPECT_EQ(b.Alpha(416, 150), 0);
    EXPECT_GT(b.Alpha(5, 150), 0);
    EXPECT_LT(b.Alpha(5, 150), 255);
    EXPECT_GT(b.Alpha(200, 314), 0);
}

// The capture's result (a 32-bit top-down section) becomes the picture as it is; any other
// bitmap is copied into such a section, opaque, the same way up.
TEST(PinnedPictureTest, TakesTheResultSectionOverAndCopiesOtherBitmaps)
{
    const int w = 40, h = 30;
    const BITMAPINFO bi = TopDownBitmapInfo(w, h);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = PatternAt(x, y);
            static_cast<DWORD*>(bits)[y * w + x] =
                0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    struct Case {
        const char* what;
        HBITMAP image;
        bool keptAsItIs;
    } cases[] = {{"the result section", section, true}, {"a bitmap like the screen", MakeResultImage(w, h), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PinnedPicture picture(OwnedBitmap(c.image), w, h);
        EXPECT_EQ(picture.Bitmap() == c.image, c.keptAsItIs);
        if (c.keptAsItIs) {
            EXPECT_EQ(picture.Pixels().bits, bits);
        }
        ASSERT_NE(picture.Pixels().bits, nullptr);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (picture.Pixels().bits[y * w + x] != (0xFF000000u | Rgb(PatternAt(x, y)))) ++wrong;
        EXPECT_EQ(wrong, 0) << "pixels that differ from the image";
    }
}

// The buffer goes to whatever window the asker names, so only a test build answers.
TEST_F(PinWindow, AnswersTheLayeredBufferRequestOnlyInATestBuild)
{
    static int copies = 0;
    copies = 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m != WM_COPYDATA) return DefWindowProcW(h, m, w, l);
        ++copies;
        return TRUE;
    };
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"pin_test_layered_receiver";
    RegisterClassW(&wc);
    HWND receiver =
        CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(receiver, nullptr);
    const LRESULT answer =
        SendMessageW(hwnd_, RegisterWindowMessageW(L"screenshot.layered_buffer"), (WPARAM)receiver, 0);
    DestroyWindow(receiver);
#if SCREENSHOT_LAYERED_BUFFER
    EXPECT_EQ(answer, 1);
    EXPECT_GT(copies, 0);
#else
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(copies, 0);
#endif
}

TEST_F(PinWindow, TheFrameFlashesGreenYellowBlueOnceThenStays)
{
    CPinView* view = pin_->View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->FlashRunning());
    const wchar_t* colours[] = {L"#00bd33", L"#ffe274", L"#0cb0fe"};
    const DWORD rgb[] = {0x00bd33, 0xffe274, 0x0cb0fe};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(WaitFor([&] { return view->BorderColour() == colours[i]; })) << i;
        // The frame's pixel just outside the picture.
        EXPECT_EQ(Read().Rgb(8, 100), rgb[i]) << i;
    }
    ASSERT_TRUE(WaitFor([&] { return !view->FlashRunning(); }));
    EXPECT_EQ(view->FlashIndex(), 3);
    EXPECT_EQ(view->BorderColour(), L"#0cb0fe");
}

// The flash's colours in turn, one an interval; a tick more than an interval late (a slow
// repaint of a large pin held the thread) goes straight to the last colour, so the flash
// ends about on time however slow each step.
TEST(PinFlash, EachColourInTurnOrTheLastAtOnceWhenATickComesLate)
{
    using std::chrono::milliseconds;
    const milliseconds step(400);
    struct Case {
        int shown;
        int elapsed;
        int next;
    };
    const Case cases[] = {
        {-1, 400, 0},          {0, 800, 1},  {1, 1200, 2}, {2, 1600, kFlashDone},  // on time
        {-1, 790, 0},          {1, 1590, 2},                                       // late, not by an interval
        {-1, 1300, 2},         {0, 1700, 2},                                       // a tick an interval late
        {2, 5000, kFlashDone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextFlashColour(c.shown, milliseconds(c.elapsed), step), c.next)
            << "shown " << c.shown << " at " << c.elapsed << " ms";
}

TEST_F(PinWindow, TheShadowAndFrameTellActiveFromInactive)
{
    ASSERT_TRUE(WaitFor([&] { return !pin_->View()->FlashRunning(); }));
    SendMessageW(hwnd_, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(pin_->Shadow()->IsActive());
    const Buffer inactive = Read();
    SendMessageW(hwnd_, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(pin_->Shadow()->IsActive());
    const Buffer active = Read();
    EXPECT_EQ(inactive.Rgb(8, 100), 0x646464u);
    EXPECT_EQ(active.Rgb(8, 100), 0x1DE0FFu);
    // The shadow is darker (more opaque) when active, on every side.
    const POINT bands[] = {{200, 4}, {4, 150}, {412, 150}, {200, 314}, {7, 7}, {410, 312}};
    for (const POINT& p : bands) {
        EXPECT_GT(active.Alpha(p.x, p.y), inactive.Alpha(p.x, p.y)) << p;
        EXPECT_GT(inactive.Alpha(p.x, p.y), 0) << p;
    }
    // The picture is the same in both.
    EXPECT_EQ(inactive.At(9 + 123, 9 + 45), active.At(9 + 123, 9 + 45));
    // The active pieces are built once however often the window becomes active again.
    const int builds = pin_->Shadow()->PieceBuilds(true);
    SendMessageW(hwnd_, WM_ACTIVATE, WA_INACTIVE, 0);
    SendMessageW(hwnd_, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    SendMessageW(hwnd_, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(pin_->Shadow()->PieceBuilds(true), builds);
    EXPECT_EQ(Read().px, active.px);
}

TEST_F(PinWindow, AWindowMadeAheadHasBothLooksBuiltBeforeItIsShown)
{
    Open(kRegion, true);
    ASSERT_TRUE(WaitFor([&] { return !pin_->View()->FlashRunning(); }));
    // Each look was built once, ahead: neither the first show nor an activation built again.
    EXPECT_EQ(pin_->Shadow()->PieceBuilds(false), 1);
    EXPECT_EQ(pin_->Shadow()->PieceBuilds(true), 1);
    SendMessageW(hwnd_, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(pin_->Shadow()->IsActive());
    EXPECT_EQ(pin_->Shadow()->PieceBuilds(true), 1);
    // And the looks built ahead are the looks: the frame's colour and a shadow on every side.
    const Buffer active = Read();
    EXPECT_EQ(active.Rgb(8, 100), 0x1DE0FFu);
    SendMessageW(hwnd_, WM_ACTIVATE, WA_INACTIVE, 0);
    const Buffer inactive = Read();
    EXPECT_EQ(inactive.Rgb(8, 100), 0x646464u);
    for (const POINT& p : {POINT{200, 4}, POINT{4, 150}, POINT{412, 150}, POINT{200, 314}})
        EXPECT_GT(active.Alpha(p.x, p.y), inactive.Alpha(p.x, p.y)) << p;
}

TEST_F(PinWindow, ShadowAttributesAsTheLayoutWritesThem)
{
    SRepeatingShadow* shadow = pin_->Shadow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->CornerSize().cx, 9);
    EXPECT_EQ(shadow->SectionSize().cx, 100);
    EXPECT_EQ(shadow->SectionSize().cy, 13);
    EXPECT_EQ(shadow->SectionPoint().x, 13);
    EXPECT_EQ(shadow->CornerPosition(), 1);
    EXPECT_EQ(shadow->SectionDirection(), 4);
    const Buffer before = Read();
    // The corner's position is stored without effect on the drawing.
    EXPECT_EQ(shadow->SetAttribute(L"corner_pos", L"br"), S_OK);
    EXPECT_EQ(shadow->CornerPosition(), 4);
    EXPECT_EQ(Read().px, before.px);
    // A translucent image that cannot be loaded fails and keeps the held one.
    EXPECT_EQ(shadow->SetAttribute(L"translucent", L"PNG:NO_SUCH_IMAGE"), E_FAIL);
    EXPECT_EQ(shadow->SetAttribute(L"CORNER_SIZE", L"9"), S_OK);
    EXPECT_EQ(shadow->CornerSize().cy, 9);
}

// ---- zoom --------------------------------------------------------------------------------------

TEST_F(PinWindow, TheWheelZoomsUpTo200PercentAndTheWindowFollows)
{
    for (int i = 1; i <= 11; ++i) {
        EXPECT_EQ(Wheel(WHEEL_DELTA), 1);
        const int percent = std::min(100 + 10 * i, 200);
        EXPECT_EQ(pin_->ZoomPercent(), percent) << i;
        const RECT r = WindowRect();
        EXPECT_EQ(r.left, 291);
        EXPECT_EQ(r.top, 191);
        EXPECT_EQ(r.right - r.left, 417 * percent / 100) << i;
        EXPECT_EQ(r.bottom - r.top, 319 * percent / 100) << i;
    }
    // The picture fills its place at the new size, corner to corner.
    const Buffer b = Read();
    ASSERT_EQ(b.width, 834);
    const int pictureWidth = 834 - 17, pictureHeight = 638 - 19;
    EXPECT_EQ(b.At(9, 9), 0xFF000000u | Rgb(PatternAt(0, 0)));
    EXPECT_EQ(b.At(9 + pictureWidth - 1, 9 + pictureHeight - 1), 0xFF000000u | Rgb(PatternAt(399, 299)));
    // Each pixel shows its nearest source pixel: about twice as far in for twice the size.
    for (const POINT& p : {POINT{201, 101}, POINT{408, 309}, POINT{600, 17}, POINT{3, 500}})
        EXPECT_EQ(b.At(9 + p.x, 9 + p.y),
                  0xFF000000u | Rgb(PatternAt(p.x * 400 / pictureWidth, p.y * 300 / pictureHeight)))
            << p;
    // A zero delta does nothing and answers 1; out again by wheel and by Ctrl+minus.
    EXPECT_EQ(Wheel(0), 1);
    EXPECT_EQ(pin_->ZoomPercent(), 200);
    Wheel(-WHEEL_DELTA);
    Key(VK_OEM_MINUS, true);
    Key(VK_SUBTRACT, true);
    EXPECT_EQ(pin_->ZoomPercent(), 170);
    Key(VK_OEM_PLUS, true);
    Key(VK_ADD, true);
    EXPECT_EQ(pin_->ZoomPercent(), 190);
    // Without Ctrl the keys do nothing.
    for (int vk : {VK_OEM_PLUS, VK_ADD, VK_OEM_MINUS, VK_SUBTRACT}) Key(vk, false);
    EXPECT_EQ(pin_->ZoomPercent(), 190);
}

TEST_F(PinWindow, TheLabelTellsTheSizeAndGoesTwoSecondsAfterTheLastStep)
{
    SWindow* label = pin_->Label();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->IsVisible());
    Wheel(WHEEL_DELTA);
    EXPECT_TRUE(pin_->LabelTimerRunning());
    EXPECT_TRUE(label->IsVisible());
    EXPECT_EQ(label->GetWindowText(), L"W:458 H:350 S:110%");
    // 5 pixels into the view, where the window's corner is on the monitor.
    label->UpdateLayout();
    const CRect view = pin_->View()->GetWindowRect();
    EXPECT_EQ(label->GetWindowRect().left, view.left + 5);
    EXPECT_EQ(label->GetWindowRect().top, view.top + 5);
    Pump();
    ASSERT_TRUE(WaitFor([&] { return !pin_->LabelTimerRunning(); }));
    EXPECT_FALSE(label->IsVisible());
}

// The capture's monitor at a scale step, as the capture session answers for it.
class StepOf : public ScaleSource {
public:
    explicit StepOf(float step) : step_(step) {}
    MonitorScale Scale() const override { return MonitorScale{step_, step_, 1.0f}; }

private:
    float step_;
};

TEST_F(PinWindow, TheLabelsFontFollowsTheCapturesMonitor)
{
    // The layout writes 12 for 100 %.
    const struct {
        float step;
        bool madeAhead;
        long font;
    } cases[] = {{1.0f, false, 12}, {2.0f, false, 24}, {1.25f, true, 15}, {2.0f, true, 24}};
    for (const auto& c : cases) {
        const StepOf scale(c.step);
        PinRequest request{OwnedBitmap(MakeResultImage(300, 200)), RECT{400, 300, 700, 500}};
        std::unique_ptr<CPinDlg> pin = c.madeAhead ? ShowPin(std::move(request), PreparePinWindow(&scale))
                                                   : ShowPin(std::move(request), nullptr, &scale);
        ASSERT_NE(pin, nullptr);
        IFontS* font = pin->Label() ? pin->Label()->GetFont() : nullptr;
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(std::labs(font->GetLogFont().lfHeight), c.font)
            << "step " << c.step << (c.madeAhead ? ", made ahead" : "");
    }
}

TEST_F(PinWindow, ALabelWiderThanHalfTheWindowIsHidden)
{
    Open(RECT{300, 200, 400, 260});  // 100 x 60: the window is 117 x 79
    SWindow* label = pin_->Label();
    ASSERT_NE(label, nullptr);
    Wheel(WHEEL_DELTA);
    ASSERT_TRUE(WaitFor([&] { return !label->IsVisible(); }, 3));
    EXPECT_TRUE(pin_->LabelTimerRunning());
    EXPECT_EQ(pin_->ZoomPercent(), 110);
}

TEST_F(PinWindow, ASmallCaptureRefusesToShrink)
{
    Open(RECT{300, 200, 350, 230});  // 50 x 30: the window is 67 x 49
    EXPECT_EQ(WindowRect().right - WindowRect().left, 67);
    Wheel(-WHEEL_DELTA);
    EXPECT_EQ(pin_->ZoomPercent(), 100);
    EXPECT_EQ(WindowRect().right - WindowRect().left, 67);
    Wheel(WHEEL_DELTA);
    EXPECT_EQ(WindowRect().right - WindowRect().left, 73);
}

// ---- opacity -----------------------------------------------------------------------------------

// A pixel premultiplied by the window's alpha, as the buffer holds a faded picture.
DWORD Faded(COLORREF c, int alpha)
{
    return ((DWORD)alpha << 24) | ((GetRValue(c) * alpha / 255) << 16) | ((GetGValue(c) * alpha / 255) << 8) |
           (GetBValue(c) * alpha / 255);
}

TEST_F(PinWindow, CtrlWheelFadesPictureFrameAndShadowWhileCopiesStayWhole)
{
    ASSERT_TRUE(WaitFor([&] { return !pin_->View()->FlashRunning(); }));
    SendMessageW(hwnd_, WM_ACTIVATE, WA_ACTIVE, 0);
    const Buffer whole = Read();
    const RECT window = WindowRect();
    SWindow* label = pin_->Label();
    ASSERT_NE(label, nullptr);

    for (int i = 0; i < 3; ++i) EXPECT_EQ(Wheel(-WHEEL_DELTA, MK_CONTROL), 1);
    EXPECT_EQ(pin_->OpacityPercent(), 70);
    EXPECT_EQ(pin_->ZoomPercent(), 100) << "Ctrl+wheel zoomed";
    EXPECT_EQ(WindowRect(), window) << "the window changed its size";
    EXPECT_TRUE(label->IsVisible());
    EXPECT_EQ(label->GetWindowText(), L"\u4E0D\u900F\u660E\u5EA6 70%");  // 不透明度 70%
    const Buffer faded = Read();
    const int alpha = 179;  // 70 % of 255
    label->UpdateLayout();
    const CRect overPicture = label->GetWindowRect();  // the label itself is not faded
    int wrong = 0;
    for (int y = 0; y < 300; y += 3)
        for (int x = 0; x < 400; x += 3)
            if (!overPicture.PtInRect(CPoint(9 + x, 9 + y)) && faded.At(9 + x, 9 + y) != Faded(PatternAt(x, y), alpha))
                ++wrong;
    EXPECT_EQ(wrong, 0) << "picture pixels not faded to 70 %";
    // The frame and the shadow fade by as much (the frame over the faded shadow beneath it).
    EXPECT_GE(faded.Alpha(8, 100), alpha);
    EXPECT_LE(faded.Alpha(8, 100), alpha + 20);
    for (const POINT& p : {POINT{200, 4}, POINT{4, 150}, POINT{412, 150}, POINT{200, 314}, POINT{7, 7}})
        EXPECT_NEAR(faded.Alpha(p.x, p.y), whole.Alpha(p.x, p.y) * alpha / 255, 2) << p;

    // The copy is the picture itself.
    EmptyTheClipboard();
    Key('C', true);
    const ClipboardImage copied = ReadClipboard();
    ASSERT_EQ(copied.width, 400);
    wrong = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if (copied.px[(size_t)y * 400 + x] != Rgb(PatternAt(x, y))) ++wrong;
    EXPECT_EQ(wrong, 0) << "the copy of a faded pin is faded";

    // Down to a fifth, no further; the wheel alone still zooms, and the zoomed picture is as
    // faded.
    for (int i = 0; i < 10; ++i) Wheel(-WHEEL_DELTA, MK_CONTROL);
    EXPECT_EQ(pin_->OpacityPercent(), 20);
    EXPECT_EQ(label->GetWindowText(), L"\u4E0D\u900F\u660E\u5EA6 20%");
    Wheel(WHEEL_DELTA);
    EXPECT_EQ(pin_->ZoomPercent(), 110);
    EXPECT_EQ(pin_->OpacityPercent(), 20);
    EXPECT_EQ(Read().At(9, 9), Faded(PatternAt(0, 0), 51));
    Wheel(-WHEEL_DELTA);

    // Back up to whole: the same pixels as before, nothing left of the fading.
    for (int i = 0; i < 10; ++i) Wheel(WHEEL_DELTA, MK_CONTROL);
    EXPECT_EQ(pin_->OpacityPercent(), 100);
    ASSERT_TRUE(WaitFor([&] { return !pin_->LabelTimerRunning(); }));
    EXPECT_FALSE(label->IsVisible());
    const Buffer again = Read();
    ASSERT_EQ(again.px.size(), whole.px.size());
    wrong = 0;
    for (size_t i = 0; i < whole.px.size(); ++i)
        if (again.px[i] != whole.px[i]) ++wrong;
    EXPECT_EQ(wrong, 0) << "pixels that differ from the pin before it was faded";
}

TEST_F(PinWindow, APageTallerThanTheMonitorOpensZoomedToFitTheWorkAreaAndCopiesWhole)
{
    // A page 400 x 2600 taken from (300, 200): at 100 % its window (417 x 2619) is taller than
    // the work area of 1920 x 1040 (a taskbar of 40 below), so it opens at 30 %, on the work area.
    CPinDlg::SetWorkAreaSource([](POINT) { return RECT{0, 0, 1920, 1040}; });
    pin_.reset();
    const RECT page{300, 200, 700, 2800};
    PinRequest request{OwnedBitmap(MakeResultImage(400, 2600)), page, true};
    pin_ = ShowPin(std::move(request));
    ASSERT_NE(pin_, nullptr);
    hwnd_ = pin_->GetHwnd();
    Pump();
    EXPECT_EQ(pin_->ZoomPercent(), 30);
    const RECT r = WindowRect();
    EXPECT_EQ(r.right - r.left, 417 * 30 / 100);
    EXPECT_EQ(r.bottom - r.top, 2619 * 30 / 100);
    EXPECT_EQ(r.left, 291);
    EXPECT_EQ(r.top, 191);
    EXPECT_LE(r.bottom, 1040);
    SWindow* label = pin_->Label();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->IsVisible());
    EXPECT_EQ(label->GetWindowText(), L"W:125 H:785 S:30%");
    // Zooming goes on from there.
    Wheel(WHEEL_DELTA);
    EXPECT_EQ(pin_->ZoomPercent(), 40);
    // The copy is the whole page at 100 %.
    EmptyTheClipboard();
    Key('C', true);
    const ClipboardImage copied = ReadClipboard();
    ASSERT_EQ(copied.width, 400);
    ASSERT_EQ(copied.height, 2600);
    int wrong = 0;
    for (int y = 0; y < 2600; ++y)
        for (int x = 0; x < 400; ++x)
            if (copied.px[(size_t)y * 400 + x] != Rgb(PatternAt(x, y))) ++wrong;
    EXPECT_EQ(wrong, 0);
}

TEST_F(PinWindow, ARegionPinOpensAt100PercentOverItsRegionEvenPastTheWorkArea)
{
    // The work area counts only for a page: a region's pin lands on its region.
    CPinDlg::SetWorkAreaSource([](POINT) { return RECT{0, 0, 1920, 300}; });
    Open(kRegion);
    EXPECT_EQ(pin_->ZoomPercent(), 100);
    EXPECT_EQ(WindowRect(), pin_zoom::PinWindowRect(kRegion));
}

// ---- copy, keys, menu ----------------------------------------------------------------------------

TEST_F(PinWindow, CtrlCCopiesThePictureAndTheTipFadesAway)
{
    EmptyTheClipboard();
    Key('C', false);
    EXPECT_EQ(ReadClipboard().width, 0) << "C without Ctrl copied";
    Key('C', true);
    const ClipboardImage copied = ReadClipboard();
    ASSERT_EQ(copied.width, 400);
    ASSERT_EQ(copied.height, 300);
    int wrong = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if (copied.px[(size_t)y * 400 + x] != Rgb(PatternAt(x, y))) ++wrong;
    EXPECT_EQ(wrong, 0);
    SWindow* tip = pin_->TipBackground();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsVisible());
    EXPECT_TRUE(pin_->TipTimerRunning());
    // The tip with its text shows over the picture once it has faded in.
    ASSERT_TRUE(WaitFor([&] { return pin_->Tip().Direction() == 0; }));
    tip->UpdateLayout();
    const CRect at = tip->GetWindowRect();
    EXPECT_EQ(at.bottom, 319 - 1 - 57 + 35);
    const Buffer b = Read();
    EXPECT_NE(b.At(at.left + 2, at.top + 2), 0xFF000000u | Rgb(PatternAt(at.left + 2 - 9, at.top + 2 - 9)));
    // A second copy while it shows: still one tip, which then goes.
    Key('C', true);
    EXPECT_TRUE(tip->IsVisible());
    ASSERT_TRUE(WaitFor([&] { return !pin_->TipTimerRunning(); }));
    EXPECT_FALSE(tip->IsVisible());
    EXPECT_EQ(Read().At(at.left + 2, at.top + 2), 0xFF000000u | Rgb(PatternAt(at.left + 2 - 9, at.top + 2 - 9)));
}

TEST_F(PinWindow, EscAndTheExitItemCloseADoubleClickCopiesAndCloses)
{
    Key('S', false);  // no save dialog without Ctrl: nothing to wait for
    Pump();
    EXPECT_EQ(quits_, 0);
    Key(VK_ESCAPE, false);
    Pump();
    EXPECT_EQ(quits_, 1);
    SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(CPinDlg::kCmdExit, 0), 0);
    Pump();
    EXPECT_EQ(quits_, 2);
    // Other ids and notifications are ignored.
    SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(99, 0), 0);
    SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(CPinDlg::kCmdExit, 1), 0);
    Pump();
    EXPECT_EQ(quits_, 2);
    EmptyTheClipboard();
    SendMessageW(hwnd_, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(100, 100));
    Pump();
    EXPECT_EQ(quits_, 3);
    EXPECT_EQ(ReadClipboard().width, 400);
    // The copy item copies and leaves the window open.
    EmptyTheClipboard();
    SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(CPinDlg::kCmdCopy, 0), 0);
    Pump();
    EXPECT_EQ(quits_, 3);
    EXPECT_EQ(ReadClipboard().width, 400);
    // Closing destroys the window and ends the loop.
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(quits_, 4);
    EXPECT_FALSE(IsWindow(hwnd_));
}

// The pinned window shows before the capture is torn down, while the capture's loop still
// empties the queue: an Esc then merges its quit message with the capture's, which that loop
// takes. The pinned window's own loop must then not start (it would wait for ever).
TEST_F(PinWindow, AnEndAskedBeforeTheSecondLoopEndsItAtOnce)
{
    EXPECT_FALSE(pin_->QuitRequested());
    Key(VK_ESCAPE, false);
    Pump();
    ASSERT_EQ(quits_, 1);
    EXPECT_TRUE(pin_->QuitRequested());
    // Should the loop start after all, this ends it, and the test fails instead of hanging.
    static bool rescued;
    rescued = false;
    const UINT_PTR guard = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) {
        rescued = true;
        PostQuitMessage(0);
    });
    EXPECT_EQ(RunPinWindow(*pin_), 0);
    KillTimer(nullptr, guard);
    EXPECT_FALSE(rescued);
}

TEST_F(PinWindow, TheLeftButtonDragsTheWindowByThePointersMovesSinceThePressTheArrowsNudgeIt)
{
    Pump();
    RECT start{};
    GetWindowRect(hwnd_, &start);
    auto origin = [&] {
        RECT r{};
        GetWindowRect(hwnd_, &r);
        return std::make_pair(r.left, r.top);
    };
    // Client coordinates, as the mouse messages carry them while the window moves.
    auto at = [&](int screenX, int screenY) {
        RECT r{};
        GetWindowRect(hwnd_, &r);
        return MAKELPARAM(screenX - r.left, screenY - r.top);
    };
    for (UINT msg : {WM_RBUTTONDOWN, WM_MBUTTONDOWN}) {
        SendMessageW(hwnd_, msg, 0, at(start.left + 100, start.top + 100));
        SendMessageW(hwnd_, WM_MOUSEMOVE, 0, at(start.left + 150, start.top + 130));
        EXPECT_FALSE(pin_->Dragging()) << msg;
        EXPECT_EQ(origin(), std::make_pair(start.left, start.top)) << msg;
        // The right button's release opens the menu, whose loop would wait for a person.
        if (msg != WM_RBUTTONDOWN) SendMessageW(hwnd_, msg + 1, 0, at(start.left + 150, start.top + 130));
    }
    // Pressed at (100, 100) of the window; the moves come in as they were queued, the window
    // following each by the distance from the press.
    SendMessageW(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, at(start.left + 100, start.top + 100));
    EXPECT_TRUE(pin_->Dragging());
    EXPECT_EQ(GetCapture(), hwnd_);
    SendMessageW(hwnd_, WM_MOUSEMOVE, MK_LBUTTON, at(start.left + 130, start.top + 116));
    EXPECT_EQ(origin(), std::make_pair(start.left + 30, start.top + 16));
    SendMessageW(hwnd_, WM_MOUSEMOVE, MK_LBUTTON, at(start.left + 250, start.top + 180));
    EXPECT_EQ(origin(), std::make_pair(start.left + 150, start.top + 80));
    SendMessageW(hwnd_, WM_LBUTTONUP, 0, at(start.left + 250, start.top + 180));
    EXPECT_FALSE(pin_->Dragging());
    EXPECT_EQ(GetCapture(), nullptr);
    // A move after the release leaves it where it was dropped; the arrow keys nudge it a pixel,
    // ten with Shift, and with Ctrl do nothing.
    SendMessageW(hwnd_, WM_MOUSEMOVE, 0, at(start.left + 400, start.top + 400));
    EXPECT_EQ(origin(), std::make_pair(start.left + 150, start.top + 80));
    Key(VK_LEFT, false);
    Key(VK_UP, false);
    EXPECT_EQ(origin(), std::make_pair(start.left + 149, start.top + 79));
    HoldKey(VK_SHIFT, true);
    Key(VK_RIGHT, false);
    Key(VK_DOWN, false);
    HoldKey(VK_SHIFT, false);
    EXPECT_EQ(origin(), std::make_pair(start.left + 159, start.top + 89));
    Key(VK_LEFT, true);
    EXPECT_EQ(origin(), std::make_pair(start.left + 159, start.top + 89));
    // The capture taken away mid-drag (another window took it) ends the drag too.
    SendMessageW(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, at(start.left + 200, start.top + 200));
    ReleaseCapture();
    EXPECT_FALSE(pin_->Dragging());
}

TEST_F(PinWindow, TheAboutItemIsLeftOutWithoutAPage)
{
    auto ids = [](SMenu& menu) {
        std::vector<int> out;
        for (int i = 0; i < GetMenuItemCount(menu.GetHMenu()); ++i)
            out.push_back((int)GetMenuItemID(menu.GetHMenu(), i));
        return out;
    };
    const int sep = 0;  // a separator's id
    SMenu menu;
    ASSERT_TRUE(menu.LoadMenu(L"SMenu:pin_menu"));
    const int edit = CPinDlg::kCmdEdit, copy = CPinDlg::kCmdCopy, save = CPinDlg::kCmdSave, paste = CPinDlg::kCmdPaste,
              retry = CPinDlg::kCmdRetry, about = CPinDlg::kCmdAbout, exit = CPinDlg::kCmdExit;
    EXPECT_EQ(ids(menu), (std::vector<int>{edit, copy, save, paste, retry, sep, about, exit}));
    CPinDlg::PrepareMenu(menu, L"");
    EXPECT_EQ(ids(menu), (std::vector<int>{edit, copy, save, paste, retry, sep, exit}));
    SMenu withPage;
    ASSERT_TRUE(withPage.LoadMenu(L"SMenu:pin_menu"));
    CPinDlg::PrepareMenu(withPage, L"https://example.invalid/screenshot");
    EXPECT_EQ(ids(withPage), (std::vector<int>{edit, copy, save, paste, retry, sep, about, exit}));
    // This build names no page: the command opens nothing.
    EXPECT_EQ(CPinDlg::ProductPage(), L"");
    std::wstring opened;
    CPinDlg::SetPageOpener([&](const std::wstring& page) { opened = page; });
    SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(CPinDlg::kCmdAbout, 0), 0);
    Pump();
    EXPECT_EQ(opened, L"");
    EXPECT_EQ(quits_, 0);
}

// ---- retry -------------------------------------------------------------------------------------

TEST_F(PinWindow, ARetryThatCannotStartTheProgramKeepsThePin)
{
    bool visibleAtLaunch = true;
    std::wstring started;
    std::wstring parameters = L"none yet";
    CPinDlg::SetLauncher([&](const std::wstring& program, const std::wstring& with) {
        visibleAtLaunch = IsWindowVisible(hwnd_) != FALSE;
        started = program;
        parameters = with;
        return false;
    });
    SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(CPinDlg::kCmdRetry, 0), 0);
    EXPECT_FALSE(IsWindowVisible(hwnd_));
    ASSERT_TRUE(WaitFor([&] { return !started.empty(); }));
    EXPECT_FALSE(visibleAtLaunch) << "the pin was on the screen when the new capture started";
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    EXPECT_EQ(started, self);
    EXPECT_EQ(parameters, L"") << "a new capture is started with no parameters";
    Pump();
    EXPECT_TRUE(IsWindowVisible(hwnd_));
    EXPECT_EQ(quits_, 0);
    ASSERT_NE(pin_->Picture().Bitmap(), nullptr);
    EXPECT_EQ(Read().At(9 + 10, 9 + 10), 0xFF000000u | Rgb(PatternAt(10, 10)));
}

TEST_F(PinWindow, ARetryThatStartsTheProgramEndsThePin)
{
    int launches = 0;
    CPinDlg::SetLauncher([&](const std::wstring&, const std::wstring&) {
        ++launches;
        return true;
    });
    SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(CPinDlg::kCmdRetry, 0), 0);
    SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(CPinDlg::kCmdRetry, 0), 0);  // once is enough
    ASSERT_TRUE(WaitFor([&] { return quits_ > 0; }));
    EXPECT_EQ(launches, 1);
    EXPECT_FALSE(IsWindowVisible(hwnd_));
}

// ---- a pin from the clipboard ------------------------------------------------------------------

// A packed DIB of a w x h picture of PatternAt, in one of the forms programs put on the
// clipboard.
enum class DibForm { Bottom24, Top32, Fields32, V5Fields32, Palette8, Rle8, Mono1 };

std::vector<BYTE> PackedDib(DibForm form, int w, int h)
{
    const bool palette = form == DibForm::Palette8 || form == DibForm::Rle8 || form == DibForm::Mono1;
    const int bits = form == DibForm::Bottom24 ? 24 : form == DibForm::Mono1 ? 1 : palette ? 8 : 32;
    const bool v5 = form == DibForm::V5Fields32;
    const size_t headerBytes = v5 ? sizeof(BITMAPV5HEADER) : sizeof(BITMAPINFOHEADER);
    const size_t masks = form == DibForm::Fields32 ? 12 : 0;
    const int colours = palette ? (bits == 1 ? 2 : w * h) : 0;  // 8 bits: a colour per pixel
    const int stride = ((w * bits + 31) & ~31) / 8;
    std::vector<BYTE> rows;
    auto colourOf = [&](int x, int y) {
        return bits == 1 ? ((x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0)) : PatternAt(x, y);
    };
    if (form == DibForm::Rle8) {
        // Each pixel a run of one, then the end of the line; the end of the picture at last.
        for (int y = h - 1; y >= 0; --y) {
            for (int x = 0; x < w; ++x) rows.insert(rows.end(), {1, (BYTE)(y * w + x)});
            rows.insert(rows.end(), {0, 0});
        }
        rows.insert(rows.end(), {0, 1});
    } else {
        rows.assign((size_t)stride * h, 0);
        for (int y = 0; y < h; ++y) {
            const bool topDown = form == DibForm::Top32 || form == DibForm::V5Fields32;
            BYTE* row = rows.data() + (size_t)(topDown ? y : h - 1 - y) * stride;
            for (int x = 0; x < w; ++x) {
                const COLORREF c = colourOf(x, y);
                if (bits == 1) {
                    if (c) row[x / 8] |= (BYTE)(0x80 >> (x % 8));
                } else if (bits == 8) {
                    row[x] = (BYTE)(y * w + x);
                } else {
                    BYTE* px = row + x * (bits / 8);
                    px[0] = GetBValue(c), px[1] = GetGValue(c), px[2] = GetRValue(c);
                }
            }
        }
    }
    std::vector<BYTE> dib(headerBytes + masks + colours * 4 + rows.size());
    auto* ih = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    ih->biSize = (DWORD)headerBytes;
    ih->biWidth = w;
    ih->biHeight = form == DibForm::Top32 || form == DibForm::V5Fields32 ? -h : h;
    ih->biPlanes = 1;
    ih->biBitCount = (WORD)bits;
    ih->biCompression = form == DibForm::Rle8 ? BI_RLE8 : masks || v5 ? BI_BITFIELDS : BI_RGB;
    ih->biClrUsed = (DWORD)colours;
    ih->biSizeImage = form == DibForm::Rle8 ? (DWORD)rows.size() : 0;
    BYTE* after = dib.data() + headerBytes;
    if (masks) {
        const DWORD m[3] = {0xFF0000, 0x00FF00, 0x0000FF};
        std::memcpy(after, m, 12);
    }
    if (v5) {
        auto* v = reinterpret_cast<BITMAPV5HEADER*>(dib.data());
        v->bV5RedMask = 0xFF0000, v->bV5GreenMask = 0x00FF00, v->bV5BlueMask = 0x0000FF, v->bV5AlphaMask = 0xFF000000;
        v->bV5CSType = LCS_sRGB;
    }
    auto* table = reinterpret_cast<RGBQUAD*>(after + masks);
    for (int i = 0; i < colours; ++i) {
        const COLORREF c = bits == 1 ? (i ? RGB(255, 255, 255) : 0) : PatternAt(i % w, i / w);
        table[i] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
    }
    std::memcpy(after + masks + colours * 4, rows.data(), rows.size());
    return dib;
}

// Pixels of a picture that differ from PatternAt (or the mono checkerboard), opaque.
int WrongPixels(HBITMAP picture, int w, int h, bool mono = false)
{
    DIBSECTION s{};
    if (GetObjectW(picture, sizeof(s), &s) != sizeof(s) || s.dsBm.bmWidth != w || s.dsBm.bmHeight != h) return -1;
    const auto* px = static_cast<const DWORD*>(s.dsBm.bmBits);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const DWORD want = mono ? ((x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u) : 0xFF000000u | Rgb(PatternAt(x, y));
            if (px[(size_t)y * w + x] != want) ++wrong;
        }
    return wrong;
}

TEST(ClipboardPicture, TakesTheFormsProgramsPutThereExactly)
{
    const int w = 13, h = 7;
    const struct {
        const char* what;
        DibForm form;
    } cases[] = {{"24 bits, bottom-up", DibForm::Bottom24},
                 {"32 bits, top-down, alpha 0", DibForm::Top32},
                 {"32-bit bit fields after the header", DibForm::Fields32},
                 {"32-bit bit fields in a V5 header", DibForm::V5Fields32},
                 {"8 bits, a colour table", DibForm::Palette8},
                 {"8 bits, run-length coded", DibForm::Rle8},
                 {"1 bit", DibForm::Mono1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<BYTE> dib = PackedDib(c.form, w, h);
        SIZE size{};
        OwnedBitmap picture(PictureFromPackedDib(dib.data(), dib.size(), &size));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(size.cx, w);
        EXPECT_EQ(size.cy, h);
        EXPECT_EQ(WrongPixels(picture.get(), w, h, c.form == DibForm::Mono1), 0);
    }
}

TEST(ClipboardPicture, RefusesWhatItCannotTakeWhole)
{
    std::vector<BYTE> whole = PackedDib(DibForm::Bottom24, 13, 7);
    auto with = [&](void (*change)(BITMAPINFOHEADER&)) {
        std::vector<BYTE> d = whole;
        change(*reinterpret_cast<BITMAPINFOHEADER*>(d.data()));
        return d;
    };
    const struct {
        const char* what;
        std::vector<BYTE> dib;
    } cases[] = {
        {"cut short", std::vector<BYTE>(whole.begin(), whole.end() - 1)},
        {"a header alone", std::vector<BYTE>(whole.begin(), whole.begin() + sizeof(BITMAPINFOHEADER))},
        {"PNG inside", with([](BITMAPINFOHEADER& h) { h.biCompression = BI_PNG; })},
        {"no width", with([](BITMAPINFOHEADER& h) { h.biWidth = 0; })},
        {"wider than 16384", with([](BITMAPINFOHEADER& h) { h.biWidth = 16385; })},
        {"a header longer than the data", with([](BITMAPINFOHEADER& h) { h.biSize = 4000; })},
        {"7 bits a pixel", with([](BITMAPINFOHEADER& h) { h.biBitCount = 7; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SIZE size{};
        OwnedBitmap picture(PictureFromPackedDib(c.dib.data(), c.dib.size(), &size));
        EXPECT_EQ(picture, nullptr);
    }
    EXPECT_EQ(PictureFromPackedDib(nullptr, 100, nullptr), nullptr);
}

void PutOnClipboard(UINT format, HANDLE data)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(format, data);
    CloseClipboard();
}

HGLOBAL GlobalOf(const void* data, size_t bytes)
{
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(mem), data, bytes);
    GlobalUnlock(mem);
    return mem;
}

TEST(ClipboardPicture, APinRequestOfTheClipboardsPictureCentredOnThePointer)
{
    const std::vector<RECT> monitors{{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    const std::vector<BYTE> dib = PackedDib(DibForm::Bottom24, 400, 300);
    PutOnClipboard(CF_DIB, GlobalOf(dib.data(), dib.size()));
    EXPECT_TRUE(ClipboardHasPicture());
    PinRequest request = ClipboardPinRequest(POINT{2900, 900}, monitors);
    ASSERT_TRUE(request.Valid());
    // Centred on the pointer, then moved up until its shadow is on the second monitor.
    EXPECT_EQ(request.capture, (RECT{2700, 714, 3100, 1014}));
    EXPECT_EQ(WrongPixels(request.picture.get(), 400, 300), 0);

    // CF_BITMAP alone (the system may offer it as CF_DIB too): the same pixels.
    HBITMAP bitmap = MakeResultImage(40, 30);
    PutOnClipboard(CF_BITMAP, bitmap);
    request = ClipboardPinRequest(POINT{100, 100}, monitors);
    ASSERT_TRUE(request.Valid());
    EXPECT_EQ(request.capture, (RECT{80, 85, 120, 115}));
    EXPECT_EQ(WrongPixels(request.picture.get(), 40, 30), 0);

    // Text is no picture.
    const wchar_t text[] = L"not a picture";
    PutOnClipboard(CF_UNICODETEXT, GlobalOf(text, sizeof(text)));
    EXPECT_FALSE(ClipboardHasPicture());
    EXPECT_FALSE(ClipboardPinRequest(POINT{100, 100}, monitors).Valid());
    EmptyTheClipboard();
}

TEST(PinFromClipboard, OnlyTheSwitchAloneAsksForAPinOfTheClipboard)
{
    const struct {
        const wchar_t* commandLine;
        bool asks;
    } cases[] = {
        {L"\"C:\\Program Files\\screenshot.exe\" --pin-clipboard", true},
        {L"C:\\screenshot.exe --pin-clipboard", true},
        {L"screenshot.exe \t --pin-clipboard  ", true},
        {L"\"C:\\Program Files\\screenshot.exe\"", false},
        {L"screenshot.exe", false},
        {L"", false},
        {L"screenshot.exe --pin-clipboard more", false},
        {L"screenshot.exe --pin-clipboardx", false},
        {L"screenshot.exe --PIN-CLIPBOARD", false},
        {L"screenshot.exe -- pin-clipboard", false},
        // the switch's text inside the program's own path
        {L"\"C:\\--pin-clipboard\\screenshot.exe\"", false},
        {L"\"C:\\unclosed --pin-clipboard", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsksToPinClipboard(c.commandLine), c.asks) << testing::PrintToString(std::wstring(c.commandLine));
    EXPECT_FALSE(AsksToPinClipboard(nullptr));
}

TEST_F(PinWindow, PasteStartsAPinOfAClipboardPictureInANewProcessAndThisPinStays)
{
    std::vector<std::wstring> launched;
    std::wstring program;
    CPinDlg::SetLauncher([&](const std::wstring& file, const std::wstring& parameters) {
        program = file;
        launched.push_back(parameters);
        return true;
    });
    auto paste = [&] {
        SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(CPinDlg::kCmdPaste, 0), 0);
        Pump();
    };
    // With text on the clipboard nothing happens.
    const wchar_t text[] = L"not a picture";
    PutOnClipboard(CF_UNICODETEXT, GlobalOf(text, sizeof(text)));
    paste();
    EXPECT_TRUE(launched.empty());
    // With a picture: this program again, with the switch alone, and this pin goes on.
    const std::vector<BYTE> dib = PackedDib(DibForm::Bottom24, 20, 10);
    PutOnClipboard(CF_DIB, GlobalOf(dib.data(), dib.size()));
    paste();
    ASSERT_EQ(launched, (std::vector<std::wstring>{kPinClipboardSwitch}));
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    EXPECT_EQ(program, self);
    EXPECT_TRUE(AsksToPinClipboard((L"\"" + program + L"\" " + launched[0]).c_str()));
    EXPECT_TRUE(IsWindowVisible(hwnd_));
    EXPECT_EQ(quits_, 0);
    EmptyTheClipboard();
}

// ---- idle --------------------------------------------------------------------------------------

TEST_F(PinWindow, NoTimerIsLeftOnceIdle)
{
    Wheel(WHEEL_DELTA);
    Key('C', true);
    ASSERT_TRUE(WaitFor(
        [&] { return !pin_->View()->FlashRunning() && !pin_->LabelTimerRunning() && !pin_->TipTimerRunning(); }));
    // Nothing more arrives for the window: a timer message would be handled by now.
    Pump();
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, hwnd_, WM_TIMER, WM_TIMER, PM_NOREMOVE));
}

// ---- display changes -----------------------------------------------------------------------

const RECT kFirst{0, 0, 1920, 1080};
const RECT kSecond{1920, 0, 3200, 1024};

TEST_F(PinWindow, ADisplayChangeBringsAPinOffTheScreenBackWholeAndItKeepsWorking)
{
    std::vector<RECT> monitors{kFirst, kSecond};
    CPinDlg::SetMonitorSource([&] { return monitors; });
    Open(RECT{2150, 150, 2550, 450});
    ASSERT_EQ(WindowRect(), (RECT{2141, 141, 2558, 460}));
    EXPECT_EQ(pin_->KnownMonitors().size(), 2u);

    // The second monitor goes, as Windows tells it: whole on the first, against its right edge.
    monitors = {kFirst};
    SendMessageW(hwnd_, WM_DISPLAYCHANGE, 32, MAKELPARAM(1920, 1080));
    EXPECT_EQ(WindowRect(), (RECT{1503, 141, 1920, 460}));
    EXPECT_EQ(Read().At(9 + 10, 9 + 10), 0xFF000000u | Rgb(PatternAt(10, 10)));

    // Back and gone again in a row, as the watch tells it: nothing moves further.
    monitors = {kFirst, kSecond};
    SendMessageW(hwnd_, CPinDlg::kDisplayChangedMessage, 0, 0);
    monitors = {kFirst};
    SendMessageW(hwnd_, CPinDlg::kDisplayChangedMessage, 0, 0);
    EXPECT_EQ(WindowRect(), (RECT{1503, 141, 1920, 460}));
    // No monitor at all in between: nothing moves, and the last layout is kept.
    monitors = {};
    SendMessageW(hwnd_, CPinDlg::kDisplayChangedMessage, 0, 0);
    EXPECT_EQ(WindowRect(), (RECT{1503, 141, 1920, 460}));
    EXPECT_EQ(pin_->KnownMonitors().size(), 1u);

    // It zooms from its new place, copies and closes.
    Wheel(WHEEL_DELTA);
    EXPECT_EQ(WindowRect(), (RECT{1503, 141, 1503 + 458, 141 + 350}));
    EmptyTheClipboard();
    Key('C', true);
    EXPECT_EQ(ReadClipboard().width, 400);
    Key(VK_ESCAPE, false);
    Pump();
    EXPECT_EQ(quits_, 1);
}

// The threads of this process.
std::set<DWORD> Threads()
{
    std::set<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ids.insert(entry.th32ThreadID);
    CloseHandle(snapshot);
    return ids;
}

std::set<DWORD> Without(const std::set<DWORD>& all, const std::set<DWORD>& these)
{
    std::set<DWORD> rest;
    std::set_difference(all.begin(), all.end(), these.begin(), these.end(), std::inserter(rest, rest.end()));
    return rest;
}

TEST_F(PinWindow, UnderWineTheWatchTellsTheWindowOfEveryChangeAndEndsWithIt)
{
    if (!RunningUnderWine()) GTEST_SKIP() << "Windows sends WM_DISPLAYCHANGE itself";
    pin_.reset();
    Pump();
    const std::set<DWORD> before = Threads();
    int reads = 0;
    CPinDlg::SetMonitorSource([&] {
        ++reads;
        return std::vector<RECT>{kFirst, kSecond};
    });
    Open(kRegion);
    ASSERT_TRUE(pin_->WatchingDisplays());
    const std::set<DWORD> watch = Without(Threads(), before);
    EXPECT_EQ(watch.size(), 1u);
    ASSERT_EQ(reads, 1);
    // What Wine's desktop process does at a change: it writes the display devices' key. Two
    // changes in a row, each told.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\VIDEO", 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    const DWORD one = 1;
    RegSetValueExW(key, L"screenshot_pin_test", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
    EXPECT_TRUE(WaitFor([&] { return reads >= 2; }));
    RegDeleteValueW(key, L"screenshot_pin_test");
    EXPECT_TRUE(WaitFor([&] { return reads >= 3; }));
    RegCloseKey(key);
    // The watch's thread ends with the window.
    pin_.reset();
    EXPECT_EQ(Without(watch, Threads()), watch);
}

}  // namespace
