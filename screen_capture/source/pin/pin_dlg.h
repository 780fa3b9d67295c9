// CPinDlg: a pinned capture. A borderless, always-on-top window with per-pixel alpha that
// shows the captured region at the place it was taken, inside a soft shadow that is darker
// while the window is active. It is dragged with the left button or nudged with the arrow
// keys, zoomed from 10 % to 200 % with the wheel or Ctrl+plus/minus (a label tells the size
// for two seconds), faded from 100 % to 20 % opacity with Ctrl+wheel (the label tells it;
// copy and save stay whole), copied (Ctrl+C, a double click, the menu; a "复制成功" tip fades
// in and out), saved (Ctrl+S), and closed (Esc, the menu); its menu also starts a new
// capture, pins the clipboard's picture in a new process beside this one, and opens the
// product's web page when the build names one. When the monitors change and take the window
// off the screen it moves onto the nearest remaining monitor (pin_placement has the rule).
// The arithmetic lives in pin_zoom, pin_picture_map, pin_opacity, pin_placement and
// copy_tip_animation.
//
// It is edited as the capture is (Space, Ctrl+double click, "编辑(Edit)"; Space again, Esc or
// the bars' ✓ end it): the capture's bars show beside it (CPinBars), the pointer inside the
// picture draws and picks drawings up on its drawing (SPinCanvas, the drawing surface's
// second host, mapped to the picture's pixels at any zoom), and the window moves only by its
// shadow border and by the arrows with nothing picked up. The drawings handed over by the
// capture are records there; once editing ends the picture is composed from them, and copy,
// save and zoom show it.
#pragma once

#include "copy_tip_animation.h"
#include "display_change_watch.h"
#include "monitor_scale.h"
#include "pin_picture.h"
#include "pin_request.h"
#include "pin_zoom.h"

#include <souistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPinBars;
class CPinView;
class PinDrawingWindow;
class SPinCanvas;
class SRepeatingShadow;
class EventPushActionHistory;
class EventActivateOperatorAttr;

class CPinDlg : public SOUI::SHostWnd, public ScaleSource {
public:
    // Host timers (the toolkit's widget timers are numbered above these).
    static constexpr UINT_PTR kLabelTimer = 3;
    static constexpr UINT_PTR kTipTimer = 14;
    static constexpr UINT_PTR kRetryTimer = 15;
    static constexpr UINT kLabelTimerMs = 500;
    static constexpr int kLabelHideDelayMs = 2000;
    static constexpr UINT kRetryDelayMs = 500;
    // The window's back buffer goes this long after its last paint: the picture stays on the
    // screen in the window's own surface, and a still pin holds one copy less of it.
    static constexpr UINT kIdleBufferReleaseMs = 500;
    // Posted by the display change watch (under Wine, which sends no WM_DISPLAYCHANGE).
    static constexpr UINT kDisplayChangedMessage = WM_APP + 0x17;
    // Posted as editing begins: the drawing takes its drawings up once the bars show.
    static constexpr UINT kPrepareEditingMessage = WM_APP + 0x18;
    // Posted once the window shows: the bars' and the drawing's windows are made ahead.
    static constexpr UINT kMakeEditingWindowsMessage = WM_APP + 0x19;

    // Menu commands.
    enum { kCmdCopy = 1, kCmdSave = 2, kCmdAbout = 3, kCmdRetry = 4, kCmdExit = 5, kCmdEdit = 6, kCmdPaste = 7 };

    // Takes the request's picture over; it shows at the request's region (desktop pixels). Its
    // scale-aware widgets (the zoom label) follow the scale's answers (the capture's monitor);
    // without one they stay at 100 %.
    explicit CPinDlg(PinRequest request, const ScaleSource* scale = nullptr);
    // A pinned window made ahead, before there is a picture (PreparePinWindow): it is given
    // one with Adopt before it is initialised and shown.
    explicit CPinDlg(const ScaleSource* scale = nullptr);
    void Adopt(PinRequest request);
    ~CPinDlg() override;

    // The window's size beyond the image at 100 % (set by the creator: 17 and 19).
    void SetMargins(int width, int height);

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    // ScaleSource
    MonitorScale Scale() const override { return scale_ ? scale_->Scale() : MonitorScale{}; }

