// Host windows: hit testing, painting only what was invalidated, per-pixel alpha of a
// translucent host, widgets that go away while the window still calls them; with real
// pointer and key input: hover, capture, clicks, focus, tooltips; and the modal loop's
// hand-over of the quit message.
#include <gtest/gtest.h>
#include <map>
#include "souistd.h"
#include <commctrl.h>
#include "test_support.h"

using namespace SOUI;
using testsupport::Argb;
using testsupport::PixelAt;
using testsupport::PumpUntil;

namespace {

// Records what reaches it; counters outlive the widget so that a test can check that a
// destroyed widget is never called again.
struct ProbeLog {
    int paints = 0, hovers = 0, leaves = 0, moves = 0, downs = 0, ups = 0, timers = 0, focus = 0;
    std::vector<UINT> keys;
};
std::map<std::wstring, ProbeLog>& Probes()
{
    static std::map<std::wstring, ProbeLog> logs;
    return logs;
}

class ProbeWidget : public SWindow {
    SOUI_CLASS_NAME(ProbeWidget, SWindow, L"probe")
public:
    ProbeLog& Log() { return Probes()[m_name]; }

protected:
    void OnPaint(IRenderTarget* rt) override
    {
        ++Log().paints;
        SWindow::OnPaint(rt);
    }
    void OnMouseHover(UINT f, CPoint p) override
    {
        ++Log().hovers;
        SWindow::OnMouseHover(f, p);
    }
    void OnMouseLeave() override
    {
        ++Log().leaves;
        SWindow::OnMouseLeave();
    }
    void OnMouseMove(UINT, CPoint) override { ++Log().moves; }
    void OnLButtonDown(UINT, CPoint) override
    {
        ++Log().downs;
        SetCapture();
    }
    void OnLButtonUp(UINT, CPoint) override
    {
        ++Log().ups;
        ReleaseCapture();
    }
    BOOL OnKeyDown(UINT vk, UINT, UINT) override
    {
        Log().keys.push_back(vk);
        return TRUE;
    }
    void OnTimer(char) override { ++Log().timers; }
    void OnSetFocus(SWND) override { ++Log().focus; }
};

// Says it paints its whole window opaque, and paints only its background colour.
class OpaqueProbe : public SWindow {
    SOUI_CLASS_NAME(OpaqueProbe, SWindow, L"opaque_probe")
public:
    bool PaintsOpaque(const CRect& rc) const override { return m_rcWindow.ContainsRect(rc); }
};

class CmdHost : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    int commands = 0;
    void OnBtn() { ++commands; }
    EVENT_MAP_BEGIN()
    EVENT_NAME_COMMAND(L"btn", OnBtn)
    EVENT_MAP_END()
};

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SApplication::getSingleton().RegisterWindowClass<ProbeWidget>();
        SApplication::getSingleton().RegisterWindowClass<OpaqueProbe>();
        Probes().clear();
    }
};

using HostLogic = HostFixture;

const wchar_t* kProbeLayout =
    L"<SOUI width='400' height='300'><root colorBkgnd='#FFFFFF'>"
    L"<imgbtn name='btn' id='7' pos='20,20,@40,@30' skin='skin_btn4' tip='a button'/>"
    L"<probe name='left' pos='20,100,@120,@80' colorBkgnd='#8080FF' focusable='1'/>"
    L"<probe name='right' pos='250,100,@120,@80' colorBkgnd='#80FF80'/>"
    L"<probe name='bottom' pos='0,-40,-0,-0' colorBkgnd='#FF8080'/>"
    L"</root></SOUI>";

}  // namespace

TEST_F(HostLogic, HitTestingFollowsVisibilityAndTransparency)
{
    SHostWnd host(L"LAYOUT:XML_HOST");
    ASSERT_NE(nullptr, host.Create(nullptr, WS_POPUP, 0, 0, 0, 0, 0));
    RECT rc;
    GetClientRect(host, &rc);
    EXPECT_EQ(400, rc.right);
    EXPECT_EQ(300, rc.bottom);
    host.GetRoot()->UpdateLayout();
    struct {
        int x, y;
        const wchar_t* name;
    } cases[] = {
        {25, 25, L"btn"},          {105, 25, L"panel"},  // msgTransparent lets the point through ...
        {115, 35, L"ghost_child"},                       // ... but not its children
        {210, 30, L"panel"},                             // hidden widgets are never hit
        {30, 110, L"target"},      {210, 110, L"label"}, {350, 250, L"far"}, {299, 219, L"panel"},
        {300, 220, L"far"},        {5, 290, L"panel"},   {-1, 5, nullptr},   {400, 10, nullptr},
    };
    for (auto& c : cases) {
        SWindow* hit = host.GetRoot()->HitTest(CPoint(c.x, c.y));
        if (!c.name)
            EXPECT_EQ(nullptr, hit) << c.x << "," << c.y;
        else {
            ASSERT_NE(nullptr, hit) << c.x << "," << c.y;
            EXPECT_STREQ(c.name, hit->GetName()) << c.x << "," << c.y;
        }
    }
    EXPECT_EQ(CRect(300, 220, 400, 300), host.FindChildByName(L"far")->GetWindowRect());
    host.DestroyWindow();
}

