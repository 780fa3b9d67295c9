// CSnapshotDlg: the full-screen, topmost capture dialog over one monitor. It wires the
// canvas's events, routes keys and some mouse messages, follows the pointer to another
// monitor until the first press, and ends the capture (copy, save, pin or cancel).
#pragma once

#include "../control/editor_events.h"
#include "global_hooks.h"
#include "switch_screen_watcher.h"

#include <souistd.h>

class SSnapshotCtrl;

// Sent by the watcher thread when the pointer has gone far enough onto another monitor.
constexpr UINT kMsgSwitchScreen = 0xFFF1;

// The font size chosen in the font drop-down.
class WordSizeAdapterCallback {
public:
    virtual ~WordSizeAdapterCallback() = default;
    virtual void OnFontSizeChosen(int index) = 0;
};

class CSnapshotDlg : public SOUI::SHostDialog,
                     public WordSizeAdapterCallback,
                     public SwitchScreenObserver,
                     public GlobalHookObserver {
public:
    CSnapshotDlg();
    ~CSnapshotDlg() override;

    bool PinRequested() const { return pinRequested_; }
    const RECT& PinnedRect() const { return pinnedRect_; }
    // The covered monitor in desktop pixels (the origin of canvas pixels).
    const RECT& WindowRect() const { return windowRect_; }

    // SwitchScreenObserver (watcher thread)
    void GetSwitchDistance(int& x, int& y) override { x = 50; y = 50; }
    void OnSwitchScreen(int distanceX, int distanceY, POINT pointer) override;
    // GlobalHookObserver
    int OnKeyboardEvent(int code, WPARAM wParam, LPARAM lParam) override;
    // WordSizeAdapterCallback
    void OnFontSizeChosen(int index) override;

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

    EVENT_MAP_BEGIN()
        EVENT_NAME_COMMAND(L"btn_revoke", OnRevoke)
        EVENT_NAME_COMMAND(L"btn_rechoose", OnRevokeAll)
        EVENT_NAME_COMMAND(L"btn_pin", EndPin)
        EVENT_NAME_COMMAND(L"btn_save", EndSave)
        EVENT_NAME_COMMAND(L"btn_cancel", EndCancel)
        EVENT_NAME_COMMAND(L"btn_finish", EndFinish)
        EVENT_NAME_HANDLER(L"snapshot", EventPushActionHistory, OnPushActionHistory)
    EVENT_MAP_END()

private:
    void OnInitDialog();
    void PlaceOnMonitor(bool switching);
    BOOL OnKeyDown(UINT vk);
    void OnKeyUp(UINT vk);
    void OnDoubleClick();
    BOOL OnRightButtonUp();
    void OnActivate(bool active);
    void OnMonitorSwitch(POINT pointer);
    void ResetToRegionSelection();

    bool OnEventCapturing(SOUI::SEvtArgs* e);
    bool OnEventRectMoving(SOUI::SEvtArgs* e);
    bool OnEventRectCaptured(SOUI::SEvtArgs* e);
    bool OnEventRectDbClk(SOUI::SEvtArgs* e);
    bool OnEventRectMoveHiddenAttr(SOUI::SEvtArgs* e);
    bool OnEventRectMoveShowAttr(SOUI::SEvtArgs* e);
    void OnPushActionHistory(EventPushActionHistory* e);
    void OnRevoke() {}
    void OnRevokeAll() {}

    void EndFinish();
    void EndDoubleClick();
    void EndPin();
    void EndSave();
    void EndCancel();
    void EndEscape();
    void EndRightButton();
    void Finish(INT_PTR code);

    void RefreshSizeLabel();
    void PlaceOperateBar();

    SSnapshotCtrl* canvas_ = nullptr;
    SOUI::SWindow* selector_ = nullptr;
    SOUI::SWindow* magnifier_ = nullptr;
    SOUI::SWindow* sizeLabel_ = nullptr;
    SOUI::SWindow* operateBar_ = nullptr;
    SOUI::SWindow* attrBar_ = nullptr;
    SOUI::SWindow* revokeButton_ = nullptr;
    int currentToolButton_ = -1;
    int penSize_ = 3;
    bool pinRequested_ = false;
    RECT pinnedRect_{};
    RECT windowRect_{};
    RECT cachedSelection_{};
    bool barFirstPlacement_ = true;
    bool attrBarHiddenByMove_ = false;
    bool active_ = false;
    bool ended_ = false;
};
