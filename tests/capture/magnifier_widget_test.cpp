// The magnifier in a real host window over the canvas and a patterned frozen picture: the
// hook procedure only records and posts (the loupe moves when the message is handled, never
// inside the hook, and the hook never waits on the locks), the loupe's pixels as painted,
// freezing and starting over, the sizes again at a new monitor's scale, the repaint after a
// monitor switch, and the canvas's flush covering the loupe.
#include "capture_session.h"
#include "magnifier.h"
#include "redraw_tracker.h"
#include "snapshot_ctrl.h"
#include "test_support.h"

#include <souistd.h>

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

using namespace SOUI;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// The frozen picture's pixel at (x, y): every pixel differs from its neighbours.
DWORD PatternAt(int x, int y)
{
    const DWORD r = (x * 7) & 0xFF, g = (y * 5) & 0xFF, b = ((x + y) * 3) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A low-level mouse event as the system hands it to the program's hook.
LRESULT HookEvent(WPARAM event, POINT desktop)
{
    MSLLHOOKSTRUCT info{};
    info.pt = desktop;
    return GlobalHookManager::MouseProc(HC_ACTION, event, reinterpret_cast<LPARAM>(&info));
}
LRESULT HookMove(POINT desktop) { return HookEvent(WM_MOUSEMOVE, desktop); }

bool MouseHooked() { return GlobalHookManager::Instance()->MouseHooked(); }

RECT Expected(POINT pointer, const LoupeSizes& sizes) { return PlaceLoupe(pointer, sizes, kWidth, kHeight); }

// A host window over the capture session's monitor, as the capture dialog is: its widgets
// follow that monitor's scale.
class SessionHost : public SHostWnd, public ScaleSource {
public:
    explicit SessionHost(CaptureSession& session) : SHostWnd(nullptr), session_(session) {}
    MonitorScale Scale() const override { return session_.Scale(); }

private:
    CaptureSession& session_;
};

class MagnifierWidget : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        factory_ = new SRenderFactory_GDI();
        decoder_ = new SImgDecoderFactory_GDIP();
        factory_->SetImgDecoderFactory(decoder_);
        app_ = new SApplication(factory_, GetModuleHandleW(nullptr));
        app_->RegisterWindowClass<SSnapshotCtrl>();
        app_->RegisterWindowClass<SMagnifier>();
        screen_ = new ScreenModel();
        session_ = new CaptureSession(*screen_);
        session_->CaptureMonitorAt(POINT{10, 10});
        if (HBITMAP pending = session_->TakePendingCapture()) DeleteObject(pending);
    }
    static void TearDownTestSuite()
    {
        session_->StopWatcher();
        delete app_;
        delete session_;
        delete screen_;
        factory_->Release();
        decoder_->Release();
    }

    void SetUp() override
    {
        std::vector<DWORD> bits((size_t)kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) bits[(size_t)y * kWidth + x] = PatternAt(x, y);
        factory_->CreateBitmap(&frozen_);
        frozen_->Init(kWidth, kHeight, bits.data());
        host_.SetLayoutXml(
            L"<SOUI name=\"test\" width=\"1920\" height=\"1080\"><root>"
            L"<SnapshotCtrl name=\"snapshot\" pos=\"0,0,-0,-0\">"
            L"<magnifier name=\"magnifier\" pos=\"0,0,-0,-0\" msgTransparent=\"true\" width_=\"130\""
            L" height_=\"130\" offset_x_=\"15\" offset_y_=\"15\" target_width_=\"30\""
            L" target_height_=\"30\" info_height_=\"54\"/>"
            L"</SnapshotCtrl></root></SOUI>");
        host_.Create(nullptr, WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, kWidth, kHeight);
        canvas_ = host_.FindChildByName2<SSnapshotCtrl>(L"snapshot");
        ASSERT_NE(canvas_, nullptr);
        canvas_->UseSession(*session_);
        canvas_->InitChildren();
        canvas_->SetCanvasSize(kWidth, kHeight);
        canvas_->SetScreenRect(RECT{0, 0, kWidth, kHeight});
        canvas_->SetFrozenImage(frozen_);
        loupe_ = AsMagnifier(canvas_->Magnifier());
        ASSERT_NE(loupe_, nullptr);
        loupe_->ShowOver(frozen_, kWidth, kHeight, false);
        Pump();
    }
    void TearDown() override
    {
        host_.DestroyWindow();
        Pump();
    }

    static SRenderFactory_GDI* factory_;
    static SImgDecoderFactory_GDIP* decoder_;
    static SApplication* app_;
    static ScreenModel* screen_;
    static CaptureSession* session_;
    SAutoRefPtr<IBitmapS> frozen_;
    SessionHost host_{*session_};
    SSnapshotCtrl* canvas_ = nullptr;
    SMagnifier* loupe_ = nullptr;
};