TEST_F(HostLogic, AnInvalidatedRectangleRepaintsOnlyThatArea)
{
    SHostWnd host;
    host.SetLayoutXml(kProbeLayout);
    ASSERT_NE(nullptr, host.Create(nullptr, WS_POPUP, 0, 0, 0, 400, 300));
    ::ShowWindow(host, SW_SHOWNOACTIVATE);
    UpdateWindow(host);
    ASSERT_TRUE(PumpUntil([&] { return Probes()[L"right"].paints > 0; }));
    Probes()[L"left"].paints = Probes()[L"right"].paints = Probes()[L"bottom"].paints = 0;
    int before = host.GetPaintCount();
    host.FindChildByName(L"left")->InvalidateRect(CRect(30, 110, 90, 150));
    UpdateWindow(host);
    EXPECT_EQ(before + 1, host.GetPaintCount());
    EXPECT_EQ(CRect(30, 110, 90, 150), host.GetLastPaintRect());
    EXPECT_EQ(1, Probes()[L"left"].paints);
    EXPECT_EQ(0, Probes()[L"right"].paints);
    EXPECT_EQ(0, Probes()[L"bottom"].paints);
    // What was painted is in the back buffer; the rest is as before.
    EXPECT_EQ(Argb(255, 0x80, 0x80, 0xFF), PixelAt(host.GetBackBuffer(), 40, 120));
    EXPECT_EQ(Argb(255, 0x80, 0xFF, 0x80), PixelAt(host.GetBackBuffer(), 260, 120));
    host.DestroyWindow();
}

TEST_F(HostLogic, OnlyWhatAWidgetCoversOpaqueGoesUncleared)
{
    // The root has no background: a repaint shows the host's white clear wherever the opaque
    // widget (inside a plain panel) does not cover the whole repainted rectangle. What was in
    // the buffer before is scribbled over first, so that a clear left out would show.
    SHostWnd host;
    host.SetLayoutXml(
        L"<SOUI width='200' height='100'><root>"
        L"<window name='panel' pos='0,0,@120,@100'>"
        L"<opaque_probe name='cover' pos='10,10,@100,@80' colorBkgnd='#2040C0'/></window>"
        L"</root></SOUI>");
    ASSERT_NE(nullptr, host.Create(nullptr, WS_POPUP, 0, 0, 0, 0, 0));
    ::ShowWindow(host, SW_SHOWNOACTIVATE);
    UpdateWindow(host);
    const DWORD white = Argb(255, 255, 255, 255), blue = Argb(255, 0x20, 0x40, 0xC0), scribble = Argb(255, 1, 2, 3);
    struct {
        const char* what;
        CRect repaint;
        bool coverShown;
        int x, y;
        DWORD expected;
    } cases[] = {
        {"inside the cover", CRect(20, 20, 60, 60), true, 30, 30, blue},
        {"across its edge, outside", CRect(100, 20, 150, 60), true, 130, 30, white},
        {"across its edge, inside", CRect(100, 20, 150, 60), true, 105, 30, blue},
        {"the cover hidden", CRect(20, 20, 60, 60), false, 30, 30, white},
    };
    for (const auto& c : cases) {
        host.FindChildByName(L"cover")->SetVisible(c.coverShown ? TRUE : FALSE);
        UpdateWindow(host);
        IBitmapS* buffer = host.GetBackBuffer();
        ASSERT_NE(nullptr, buffer);
        auto* bits = static_cast<DWORD*>(buffer->LockPixelBits());
        for (int y = c.repaint.top; y < c.repaint.bottom; ++y)
            for (int x = c.repaint.left; x < c.repaint.right; ++x) bits[y * buffer->Width() + x] = scribble;
        ::InvalidateRect(host, &c.repaint, FALSE);
        UpdateWindow(host);
        EXPECT_EQ(c.expected, PixelAt(host.GetBackBuffer(), c.x, c.y)) << c.what;
    }
    host.DestroyWindow();
}

