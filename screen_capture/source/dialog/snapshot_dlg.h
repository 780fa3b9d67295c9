// CSnapshotDlg: the full-screen, topmost capture dialog over one monitor. It wires the
// canvas's events to the tool bars (capture_toolbars), offers keys to the parts that may take
// them, runs the commands of its table (snapshot_dlg_commands.cpp: keys, the operate bar's
// buttons, the endings), follows the pointer to another monitor until the first press,
// follows a change of the monitor layout (snapshot_dlg_display.cpp), and steps aside for the
// scrolling capture of its region (snapshot_dlg_scrolling.cpp, over scroll_mode).
#pragma once

#include "../control/editor_events.h"
#include "capture_commands.h"
#include "capture_toolbars.h"
#include "display_change_watch.h"
#include "display_layout.h"
#include "global_hooks.h"
#include "monitor_scale.h"
#include "pin_request.h"
#include "scroll_commands.h"
#include "switch_screen_watcher.h"

#include <souistd.h>

#include <memory>
#include <vector>

class CaptureSession;
class SSnapshotCtrl;
class CPinDlg;
class ScrollMode;

// Sent by the watcher thread when the pointer has gone far enough onto another monitor.
constexpr UINT kMsgSwitchScreen = 0xFFF1;
// Posted by the display change watch under Wine when the monitor layout may have changed.
constexpr UINT kMsgDisplayChanged = WM_APP + 0x10;

