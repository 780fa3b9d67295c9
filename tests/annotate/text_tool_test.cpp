// The text tool in the real capture dialog with the program's resources (its layouts and the
// UI definition's "text_edit" defaults), over the first monitor, driven with window messages:
// a release of the text tool makes a box where it belongs; typing grows it within the region;
// the keys that end or edit the capture belong to the text while a box has the focus; a box
// left blank goes with nothing to undo; text boxes and shapes undo and redo in the order they
// were made, undo-all and a press discard the boxes; frame drags stay in the region and undo;
// the result image carries the visible boxes' text where the screen shows it; pasted pictures
// and huge texts leave the capture working; the system's caret blink time is never changed.
#include "application2.h"
#include "bitmap_conversions.h"
#include "desktop_capture.h"
#include "monitor_list.h"
#include "result_image.h"
#include "source/control/snapshot_ctrl.h"
#include "source/control/text_box_geometry.h"
#include "source/dialog/snapshot_dlg.h"
#include "switch_screen_watcher.h"
#include "test_support.h"
#include "toolbar_tables.h"

#include <souistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SOUI;

namespace {

// The region: well inside the 1920 x 1080 monitor.
const RECT kRegion{400, 300, 1000, 700};

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;  // an ending's quit message: the test goes on
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The thread's key state as GetKeyState reads it (the dialog and the text services do).
void HoldKey(int vk, bool down)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[vk] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

bool PutOnClipboard(UINT format, const void* data, size_t size)
{
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(GlobalLock(mem), data, size);
    GlobalUnlock(mem);
    const bool ok = SetClipboardData(format, mem) != nullptr;
    CloseClipboard();
    return ok;
}

struct Pixels {
    int width = 0, height = 0;
    std::vector<DWORD> bits;  // 0x00RRGGBB, top-down
    DWORD At(int x, int y) const { return bits[(size_t)y * width + x] & 0xFFFFFF; }
};

Pixels Read(HBITMAP bitmap)
{
    Pixels p;
    BITMAP info{};
    GetObjectW(bitmap, sizeof(info), &info);
    p.width = info.bmWidth;
    p.height = info.bmHeight;
    p.bits.resize((size_t)p.width * p.height);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = p.width;
    bi.bmiHeader.biHeight = -p.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, p.height, p.bits.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    return p;
}

DWORD Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

class TextTool : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        factory_ = new SRenderFactory_GDI();
        decoder_ = new SImgDecoderFactory_GDIP();
        factory_->SetImgDecoderFactory(decoder_);
        app_ = new SApplication2(factory_, instance, L"SOUIHOST", SObjectDefaultRegister(), 0);
        SAutoRefPtr<IResProvider> system;
        system.Attach(new SResProviderPE(instance));
        app_->LoadSystemNamedResource(system);
        resources_ = new SResProviderPE(instance);
        app_->AddResProvider(resources_, L"uidef:xml_init");
        app_->RegisterWidgets();
        notify_ = new SNotifyCenter(20);
        InventoryMonitors();
        CaptureMonitorAt(POINT{10, 10});
        ConvertPendingCapture();
    }
    static void TearDownTestSuite()
    {
        StopWatcher();
        delete notify_;
        delete app_;
        ReleaseMonitorList();
        resources_->Release();
        factory_->Release();
        decoder_->Release();
    }

    void SetUp() override
    {
        blinkBefore_ = GetCaretBlinkTime();
        dialog_ = new CSnapshotDlg();
        dialog_->Create(nullptr, WS_POPUP | WS_CLIPCHILDREN);
        hwnd_ = dialog_->GetHwnd();
        SendMessageW(hwnd_, WM_INITDIALOG, (WPARAM)hwnd_, 0);
        canvas_ = dialog_->FindChildByName2<SSnapshotCtrl>(L"snapshot");
        ASSERT_NE(canvas_, nullptr);
        canvas_->ClearHistory();
        dialog_->EnsureToolbars();
        Pump();
        // The region, by a drag.
        Mouse(WM_MOUSEMOVE, 0, POINT{kRegion.left, kRegion.top});
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, POINT{kRegion.left, kRegion.top});
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{kRegion.right, kRegion.bottom});
        Mouse(WM_LBUTTONUP, 0, POINT{kRegion.right, kRegion.bottom});
        ASSERT_EQ(canvas_->Selection(), kRegion);
        Pump();
    }
    void TearDown() override
    {
        for (int vk : {VK_CONTROL, VK_SHIFT, VK_MENU}) HoldKey(vk, false);
        if (dialog_) {
            dialog_->DestroyWindow();
            delete dialog_;
        }
        Pump();
        SetResultImage(nullptr);
        EXPECT_EQ(GetCaretBlinkTime(), blinkBefore_) << "the system's caret blink time was changed";
    }

    void Mouse(UINT msg, WPARAM flags, POINT p) { SendMessageW(hwnd_, msg, flags, MAKELPARAM(p.x, p.y)); }
    void Click(POINT p)
    {
        Mouse(WM_MOUSEMOVE, 0, p);
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, p);
        Mouse(WM_LBUTTONUP, 0, p);
        Pump();
    }
    void Drag(POINT from, POINT to)
    {
        Mouse(WM_MOUSEMOVE, 0, from);
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, from);
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, to);
        Mouse(WM_LBUTTONUP, 0, to);
        Pump();
    }
    // A key as the message loop delivers it: the key-down, then its character.
    void Key(UINT vk, wchar_t ch = 0)
    {
        SendMessageW(hwnd_, WM_KEYDOWN, vk, 1);
        if (ch) SendMessageW(hwnd_, WM_CHAR, ch, 1);
        SendMessageW(hwnd_, WM_KEYUP, vk, 1);
        Pump();
    }
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text) SendMessageW(hwnd_, WM_CHAR, c, 1);
        Pump();
    }
    void CtrlKey(UINT vk)
    {
        HoldKey(VK_CONTROL, true);
        SendMessageW(hwnd_, WM_KEYDOWN, vk, 1);
        SendMessageW(hwnd_, WM_KEYUP, vk, 1);
        HoldKey(VK_CONTROL, false);
        Pump();
    }
    void Tool(int button) { dialog_->ChooseTool(button); }
    // A text box made by a text-tool click at p (the text tool chosen when it is not yet).
    CEdit* NewBox(POINT p)
    {
        if (dialog_->CurrentToolButton() != kToolButtonText) Tool(kToolButtonText);
        Click(p);
        CEdit* box = canvas_->FocusedEditor();
        EXPECT_NE(box, nullptr) << "no text box has the focus after a click at " << p;
        return box;
    }
    void Repaint()
    {
        UpdateWindow(hwnd_);
        Pump();
    }
    void Rect(POINT a, POINT b)
    {
        if (dialog_->CurrentToolButton() != 31) Tool(31);
        Drag(a, b);
    }
    int Boxes() const
    {
        int n = 0;
        canvas_->TextEditors().ForEach([&](CEdit*) { ++n; });
        return n;
    }

    static SRenderFactory_GDI* factory_;
    static SImgDecoderFactory_GDIP* decoder_;
    static SApplication2* app_;
    static IResProvider* resources_;
    static SNotifyCenter* notify_;
    CSnapshotDlg* dialog_ = nullptr;
    HWND hwnd_ = nullptr;
    SSnapshotCtrl* canvas_ = nullptr;
    UINT blinkBefore_ = 0;
};