    // Starts this program again with the parameters (none: a new capture, which the pinned
    // window starts after hiding itself; kPinClipboardSwitch: a pin of the clipboard's
    // picture); true when it started (tests put a stand-in here).
    using Launcher = std::function<bool(const std::wstring& program, const std::wstring& parameters)>;
    static void SetLauncher(Launcher launcher);
    static bool LaunchProgram(const std::wstring& program, const std::wstring& parameters);
    // Opens the product's web page (tests put a stand-in here).
    using PageOpener = std::function<void(const std::wstring& page)>;
    static void SetPageOpener(PageOpener opener);
    // The product's web page, a build setting (SCREENSHOT_PRODUCT_URL); empty when none.
    static std::wstring ProductPage();
    // Leaves the about item out of a loaded pin menu when there is no page to open.
    static void PrepareMenu(SOUI::SMenu& menu, const std::wstring& page);
    // Where the window reads the monitors from (tests put a stand-in here).
    using MonitorSource = std::function<std::vector<RECT>()>;
    static void SetMonitorSource(MonitorSource source);
    // Where the window reads the work area of the monitor at a point from (tests put a
    // stand-in here).
    using WorkAreaSource = std::function<RECT(POINT)>;
    static void SetWorkAreaSource(WorkAreaSource source);
    static RECT WorkAreaAt(POINT p);

    // The window's rectangle when it opens, and its zoom then: over the region at 100 %, or,
    // for a request to fit the work area, at the largest zoom step that fits it.
    static RECT OpeningRect(const RECT& capture, bool fitWorkArea, int* percent);
    bool FitsWorkArea() const { return fitWorkArea_; }
    // Opens at a zoom other than 100 % (the window already has that size): the label shows
    // the percentage as after a zoom step.
    void OpenAtPercent(int percent);

    // The region the picture was taken from (desktop pixels), and the picture.
    const RECT& Capture() const { return capture_; }
    const PinnedPicture& Picture() const { return picture_; }

    // ---- state, for the tests and the benchmark ----
    bool Ready() const { return ready_; }
    int ZoomPercent() const { return zoom_.percent; }
    int OpacityPercent() const { return opacityPercent_; }
    bool LabelTimerRunning() const { return labelTimerRunning_; }
    bool TipTimerRunning() const { return tipTimerRunning_; }
    bool RetryPending() const { return retryPending_; }
    bool Dragging() const { return dragging_; }
    const std::vector<RECT>& KnownMonitors() const { return monitors_; }
    bool WatchingDisplays() const { return displayWatch_.Running(); }
    const pin_tip::CopyTipAnimation& Tip() const { return tip_; }
    CPinView* View() const { return view_; }
    SRepeatingShadow* Shadow() const { return shadow_; }
    SOUI::SWindow* Label() const { return label_; }
    SOUI::SWindow* TipBackground() const { return tipBkgnd_; }
    // What each action does, as the keys, the wheel and the menu reach them.
    void Copy();
    void Save();
    void Retry();
    // Pins the clipboard's picture in a new process, this pin staying; nothing when the
    // clipboard holds no picture.
    void PasteAsPin();
    LRESULT ZoomStep(bool zoomIn);
    // One opacity step (up: more opaque); the window's size stays.
    void OpacityStep(bool up);
    // Editing: the bars show and the pointer draws; ending it composes the picture with the
    // drawings. Nothing when the window has no drawing.
    void BeginEditing();
    void EndEditing();
    bool Editing() const { return editing_; }
    SPinCanvas* Canvas() const { return canvas_; }
    CPinBars* Bars() const { return bars_.get(); }
    PinDrawingWindow* DrawingWindow() const { return drawingWindow_.get(); }
    void Undo();
    void UndoAll();
    void Redo();
    void SetLook(bool active);
    // The monitors may have changed: moves the window when the change took it off the screen.
    void OnDisplayChange();
    // Ends the pinned window's loop. Asked before the loop runs (a key the moment the window
    // shows, while the capture's loop still empties the queue), it is remembered: the quit
    // message then merges with the capture's own and the second loop must not start.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }

private:
    void OnInitDialog();
    // The label shows the text from now until two seconds after the last step; KeepLabel
    // restarts those two seconds for what it shows.
    void ShowLabel(const std::wstring& text);
    void KeepLabel();
    void OnLabelTimer();
    void OnTipTimer();
    void OnRetryTimer();
    void ShowContextMenu();
    void OnCommand(int id);
    SIZE WindowSize() const;
    // The left button drags the window: from the press, by the pointer's moves since.
    POINT ScreenPoint(LPARAM lp) const;
    void BeginDrag(POINT pointer);
    void DragTo(POINT pointer);
    // The arrow keys: a pixel a press, ten with Shift, as the capture's region moves.
    void MoveBy(POINT step);

