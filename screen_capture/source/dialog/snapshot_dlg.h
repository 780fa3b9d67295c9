// CSnapshotDlg: the full-screen, topmost capture dialog over one monitor. It wires the
// canvas's events to the tool bars, routes keys and some mouse messages, follows the pointer
// to another monitor until the first press, and ends the capture (copy, save, pin or cancel).
// The tool bars' own work is in snapshot_dlg_toolbars.cpp, their arithmetic in
// bar_placement and toolbar_tables.
#pragma once

#include "../control/editor_events.h"
#include "../control/word_size_adapter.h"
#include "display_change_watch.h"
#include "display_layout.h"
#include "global_hooks.h"
#include "monitor_scale.h"
#include "pin_request.h"
#include "switch_screen_watcher.h"
#include "toolbar_tables.h"

#include <souistd.h>

#include <memory>

class CaptureSession;
class SSnapshotCtrl;
class CPinDlg;

// Sent by the watcher thread when the pointer has gone far enough onto another monitor.
constexpr UINT kMsgSwitchScreen = 0xFFF1;
// Posted by the display change watch under Wine when the monitor layout may have changed.
constexpr UINT kMsgDisplayChanged = WM_APP + 0x10;

class CSnapshotDlg : public SOUI::SHostDialog,
                     public ScaleSource,
                     public WordSizeAdapterCallback,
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

    // ScaleSource: the widgets follow the scale of the session's capture monitor.
    MonitorScale Scale() const override;

    // SwitchScreenObserver (watcher thread)
    void GetSwitchDistance(int& x, int& y) override
    {
        x = 50;
        y = 50;
    }
    void OnSwitchScreen(int distanceX, int distanceY, POINT pointer) override;
    // GlobalHookObserver
    int OnKeyboardEvent(int code, WPARAM wParam, LPARAM lParam) override;
    // WordSizeAdapterCallback: a row of the font drop-down was chosen.
    void OnFontSizeChosen(int index) override;

    // ---- the tool bars ----
    // The bars are built from the layout's deferred part after the first paint, or when an
    // event needs them sooner; then they take the state chosen so far.
    void EnsureToolbars();
    // A tool button (kToolButtonFirst ... kToolButtonLast) was chosen; choosing the current one again deselects it.
    void ChooseTool(int id);
    // A palette index (1-18); -1 changes nothing.
    void ChooseColour(int index);
    // A dot-size button (kDotSmall, kDotMiddle, kDotBig).
    void ChooseDot(int id);
    // Hides every attribute group; unless hideOnly, shows the bar with the groups of tool id.
    void ShowAttrBar(int id, bool hideOnly);
    void PlaceOperateBar();
    void PlaceAttrBar();
    void RefreshSizeLabel();
    // The typed X, Y, W, H become the region.
    void ApplyTypedRect();
    // Brings the bars in line with an annotation that was picked or drawn.
    void SyncToAnnotation(EventActivateOperatorAttr* e);
    void SetTooltips();
    int CurrentToolButton() const { return currentToolButton_; }

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

    EVENT_MAP_BEGIN()
    EVENT_NAME_COMMAND(L"btn_revoke", OnRevoke)
    EVENT_NAME_COMMAND(L"btn_rechoose", OnRevokeAll)
    EVENT_NAME_COMMAND(L"btn_pin", EndPin)
    EVENT_NAME_COMMAND(L"btn_save", EndSave)
    EVENT_NAME_COMMAND(L"btn_cancel", EndCancel)
    EVENT_NAME_COMMAND(L"btn_finish", EndFinish)
    EVENT_NAME_COMMAND(L"btn_lastok", ApplyTypedRect)
    EVENT_ID_COMMAND_RANGE(1, 18, ChooseColour)
    EVENT_ID_COMMAND_RANGE(21, 25, OnDotButton)
    EVENT_ID_COMMAND_RANGE(30, 38, ChooseTool)
    EVENT_NAME_HANDLER(L"slider_mosaic", SOUI::EventSliderPos, OnMosaicSlider)
    EVENT_NAME_HANDLER(L"snapshot", EventPushActionHistory, OnPushActionHistory)
    EVENT_NAME_HANDLER(L"snapshot", EventActivateOperatorAttr, SyncToAnnotation)
    EVENT_MAP_END()

private:
    void OnInitDialog();
    void FindToolbarWidgets();
    void PlaceOnMonitor();
    BOOL OnKeyDown(UINT vk);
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
    void OnMosaicSlider(SOUI::EventSliderPos* e);
    void OnDotButton(int id);
    void OnRevoke();
    void OnRevokeAll();

    void EndFinish();
    void EndDoubleClick();
    void EndPin();
    void EndSave();
    void EndCancel();
    void EndEscape();
    void EndRightButton();
    void Finish(INT_PTR code);

    void ShowStateInToolbars();
    void CheckToolButton(int id);
    void ShowGroups(int groups);
    void WriteSelectionIntoEdits();
    void SetSelectionColourSwatch(int index);

    CaptureSession& session_;
    // The canvas; its tool state is what the bars write and show.
    SSnapshotCtrl* canvas_ = nullptr;
    SOUI::SWindow* selector_ = nullptr;
    SOUI::SWindow* magnifier_ = nullptr;
    SOUI::SComboView* fontSizes_ = nullptr;
    SOUI::SWindow* sizeLabel_ = nullptr;
    SOUI::SWindow* operateBar_ = nullptr;
    SOUI::SWindow* attrBar_ = nullptr;
    // "other_attrbar", "word_attrbar", "selected_window", "color_panel", "mosaic_attrbar",
    // "last_attrbar", in the order of the AttrGroup bits.
    SOUI::SWindow* groups_[6] = {};
    SOUI::SWindow* selectedColour_ = nullptr;
    SOUI::SWindow* positionEdits_[4] = {};  // x, y, w, h
    SOUI::SWindow* updateButton_ = nullptr;
    // Tool buttons by id - kToolButtonFirst ("btn_last" ... "btn_word").
    SOUI::SWindow* toolButtons_[9] = {};
    SOUI::SWindow* dotButtons_[3] = {};  // small, middle, big
    SOUI::SWindow* revokeButton_ = nullptr;
    SOUI::SSliderBar* mosaicSlider_ = nullptr;
    bool toolbarsBuilt_ = false;
    int currentToolButton_ = -1;
    int colourIndex_ = kStartColourIndex;  // palette index of the chosen colour
    int fontRow_ = kStartFontRow;          // row of the font drop-down
    bool pinRequested_ = false;
    PinRequest pin_;
    std::unique_ptr<CPinDlg> preparedPin_;
    RECT windowRect_{};
    RECT cachedSelection_{};
    bool barFirstPlacement_ = true;
    bool attrBarHiddenByMove_ = false;
    bool active_ = false;
    bool ended_ = false;
    // Under Wine, which sends no WM_DISPLAYCHANGE: posts kMsgDisplayChanged.
    DisplayChangeWatch displayWatch_;
    // A layout with no monitor is looked at once more after this timer before the capture ends.
    static constexpr UINT_PTR kLookAgainTimer = 0x7D;
    static constexpr UINT kLookAgainMs = 200;
    bool saving_ = false;  // the save dialog is open
    bool followingLayout_ = false;
    int emptyLayouts_ = 0;  // checks in a row that found no monitor at all
};