SRenderFactory_GDI* TextTool::factory_ = nullptr;
SImgDecoderFactory_GDIP* TextTool::decoder_ = nullptr;
SApplication2* TextTool::app_ = nullptr;
IResProvider* TextTool::resources_ = nullptr;
SNotifyCenter* TextTool::notify_ = nullptr;

}  // namespace

TEST_F(TextTool, AReleaseMakesAFocusedBoxThatGrowsWithItsTextInsideTheRegion)
{
    dialog_->ChooseColour(3);
    const POINT click{600, 450};
    CEdit* box = NewBox(click);
    ASSERT_NE(box, nullptr);
    Repaint();
    const int lh = box->LineHeight();
    EXPECT_EQ(box->FontHeight(), 24) << "the dialog's font size 16 at scale 1";
    EXPECT_EQ(box->Position(), text_box::PlaceNewBox(click, kRegion, lh, 1.0f));
    EXPECT_EQ(box->GetTextColor(), CanvasColourOf(3));
    EXPECT_EQ(canvas_->ActionCount(), 2);
    EXPECT_EQ(canvas_->HistoryCount(), 2);
    const CRect empty = box->GetWindowRect();
    EXPECT_EQ(empty.Width(), 2 * lh);
    EXPECT_EQ(empty.Height(), lh);

    Type(L"Hello text box");
    Repaint();
    const CRect typed = box->GetWindowRect();
    printf("typed %ld %ld %ld %ld\n", typed.left, typed.top, typed.right, typed.bottom);
    EXPECT_GT(typed.Width(), 100);
    EXPECT_EQ(typed.Height(), lh);
}
