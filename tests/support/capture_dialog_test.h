// A capture dialog with the program's resources over the first monitor, its region fixed by a
// drag, driven with window messages: what the tests of the editor in the real dialog share.
#pragma once

#include "program_application.h"
#include "source/control/snapshot_ctrl.h"
#include "source/control/text_edit.h"
#include "source/dialog/snapshot_dlg.h"
#include "test_support.h"
#include "toolbar_tables.h"

#include <souistd.h>

#include <gtest/gtest.h>

#include <string>

// The region: well inside the 1920 x 1080 monitor.
inline constexpr RECT kRegion{400, 300, 1000, 700};

class CaptureDialogTest : public testing::Test {
protected:
    static void SetUpTestSuite() { program_ = new ProgramApplication(true); }
    static void TearDownTestSuite()
    {
        delete program_;
        program_ = nullptr;
    }

    void SetUp() override { Open(); }
    void TearDown() override { Close(); }
    // A dialog over the first monitor with the region fixed by a drag (or still to be picked).
    void Open(bool fixRegion = true)
    {
        dialog_ = new CSnapshotDlg(program_->Session());
        dialog_->Create(nullptr, WS_POPUP | WS_CLIPCHILDREN);
        hwnd_ = dialog_->GetHwnd();
        SendMessageW(hwnd_, WM_INITDIALOG, (WPARAM)hwnd_, 0);
        canvas_ = dialog_->FindChildByName2<SSnapshotCtrl>(L"snapshot");
        ASSERT_NE(canvas_, nullptr);
        dialog_->EnsureToolbars();
        PumpMessages();
        if (!fixRegion) return;
        // The region, by a drag.
        Mouse(WM_MOUSEMOVE, 0, POINT{kRegion.left, kRegion.top});
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, POINT{kRegion.left, kRegion.top});
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{kRegion.right, kRegion.bottom});
        Mouse(WM_LBUTTONUP, 0, POINT{kRegion.right, kRegion.bottom});
        ASSERT_EQ(canvas_->Selection(), kRegion);
        PumpMessages();
    }
    void Close()
    {
        for (int vk : {VK_CONTROL, VK_SHIFT, VK_MENU}) HoldKey(vk, false);
        if (dialog_) {
            dialog_->DestroyWindow();
            delete dialog_;
            dialog_ = nullptr;
        }
        PumpMessages();
    }

    void Mouse(UINT msg, WPARAM flags, POINT p) { SendMessageW(hwnd_, msg, flags, MAKELPARAM(p.x, p.y)); }
    void Click(POINT p)
    {
        Mouse(WM_MOUSEMOVE, 0, p);
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, p);
        Mouse(WM_LBUTTONUP, 0, p);
        PumpMessages();
    }
    void Drag(POINT from, POINT to)
    {
        Mouse(WM_MOUSEMOVE, 0, from);
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, from);
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, to);
        Mouse(WM_LBUTTONUP, 0, to);
        PumpMessages();
    }
    // A key as the message loop delivers it: the key-down, then its character.
    void Key(UINT vk, wchar_t ch = 0)
    {
        SendMessageW(hwnd_, WM_KEYDOWN, vk, 1);
        if (ch) SendMessageW(hwnd_, WM_CHAR, ch, 1);
        SendMessageW(hwnd_, WM_KEYUP, vk, 1);
        PumpMessages();
    }
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text) SendMessageW(hwnd_, WM_CHAR, c, 1);
        PumpMessages();
    }
    void CtrlKey(UINT vk)
    {
        HoldKey(VK_CONTROL, true);
        SendMessageW(hwnd_, WM_KEYDOWN, vk, 1);
        SendMessageW(hwnd_, WM_KEYUP, vk, 1);
        HoldKey(VK_CONTROL, false);
        PumpMessages();
    }
    void Tool(int button) { dialog_->Bars().ChooseTool(button); }
    // A text box made by a text-tool click at p (the text tool chosen when it is not yet).
    CEdit* NewBox(POINT p)
    {
        if (dialog_->Bars().CurrentToolButton() != kToolButtonText) Tool(kToolButtonText);
        Click(p);
        CEdit* box = canvas_->FocusedEditor();
        EXPECT_NE(box, nullptr) << "no text box has the focus after a click at " << p;
        return box;
    }
    void Repaint()
    {
        UpdateWindow(hwnd_);
        PumpMessages();
    }
    void Rect(POINT a, POINT b)
    {
        if (dialog_->Bars().CurrentToolButton() != 31) Tool(31);
        Drag(a, b);
    }

    static inline ProgramApplication* program_ = nullptr;
    CSnapshotDlg* dialog_ = nullptr;
    HWND hwnd_ = nullptr;
    SSnapshotCtrl* canvas_ = nullptr;
};