SRenderFactory_GDI* MagnifierWidget::factory_ = nullptr;
SImgDecoderFactory_GDIP* MagnifierWidget::decoder_ = nullptr;
SApplication* MagnifierWidget::app_ = nullptr;
ScreenModel* MagnifierWidget::screen_ = nullptr;
CaptureSession* MagnifierWidget::session_ = nullptr;

TEST_F(MagnifierWidget, TheCanvasInstallsTheHookAndTheLayoutGivesTheSizes)
{
    EXPECT_TRUE(MouseHooked());
    const LoupeSizes& s = loupe_->Sizes();
    EXPECT_EQ((std::vector<int>{s.zoomWidth, s.zoomHeight, s.offsetX, s.offsetY, s.sampleWidth, s.sampleHeight,
                                s.infoHeight}),
              (std::vector<int>{130, 130, 15, 15, 30, 30, 54}));
}

TEST_F(MagnifierWidget, TheHookOnlyRecordsTheLoupeMovesWhenItsMessageIsHandled)
{
    const RECT before = loupe_->Loupe();
    HookMove(POINT{700, 400});
    EXPECT_EQ(loupe_->Loupe(), before) << "the hook procedure moved the loupe itself";
    Pump();
    EXPECT_EQ(loupe_->Pointer(), (POINT{700, 400}));
    EXPECT_EQ(loupe_->Loupe(), Expected(POINT{700, 400}, loupe_->Sizes()));

    // Moves that come faster than they are handled: the loupe goes to the last one.
    for (POINT p : {POINT{710, 410}, POINT{1880, 420}, POINT{1890, 1000}}) HookMove(p);
    Pump();
    EXPECT_EQ(loupe_->Pointer(), (POINT{1890, 1000}));
    EXPECT_EQ(loupe_->Loupe(), Expected(POINT{1890, 1000}, loupe_->Sizes()));

    // A point left of and above the monitor (negative desktop coordinates) is its first pixel.
    HookMove(POINT{-40, -7});
    Pump();
    EXPECT_EQ(loupe_->Pointer(), (POINT{0, 0}));
    HookMove(POINT{1890, 1000});
    Pump();

    // Clicks and other events leave it where it is.
    HookEvent(WM_LBUTTONDOWN, POINT{100, 100});
    Pump();
    EXPECT_EQ(loupe_->Pointer(), (POINT{1890, 1000}));
}