class CSnapshotDlg : public SOUI::SHostDialog,
                     public ScaleSource,
                     public SwitchScreenObserver,
                     public GlobalHookObserver {
public:
    // Over the session's capture monitor; the session is handed on to the canvas and the
    // magnifier.
    explicit CSnapshotDlg(CaptureSession& session);
    // The buffer of the first frame reserved at the size of the monitor being captured, its
    // memory written on another thread: called as soon as the monitor list and the capture's
    // point are known, before the dialog is made, so that the writing is over when the
    // picture comes (the dialog makes sure of it again as it starts).
    static void PrepareFirstFrame(CaptureSession& session);
    ~CSnapshotDlg() override;

    bool PinRequested() const { return pinRequested_; }
    // What the pin ending hands to the pinned window (once; nothing after other endings).
    PinRequest TakePinRequest() { return std::move(pin_); }
    // The pinned window made ahead, hidden, once the first frame and the bars are up (null
    // before that, or when it could not be made); a pin ending hands it on with the request.
    CPinDlg* PreparedPin() const { return preparedPin_.get(); }
    std::unique_ptr<CPinDlg> TakePreparedPin();
    // One of the endings ran (the modal loop is over).
    bool Ended() const { return ended_; }
    // The covered monitor in desktop pixels (the origin of canvas pixels).
    const RECT& WindowRect() const { return windowRect_; }
    // The scrolling capture while it runs (null otherwise).
    ScrollMode* Scrolling() const { return scroll_.get(); }

    // The tool bars; they are built after the first paint, or sooner when asked.
    CaptureToolbars& Bars() { return bars_; }
    void EnsureToolbars();

    // ScaleSource: the widgets follow the scale of the session's capture monitor.
    MonitorScale Scale() const override;

    // SwitchScreenObserver (watcher thread)
    void GetSwitchDistance(int& x, int& y) override
    {
        x = 50;
        y = 50;
    }
    void OnSwitchScreen(int distanceX, int distanceY, POINT pointer) override;
    // GlobalHookObserver: the keys the command table takes from the hook.
    int OnKeyboardEvent(int code, WPARAM wParam, LPARAM lParam) override;

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

    EVENT_MAP_BEGIN()
    if (evtId == SOUI::EVT_CMD && OnButton(pEvt->NameFrom(), pEvt->IdFrom())) {
        ++pEvt->handled;
        return TRUE;
    }
    EVENT_NAME_HANDLER(L"slider_mosaic", SOUI::EventSliderPos, OnMosaicSlider)
    EVENT_NAME_HANDLER(L"snapshot", EventPushActionHistory, OnPushActionHistory)
    EVENT_NAME_HANDLER(L"snapshot", EventActivateOperatorAttr, OnAnnotationShown)
    EVENT_MAP_END()

private:
    // ---- the command table and the endings (snapshot_dlg_commands.cpp) ----
    struct Command;
    static const Command kCommands[];
    enum class Ending { Finish, DoubleClick, Pin, Save, Cancel, Escape, RightButton, PinClipboard, ScrollFinish, ScrollPin, ScrollSave };
    struct EndingRow;
    static const EndingRow kEndings[];

    CaptureState State(bool historyEmpty = true) const;
    // A key of the dialog's messages offered to one part (KeyTaker, in kKeyOrder).
    BOOL OnKeyDown(UINT vk);
    KeyAnswer OfferKey(KeyTaker taker, UINT vk);
    // Runs the command the key chooses (from the hook or from the dialog's messages); the
    // command's row, or null when none ran.
    const Command* RunKeyCommand(UINT vk, Modifiers held, bool fromHook);
    // A click on a button of the bars or of the command table; false when it was neither's.
    bool OnButton(const wchar_t* name, int id);
    // The commands' buttons for the operate bar, and their enabled states.
    std::vector<BarButton> CommandButtons() const;
    void RefreshCommandButtons(bool historyEmpty, bool repaintNow);
    void Undo();
    void UndoAll();
    void Redo();
    void SelectWholeMonitor();
    void CopyColourAsHex();
    void CopyColourAsDecimal();
    void EndTyping();
    template <Ending E>
    void EndAs()
    {
        End(E);
    }
    // The one way the capture ends: what the ending builds, what it tears down, its code.
    void End(Ending ending);
    bool CopyOrStay();
    bool RequestPin();
    // The clipboard's picture pinned in place of the region, centred on the pointer; false
    // (the capture goes on) when the clipboard holds no picture.
    bool RequestClipboardPin();
    bool SaveOrStay();

    // ---- the scrolling capture (snapshot_dlg_scrolling.cpp) ----
    // "长截图", Ctrl+L: the dialog hides (the screen is live), the scrolling mode runs over the
    // region; its frozen picture and everything on it stay for Esc to come back to.
    void StartScrolling();
    // Esc, "取消": back to the frozen region as it was.
    void LeaveScrolling();
    // A command of the scrolling mode (posted by its hook filter or its panel).
    void OnScrollCommand(ScrollCommand command);
    // The endings' results: the stitched picture copied, pinned zoomed to fit, saved.
    bool CopyScrollOrStay();
    bool RequestScrollPin();
    bool SaveScrollOrStay();
    // The dialog over its monitor, in front, with the keyboard.
    void ShowOverMonitor();

    // ---- the dialog ----
    void OnInitDialog();
    void PlaceOnMonitor();
    void OnKeyUp(UINT vk);
    // FALSE when the double click belongs to the widget under it (a text box being typed in).
    BOOL OnDoubleClick(POINT p);
    BOOL OnRightButtonUp();
    void OnActivate(bool active);
    void OnMonitorSwitch(POINT pointer);
    // A change of the monitor layout (snapshot_dlg_display.cpp): looked for on
    // WM_DISPLAYCHANGE and kMsgDisplayChanged.
    void CheckDisplayLayout();
    // Once the picture is on the screen: the watch under Wine, and a first look.
    void WatchDisplayChanges();
    void FollowLayout(const DisplayLayout& now, const LayoutDecision& decision);
    void ResetToRegionSelection();
    // Whether a text editor holds the keyboard: keys then belong to the text.
    bool TextEditing() const;
    // The arrow keys: the pointer before the first press, a fixed region after it. False when
    // the key is not theirs.
    bool OnArrowKey(UINT vk);
    // The real pointer moved by a step; the loupe and the hover candidate follow.
    void StepPointerBy(POINT step);
    // C and Shift+C while the loupe shows: the colour under the pointer as text.
    bool CopyColourUnderPointer(bool decimal);

    bool OnEventCapturing(SOUI::SEvtArgs* e);
    bool OnEventRectMoving(SOUI::SEvtArgs* e);
    bool OnEventRectCaptured(SOUI::SEvtArgs* e);
    bool OnEventRectDbClk(SOUI::SEvtArgs* e);
    bool OnEventRectMoveHiddenAttr(SOUI::SEvtArgs* e);
    bool OnEventRectMoveShowAttr(SOUI::SEvtArgs* e);
    void OnPushActionHistory(EventPushActionHistory* e);
    void OnAnnotationShown(EventActivateOperatorAttr* e);
    void OnMosaicSlider(SOUI::EventSliderPos* e);

    CaptureSession& session_;
    CaptureToolbars bars_{*this, *this};
    // The canvas; its tool state is what the bars write and show.
    SSnapshotCtrl* canvas_ = nullptr;
    SOUI::SWindow* selector_ = nullptr;
    SOUI::SWindow* magnifier_ = nullptr;
    bool pinRequested_ = false;
    PinRequest pin_;
    std::unique_ptr<CPinDlg> preparedPin_;
    RECT windowRect_{};
    bool active_ = false;
    bool ended_ = false;
    // Under Wine, which sends no WM_DISPLAYCHANGE: posts kMsgDisplayChanged.
    DisplayChangeWatch displayWatch_;
    // A layout with no monitor is looked at once more after this timer before the capture ends.
    static constexpr UINT_PTR kLookAgainTimer = 0x7D;
    static constexpr UINT kLookAgainMs = 200;
    bool saving_ = false;  // the save dialog is open
    std::unique_ptr<ScrollMode> scroll_;
    bool followingLayout_ = false;
    int emptyLayouts_ = 0;  // checks in a row that found no monitor at all
};