TEST_F(HostLogic, AHostBeyondAMonitorOf3840x2160PaintsTallAreasInBandsAndKeepsNoneOfIt)
{
    // 4000 x 2200: a whole paint goes in bands of rows, each let go once on the window. The
    // window shows every band and the buffer keeps none of them; a small repaint afterwards
    // is rendered anew, shown, and let go as well.
    SHostWnd host;
    host.SetLayoutXml(
        L"<SOUI width='4000' height='2200'><root colorBkgnd='#FFFFFF'>"
        L"<window name='top' pos='0,0,-0,@300' colorBkgnd='#2040C0'/>"
        L"<window name='box' pos='100,500,@200,@300' colorBkgnd='#C04020'/>"
        L"</root></SOUI>");
    ASSERT_NE(nullptr, host.Create(nullptr, WS_POPUP, 0, 0, 0, 0, 0));
    ::ShowWindow(host, SW_SHOWNOACTIVATE);
    const int before = host.GetPaintCount();
    ::InvalidateRect(host, nullptr, FALSE);
    UpdateWindow(host);
    // One paint of the whole update region (Wine leaves out what lies below the screen), not
    // of its last band.
    EXPECT_EQ(before + 1, host.GetPaintCount());
    const CRect painted = host.GetLastPaintRect();
    EXPECT_EQ(CRect(0, 0, 4000, painted.bottom), painted);
    EXPECT_GE(painted.bottom, 1080);
    // Across the band edges (every 128 rows), on the part of the window the screen shows.
    struct {
        int x, y;
        COLORREF colour;
    } cases[] = {
        {10, 10, RGB(0x20, 0x40, 0xC0)},   {1900, 127, RGB(0x20, 0x40, 0xC0)}, {1900, 128, RGB(0x20, 0x40, 0xC0)},
        {10, 299, RGB(0x20, 0x40, 0xC0)},  {10, 300, RGB(0xFF, 0xFF, 0xFF)},   {150, 500, RGB(0xC0, 0x40, 0x20)},
        {299, 767, RGB(0xC0, 0x40, 0x20)}, {300, 768, RGB(0xFF, 0xFF, 0xFF)},  {1000, 1000, RGB(0xFF, 0xFF, 0xFF)},
    };
    HDC dc = ::GetDC(host);
    for (const auto& c : cases) EXPECT_EQ(c.colour, GetPixel(dc, c.x, c.y)) << c.x << "," << c.y;
    ::ReleaseDC(host, dc);
    // Under Wine the bands' memory went back to the system: it reads as zeros.
    EXPECT_EQ(0u, PixelAt(host.GetBackBuffer(), 150, 600));
    EXPECT_EQ(0u, PixelAt(host.GetBackBuffer(), 10, 10));

    host.FindChildByName(L"box")->InvalidateRect(CRect(120, 520, 160, 560));
    UpdateWindow(host);
    EXPECT_EQ(0u, PixelAt(host.GetBackBuffer(), 130, 530));
    dc = ::GetDC(host);
    EXPECT_EQ(RGB(0xC0, 0x40, 0x20), GetPixel(dc, 130, 530));
    EXPECT_EQ(RGB(0xC0, 0x40, 0x20), GetPixel(dc, 170, 570));
    ::ReleaseDC(host, dc);
    host.DestroyWindow();
}