    // ---- editing ----
    // A key message while a text box is typed in: the box's, but Esc ends the typing; false
    // with no box typed in.
    bool OnTypingKey(UINT msg, WPARAM wp, LPARAM lp);
    void EndTyping();
    // A key while editing; false when it is not editing's.
    bool OnEditingKey(UINT vk);
    // A mouse message while editing, given to the drawing at the picture's pixel under the
    // pointer; false when it is not the drawing's (a press on the shadow border drags).
    bool RouteToDrawing(UINT msg, WPARAM wp, LPARAM lp);
    bool OnEditingCursor();
    // A right click while editing that a picked-up drawing takes.
    bool RightClickTaken();
    // The canvas point the picture shows at a client point (at the zoom now).
    POINT CanvasPoint(POINT client) const;
    // A canvas area to repaint, as the view shows it.
    void RepaintCanvasArea(const RECT& area);
    // Where the picture shows on the screen (desktop pixels).
    RECT PictureOnScreen() const;
    // The bars and the drawing window follow the picture's place and size.
    void FollowPicture();
    // While editing at full opacity the drawing shows in a window of its own over the
    // picture (PinDrawingWindow); faded, the pin shows it itself.
    void ShowDrawingWindow();
    // The bars' and the drawing's windows, hidden (once).
    void MakeEditingWindows();
    // The picture composed again from the drawings (copy and save while editing hand it on).
    void ComposePicture();
    void RunBarCommand(const wchar_t* name);
    bool OnCanvasHistory(SOUI::SEvtArgs* e);
    bool OnCanvasAnnotation(SOUI::SEvtArgs* e);
    void RefreshUndoButtons();
    // The drawing ready for the pointer and the keys (its layers drawn); at once when asked
    // before the posted message came.
    void PrepareEditing();

    const ScaleSource* scale_ = nullptr;
    RECT capture_{};
    bool fitWorkArea_ = false;
    PinnedPicture picture_;
    bool ready_ = false;
    pin_zoom::ZoomState zoom_;
    bool shadowSwitching_ = true;
    bool labelTimerRunning_ = false;
    bool labelPending_ = false;
    std::chrono::steady_clock::time_point lastLabel_{};
    int opacityPercent_ = 100;
    pin_tip::CopyTipAnimation tip_;
    bool tipTimerRunning_ = false;
    bool retryPending_ = false;
    bool quitRequested_ = false;
    bool dragging_ = false;
    POINT dragPress_{};
    POINT dragOrigin_{};
    // The monitors as the window last saw them.
    std::vector<RECT> monitors_;
    DisplayChangeWatch displayWatch_;

    SOUI::SWindow* label_ = nullptr;
    CPinView* view_ = nullptr;
    SRepeatingShadow* shadow_ = nullptr;
    SOUI::SWindow* tipBkgnd_ = nullptr;
    SOUI::SWindow* tipText_ = nullptr;

    // The drawings handed over, until editing first needs them.
    std::unique_ptr<DrawingHandOver> drawings_;
    SPinCanvas* canvas_ = nullptr;
    std::unique_ptr<CPinBars> bars_;
    std::unique_ptr<PinDrawingWindow> drawingWindow_;
    bool editing_ = false;
    bool editPress_ = false;  // a press inside the picture went to the drawing
};

// Has the buffer of the first frame of a pin of a `picture`-sized region made ahead, its
// memory written on another thread (SHostWnd::ReserveFirstBuffer). The capture dialog
// asks as its pin ending begins: the pages are written while it builds the picture and goes.
void ReservePinFirstFrame(SIZE picture);

// The pinned window as the program makes it: a topmost popup owned by no window, 9 pixels
// left of and above its region, 17 wider and 19 taller, margins 17 and 19. A pin whose window
// was made ahead is moved there; either way it is then initialised and shown. False when the
// window could not be made.
bool ShowPinWindow(CPinDlg& pin);

// A pinned window made ahead, hidden, with no picture yet: the capture dialog has one made
// once its first frame and its bars are up, so that a pin ending does not wait for the
// window and its layout to be built. Null when it could not be made.
std::unique_ptr<CPinDlg> PreparePinWindow(const ScaleSource* scale = nullptr);

// The pinned window of a pin ending, on the screen: the one made ahead when there is one,
// given the request, or else a new one; null when none could be made. It is shown while the
// capture dialog is still up, before the capture is torn down: nothing of that waits in front
// of the pin's first frame, and no bare desktop shows between the two. (Owned by no window,
// it stays when the dialog goes.)
std::unique_ptr<CPinDlg> ShowPin(PinRequest request, std::unique_ptr<CPinDlg> prepared = nullptr,
                                 const ScaleSource* scale = nullptr);

// The second message loop, once the capture is torn down: the shown pinned window until it
// closes; the loop's exit code.
int RunPinWindow(CPinDlg& pin);