TEST_F(MagnifierWidget, TheHookNeverWaitsOnTheLocks)
{
    // The monitor switch holds both locks; a pointer move meanwhile must pass at once.
    std::lock_guard<std::mutex> paint(canvas_->PaintLock());
    std::lock_guard<std::mutex> loupe(loupe_->Lock());
    auto call = std::async(std::launch::async, [] { return HookMove(POINT{300, 300}); });
    EXPECT_EQ(call.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the hook waited on a lock";
}

TEST_F(MagnifierWidget, PaintsTheEnlargedPixelsAndTheCrosshair)
{
    const POINT pointer{600, 500};
    HookMove(pointer);
    Pump();
    host_.RedrawNow();
    IBitmapS* shown = host_.GetBackBuffer();
    ASSERT_NE(shown, nullptr);
    const auto* px = static_cast<const DWORD*>(shown->GetPixelBits());
    const RECT l = loupe_->Loupe();
    auto at = [&](int x, int y) { return px[(size_t)y * shown->Width() + x] | 0xFF000000u; };
    const std::vector<int> columns = EnlargedSources(pointer.x, 30, 130, kWidth);
    const std::vector<int> rows = EnlargedSources(pointer.y, 30, 130, kHeight);
    const RECT v = CrosshairVertical(l, 1), h = CrosshairHorizontal(l, 1);
    int checked = 0;
    for (int y = l.top; y < l.bottom; ++y)
        for (int x = l.left; x < l.right; ++x) {
            const bool onLine = (x >= v.left && x < v.right) || (y >= h.top && y < h.bottom);
            const DWORD want =
                onLine ? 0xFFFFB00Cu : PatternAt(columns[(size_t)(x - l.left)], rows[(size_t)(y - l.top)]);
            // The back buffer holds blue, green, red; the crosshair is red 12, green 176, blue 255.
            const DWORD got = onLine ? (at(x, y) & 0xFF000000u) | ((at(x, y) & 0xFF) << 16) | (at(x, y) & 0xFF00) |
                                           ((at(x, y) >> 16) & 0xFF)
                                     : at(x, y);
            ASSERT_EQ(got, want) << "view pixel (" << x - l.left << "," << y - l.top << ")";
            ++checked;
        }
    EXPECT_EQ(checked, 130 * 130);
}

TEST_F(MagnifierWidget, FrozenItFollowsNothingUntilItStartsOver)
{
    HookMove(POINT{400, 300});
    Pump();
    loupe_->Freeze();
    EXPECT_FALSE(MouseHooked());
    EXPECT_FALSE(loupe_->IsVisible());
    EXPECT_EQ(loupe_->ShownArea(), RECT{});
    const RECT frozenAt = loupe_->Loupe();
    HookMove(POINT{900, 700});
    Pump();
    EXPECT_EQ(loupe_->Loupe(), frozenAt);

    ASSERT_TRUE(SetCursorPos(1000, 600));
    ASSERT_TRUE(WaitUntil([] {
        POINT p{};
        return GetCursorPos(&p) && p.x == 1000 && p.y == 600;
    }));
    loupe_->StartOver();
    EXPECT_TRUE(MouseHooked());
    EXPECT_TRUE(loupe_->IsVisible());
    EXPECT_EQ(loupe_->Loupe(), Expected(POINT{1000, 600}, loupe_->Sizes()));
    EXPECT_EQ(loupe_->ShownArea(), WithPanel(loupe_->Loupe(), 54));
}

TEST_F(MagnifierWidget, TakesTheNewMonitorsScaleWhenTheSourceIsSetWithReapply)
{
    MonitorRecord* record = screen_->Monitors().At(session_->CapturePoint());
    ASSERT_NE(record, nullptr);
    const RECT physical = record->PhysicalRect(), logical = record->LogicalRect();
    // A monitor at 200 %: half as many logical pixels.
    record->SetLogicalRect(RECT{physical.left, physical.top, physical.left + (physical.right - physical.left) / 2,
                                physical.top + (physical.bottom - physical.top) / 2});
    loupe_->SetSource(frozen_, false);
    EXPECT_EQ(loupe_->Sizes().zoomWidth, 130) << "without reapply the sizes stay";
    loupe_->SetSource(frozen_, true);
    const LoupeSizes s = loupe_->Sizes();
    record->SetLogicalRect(logical);
    EXPECT_EQ((std::vector<int>{s.zoomWidth, s.zoomHeight, s.offsetX, s.offsetY, s.sampleWidth, s.sampleHeight,
                                s.infoHeight}),
              (std::vector<int>{260, 260, 30, 30, 60, 60, 108}));
    EXPECT_EQ(loupe_->Step(), 2.0f);
    loupe_->SetSource(frozen_, true);
    EXPECT_EQ(loupe_->Sizes().zoomWidth, 130) << "back at 100 %";
}

TEST_F(MagnifierWidget, AfterAMonitorSwitchTheLoupeIsPlacedAgainAtThePointer)
{
    ASSERT_TRUE(SetCursorPos(1200, 300));
    ASSERT_TRUE(WaitUntil([] {
        POINT p{};
        return GetCursorPos(&p) && p.x == 1200 && p.y == 300;
    }));
    HookMove(POINT{100, 100});
    Pump();
    ASSERT_EQ(loupe_->Pointer(), (POINT{100, 100}));
    // The watcher calls from its own thread.
    std::thread([this] { loupe_->OnSwitchScreen(60, 0, POINT{1200, 300}); }).join();
    EXPECT_TRUE(WaitUntil([this] { return loupe_->Loupe() == Expected(POINT{1200, 300}, loupe_->Sizes()); }));
}

TEST(CanvasFlush, CoversTheLoupeWhileItShows)
{
    RedrawTracker tracker;
    tracker.SetCanvasSize(1920, 1080);
    CanvasSelection selection;
    selection.current = RECT{100, 100, 300, 200};
    selection.previous = RECT{100, 100, 300, 200};
    bool full = false;
    const RECT loupe{1500, 800, 1630, 984};
    EXPECT_EQ(tracker.Flush(selection, full, loupe, 45), (RECT{10, 10, 1720, 1074}));
    // No loupe: only the selection.
    EXPECT_EQ(tracker.Flush(selection, full, RECT{}, 45), (RECT{10, 10, 390, 290}));
    // While a loupe shows, the inside of a moved region is repainted too (the loupe may lie
    // there).
    selection.previous = RECT{110, 100, 310, 200};
    RECT keep{};
    tracker.Flush(selection, full, loupe, 45, &keep);
    EXPECT_EQ(keep, RECT{});
}

}  // namespace