TEST_F(HostLogic, TranslucentHostHandsPremultipliedAlphaToTheLayeredWindow)
{
    SHostWnd host;
    host.SetLayoutXml(
        L"<SOUI width='100' height='60' translucent='1'><root>"
        L"<window name='half' pos='10,10,@20,@20' colorBkgnd='rgba(255,0,0,128)'/>"
        L"<window name='solid' pos='40,10,@20,@20' colorBkgnd='#0000FF'/>"
        L"<window name='glass' pos='70,10,@20,@20' colorBkgnd='rgba(255,255,255,64)'>"
        L"  <window pos='5,5,@10,@10' colorBkgnd='rgba(0,0,0,128)'/></window>"
        L"</root></SOUI>");
    ASSERT_NE(nullptr, host.Create(nullptr, WS_POPUP, 0, 50, 50, 0, 0));
    EXPECT_TRUE(GetWindowLongW(host, GWL_EXSTYLE) & WS_EX_LAYERED);
    host.ShowWindow(SW_SHOWNOACTIVATE);
    IBitmapS* buf = host.GetBackBuffer();
    ASSERT_NE(nullptr, buf);
    EXPECT_EQ(CSize(100, 60), buf->Size());
    EXPECT_EQ(Argb(128, 128, 0, 0), PixelAt(buf, 15, 15));
    EXPECT_EQ(Argb(255, 0, 0, 255), PixelAt(buf, 45, 15));
    EXPECT_EQ(0u, PixelAt(buf, 5, 5));  // nothing drawn: fully transparent
    EXPECT_EQ(0u, PixelAt(buf, 99, 59));
    DWORD glass = PixelAt(buf, 72, 12);
    EXPECT_EQ(64u, glass >> 24);
    DWORD nested = PixelAt(buf, 80, 20);  // black at 128 over white at 64: 160 alpha, colour 32
    EXPECT_NEAR(160, (int)(nested >> 24), 1);
    EXPECT_NEAR(32, (int)((nested >> 16) & 0xFF), 1);
    // A change at run time is drawn again with the new alpha.
    host.FindChildByName(L"half")->SetAttribute(L"colorBkgnd", L"rgba(0,255,0,64)");
    ASSERT_TRUE(PumpUntil([&] { return PixelAt(buf, 15, 15) == Argb(64, 0, 64, 0); }));
    host.DestroyWindow();
}

TEST_F(HostLogic, WidgetsGoneBeforeTheirCallbacksAreNeverCalled)
{
    CmdHost host;
    host.SetLayoutXml(kProbeLayout);
    ASSERT_NE(nullptr, host.Create(nullptr, WS_POPUP, 0, 0, 0, 400, 300));
    SWindow* left = host.FindChildByName(L"left");
    SWindow* right = host.FindChildByName(L"right");
    ASSERT_TRUE(left->SetTimer(1, 10));
    ASSERT_TRUE(right->SetTimer(2, 10));
    left->SetCapture();
    left->SetFocus();
    EXPECT_EQ(left->GetSwnd(), host.GetWidgetCapture());
    SWND gone = left->GetSwnd();
    left->DestroyWindow();
    EXPECT_EQ(nullptr, SWindowMgr::GetWindow(gone));
    EXPECT_EQ(0u, host.GetWidgetCapture());
    EXPECT_EQ(0u, host.GetWidgetFocus());
    int leftTimers = Probes()[L"left"].timers;
    ASSERT_TRUE(PumpUntil([&] { return Probes()[L"right"].timers >= 3; }));
    EXPECT_EQ(leftTimers, Probes()[L"left"].timers);
    // Mouse messages where it was go to whatever is there now.
    SendMessageW(host, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 120));
    SendMessageW(host, WM_LBUTTONUP, 0, MAKELPARAM(40, 120));

    // A button whose click handler destroys it.
    struct Destroyer {
        SWindow* victim;
        bool OnCmd(SEvtArgs*)
        {
            victim->DestroyWindow();
            return true;
        }
    } destroyer{host.FindChildByName(L"btn")};
    ASSERT_TRUE(destroyer.victim->SubscribeEvent(EVT_CMD, &Destroyer::OnCmd, &destroyer));
    SendMessageW(host, WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
    SendMessageW(host, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    SendMessageW(host, WM_LBUTTONUP, 0, MAKELPARAM(30, 30));
    SendMessageW(host, WM_MOUSEMOVE, 0, MAKELPARAM(31, 31));
    EXPECT_EQ(nullptr, host.GetRoot()->FindChildByName(L"btn"));
    EXPECT_EQ(0, host.commands);  // the subscriber took it; bubbling stopped with the widget gone
    host.DestroyWindow();
}

// ---- real input ------------------------------------------------------------------------

class HostInput : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host.SetLayoutXml(kProbeLayout);
        ASSERT_NE(nullptr, host.Create(nullptr, WS_POPUP, WS_EX_TOPMOST, 100, 100, 400, 300));
        host.ShowWindow(SW_SHOW);
        SetForegroundWindow(host);
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == host.GetHwnd(); }));
        testsupport::MovePointer(100 + 200, 100 + 60);  // an empty spot to start from
        PumpUntil([] { return false; }, 50);
        // The window may have opened under the pointer (left there by an earlier test), and its
        // widgets seen it pass: count only what the test itself does.
        Probes().clear();
    }
    void TearDown() override { host.DestroyWindow(); }
    SWindow* W(const wchar_t* name) { return host.FindChildByName(name); }
    DWORD Pixel(int x, int y) { return PixelAt(host.GetBackBuffer(), x, y); }
    CmdHost host;
};

TEST_F(HostInput, HoverPressCaptureAndClick)
{
    SWindow* btn = W(L"btn");
    testsupport::MovePointer(100 + 40, 100 + 35);
    ASSERT_TRUE(PumpUntil([&] { return (btn->GetState() & WndState_Hover) != 0; }));
    ASSERT_TRUE(PumpUntil([&] { return Pixel(40, 35) == Argb(255, 0, 255, 0); }));  // hover image
    wchar_t tip[64] = {};
    TTTOOLINFOW ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = host;
    ti.uId = 1;
    ti.lpszText = tip;
    SendMessageW(host.GetToolTipHwnd(), TTM_GETTEXTW, 64, (LPARAM)&ti);
    EXPECT_STREQ(L"a button", tip);

    testsupport::MouseButton(true, true);
    ASSERT_TRUE(PumpUntil([&] { return (btn->GetState() & WndState_PushDown) != 0; }));
    EXPECT_EQ(btn->GetSwnd(), host.GetWidgetCapture());
    ASSERT_TRUE(PumpUntil([&] { return Pixel(40, 35) == Argb(255, 0, 0, 255); }));  // pushed image

    // Dragged off while pressed: the button keeps the capture, loses the hover, and the
    // widget under the pointer sees nothing.
    testsupport::MovePointer(100 + 60, 100 + 130);
    ASSERT_TRUE(PumpUntil([&] { return (btn->GetState() & WndState_Hover) == 0; }));
    EXPECT_EQ(btn->GetSwnd(), host.GetWidgetCapture());
    EXPECT_EQ(0, Probes()[L"left"].hovers);
    EXPECT_EQ(0, Probes()[L"left"].moves);
    testsupport::MouseButton(true, false);
    ASSERT_TRUE(PumpUntil([&] { return host.GetWidgetCapture() == 0; }));
    EXPECT_EQ(0, host.commands);                                            // released outside: no click
    ASSERT_TRUE(PumpUntil([&] { return Probes()[L"left"].hovers == 1; }));  // hover comes back to what is under it

    testsupport::MovePointer(100 + 30, 100 + 30);
    ASSERT_TRUE(PumpUntil([&] { return (btn->GetState() & WndState_Hover) != 0; }));
    testsupport::MouseButton(true, true);
    testsupport::MouseButton(true, false);
    ASSERT_TRUE(PumpUntil([&] { return host.commands == 1; }));
    EXPECT_EQ(1, Probes()[L"left"].leaves);

    // A disabled button shows its disabled image and takes no clicks.
    btn->EnableWindow(FALSE, TRUE);
    ASSERT_TRUE(PumpUntil([&] { return Pixel(40, 35) == Argb(255, 128, 128, 128); }));
    testsupport::MouseButton(true, true);
    testsupport::MouseButton(true, false);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(1, host.commands);
}

TEST_F(HostInput, TheTipShowsEachTimeThePointerComesBackOverItsWidget)
{
    // The tooltip learns of the pointer only from what the host passes on: one move onto the
    // widget is enough to show its tip (the first one makes the tooltip), leaving hides it,
    // and coming back shows it again.
    auto tipShown = [&] { return host.GetToolTipHwnd() && IsWindowVisible(host.GetToolTipHwnd()); };
    for (int round = 0; round < 2; ++round) {
        testsupport::MovePointer(100 + 40, 100 + 35);
        EXPECT_TRUE(PumpUntil(tipShown)) << "round " << round;
        testsupport::MovePointer(100 + 200, 100 + 60);
        EXPECT_TRUE(PumpUntil([&] { return !tipShown(); })) << "round " << round;
    }
}

TEST_F(HostInput, FocusAndKeysGoToTheFocusedWidget)
{
    SWindow* left = W(L"left");
    testsupport::MovePointer(100 + 300, 100 + 130);  // "right": not focusable
    testsupport::MouseButton(true, true);
    testsupport::MouseButton(true, false);
    ASSERT_TRUE(PumpUntil([&] { return Probes()[L"right"].ups == 1; }));
    EXPECT_EQ(0u, host.GetWidgetFocus());
    testsupport::MovePointer(100 + 60, 100 + 130);
    testsupport::MouseButton(true, true);
    testsupport::MouseButton(true, false);
    ASSERT_TRUE(PumpUntil([&] { return host.GetWidgetFocus() == left->GetSwnd(); }));
    EXPECT_EQ(1, Probes()[L"left"].focus);
    testsupport::KeyPress('A');
    ASSERT_TRUE(PumpUntil([&] { return !Probes()[L"left"].keys.empty(); }));
    EXPECT_EQ((UINT)'A', Probes()[L"left"].keys[0]);
    EXPECT_TRUE(Probes()[L"right"].keys.empty());
    // A click on a widget that cannot take the focus leaves it where it is.
    testsupport::MovePointer(100 + 300, 100 + 130);
    testsupport::MouseButton(true, true);
    testsupport::MouseButton(true, false);
    ASSERT_TRUE(PumpUntil([&] { return Probes()[L"right"].ups == 2; }));
    EXPECT_EQ(left->GetSwnd(), host.GetWidgetFocus());
}

// ---- modal loop --------------------------------------------------------------------------

namespace {

enum ModalEnding { QUIT_ONLY, END_AND_QUIT, END_ONLY };

class TimedDialog : public SHostDialog {
public:
    TimedDialog(ModalEnding e) : SHostDialog(nullptr), ending(e)
    {
        SetLayoutXml(L"<SOUI width='50' height='40'><root colorBkgnd='#336699'/></SOUI>");
    }
    ModalEnding ending;
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM, LRESULT& result) override
    {
        if (msg == WM_INITDIALOG) {
            ::SetTimer(hwnd, 1, 20, nullptr);
            result = 1;
            return TRUE;
        }
        if (msg == WM_TIMER && wp == 1) {
            ::KillTimer(hwnd, 1);
            if (ending != QUIT_ONLY) EndDialog(ending == END_ONLY ? 5 : 1);
            if (ending != END_ONLY) PostQuitMessage(7);
            return TRUE;
        }
        return FALSE;
    }
};

class OuterHost : public SHostWnd {
public:
    ModalEnding ending = QUIT_ONLY;
    INT_PTR modalResult = -100;
    HWND dialogHwnd = nullptr;
    bool parentEnabledAfter = false;
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM, LRESULT&) override
    {
        if (msg == WM_APP + 1) {
            TimedDialog dlg(ending);
            modalResult = dlg.DoModal(hwnd);
            dialogHwnd = dlg.GetHwnd();
            parentEnabledAfter = IsWindowEnabled(hwnd);
            if (ending == END_ONLY) ::SetTimer(hwnd, 2, 50, nullptr);  // the outer loop goes on
            return TRUE;
        }
        if (msg == WM_TIMER && wp == 2) {
            PostQuitMessage(42);
            return TRUE;
        }
        if (msg == WM_TIMER && wp == 3) {
            PostQuitMessage(99);
            return TRUE;
        }  // safety net
        return FALSE;
    }
};

int RunOuter(ModalEnding ending, INT_PTR& modalResult, OuterHost& host)
{
    host.ending = ending;
    host.SetLayoutXml(L"<SOUI width='10' height='10'><root/></SOUI>");
    host.Create(nullptr, WS_POPUP, 0, 0, 0, 0, 0);
    ::SetTimer(host, 3, 10000, nullptr);
    PostMessageW(host, WM_APP + 1, 0, 0);
    int code = SApplication::getSingleton().Run(host);
    modalResult = host.modalResult;
    host.DestroyWindow();
    return code;
}

}  // namespace

TEST(Modal, QuitMessageEndsTheDialogAndIsHandedToTheEnclosingLoop)
{
    OuterHost host;
    INT_PTR result;
    EXPECT_EQ(7, RunOuter(QUIT_ONLY, result, host));
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(nullptr, host.dialogHwnd);  // the dialog's window is gone
    EXPECT_TRUE(host.parentEnabledAfter);
}

TEST(Modal, EndDialogThenQuitLeavesTheQuitPending)
{
    OuterHost host;
    INT_PTR result;
    EXPECT_EQ(7, RunOuter(END_AND_QUIT, result, host));
    EXPECT_EQ(1, result);
}

TEST(Modal, EndDialogAloneKeepsTheEnclosingLoopRunning)
{
    OuterHost host;
    INT_PTR result;
    EXPECT_EQ(42, RunOuter(END_ONLY, result, host));
    EXPECT_EQ(5, result);
}
