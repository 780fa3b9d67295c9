/*
 * Plays a person's work on the capture and pin windows by sending them messages in their own
 * process, in rounds that can be repeated while resources are counted. OpenCapture makes a capture
 * with a chosen region, and PinFromCapture turns it into a pin. RunCaptureCycles and RunPinCycles
 * then repeat drawings, edits, saves and the like, mostly undoing each one. Both return the
 * problems they met as text, empty when there were none. WarmUpPin goes before a measurement, so
 * that what is made only once is already there.
 */
#include "usage_cycles.h"

#include "program_application.h"
#include "source/control/snapshot_ctrl.h"
#include "source/dialog/snapshot_dlg.h"
#include "source/dialog/toolbar_tables.h"
#include "source/pin/pin_bars.h"
#include "source/pin/pin_canvas.h"
#include "source/pin/pin_dlg.h"

#include <souistd.h>

#include <atomic>
#include <thread>

using namespace SOUI;

namespace {

// Sent rather than posted, so the window has handled the message when this returns. The point is
// in client coordinates.
void Mouse(HWND hwnd, UINT msg, WPARAM flags, POINT p) { SendMessageW(hwnd, msg, flags, MAKELPARAM(p.x, p.y)); }

// Moves to the start before pressing, as a real mouse would, and passes through the midpoint so
// that the window sees a move on the way. The pump at the end delivers what the handlers posted.
void Drag(HWND hwnd, POINT from, POINT to)
{
    Mouse(hwnd, WM_MOUSEMOVE, 0, from);
    Mouse(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, from);
    Mouse(hwnd, WM_MOUSEMOVE, MK_LBUTTON, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
    Mouse(hwnd, WM_MOUSEMOVE, MK_LBUTTON, to);
    Mouse(hwnd, WM_LBUTTONUP, 0, to);
    PumpMessages();
}

void Key(HWND hwnd, UINT vk, bool ctrl = false)
{
    // A sent WM_KEYDOWN says nothing about Ctrl, so the key is held separately around both
    // messages.
    if (ctrl) HoldKey(VK_CONTROL, true);
    SendMessageW(hwnd, WM_KEYDOWN, vk, 1);
    SendMessageW(hwnd, WM_KEYUP, vk, 1);
    if (ctrl) HoldKey(VK_CONTROL, false);
    PumpMessages();
}

void Append(std::wstring& problems, const std::wstring& what)
{
    if (!problems.empty()) problems += L"; ";
    problems += what;
}

// Answers the next save dialog of the thread `owner` from another thread, as a person would:
// the file name box (it holds the proposed "截图_…" name) given `path`, then Save.
class SaveDialogAnswer {
public:
    SaveDialogAnswer(DWORD owner, std::wstring path) : owner_(owner), path_(std::move(path))
    {
        // The search starts at construction, so the object has to exist before the dialog opens:
        // the thread that opens it is then busy inside it.
        worker_ = std::thread([this] { answered_ = Answer(); });
    }
    // Joins if nobody called Wait, because destroying a thread that is still joinable ends the
    // program.
    ~SaveDialogAnswer() { Wait(); }
    bool Wait()
    {
        // Only the first call joins; later ones just return the stored answer.
        if (worker_.joinable()) worker_.join();
        return answered_;
    }

private:
    bool Answer()
    {
        const DWORD until = GetTickCount() + 10000;
        while (GetTickCount() < until) {
            HWND dialog = nullptr;
            EnumThreadWindows(
                owner_,
                [](HWND w, LPARAM found) -> BOOL {
                    wchar_t cls[16] = {};
                    GetClassNameW(w, cls, 16);
                    // #32770 is the window class of standard Windows dialogs. Returning FALSE ends
                    // the enumeration at the first visible one.
                    if (IsWindowVisible(w) && lstrcmpW(cls, L"#32770") == 0) {
                        *reinterpret_cast<HWND*>(found) = w;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&dialog));
            // The dialog can be visible before its name box is filled in. Until both are found,
            // the loop tries again every 20 ms for up to 10 seconds.
            HWND name = dialog ? FindNameBox(dialog) : nullptr;
            if (name) {
                // A moment to look, as a person has: the dialog fills its view meanwhile.
                Sleep(kLookMs);
                // Sent, so the path is in the box before Save is pressed. The press itself is
                // posted, so this thread does not wait for the saving.
                SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path_.c_str()));
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                return true;
            }
            Sleep(20);
        }
        return false;
    }
    static HWND FindNameBox(HWND dialog)
    {
        HWND found = nullptr;
        EnumChildWindows(
            dialog,
            [](HWND w, LPARAM out) -> BOOL {
                wchar_t cls[16] = {}, text[8] = {};
                GetClassNameW(w, cls, 16);
                GetWindowTextW(w, text, 8);
                // A dialog may have other edit boxes; the first character of the proposed name
                // picks out the right one. The short buffer is enough for that.
                if (lstrcmpiW(cls, L"Edit") == 0 && text[0] == L'\x622A') {  // 截
                    *reinterpret_cast<HWND*>(out) = w;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }

    static constexpr DWORD kLookMs = 300;
    DWORD owner_;
    std::wstring path_;
    std::atomic<bool> answered_{false};
    std::thread worker_;
};

}  // namespace

void IdleFor(DWORD ms)
{
    const DWORD until = GetTickCount() + ms;
    while (GetTickCount() < until) {
        PumpMessages();
        // Sleeps until a message arrives or 10 ms pass, so the loop neither spins nor leaves
        // messages waiting for long.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

std::wstring TemporaryFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, path);
    std::wstring folder = path;
    // GetTempPathW ends its result with a backslash. It is removed because callers add their own,
    // as in saveFolder + "\\soak-0.png".
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

// Waits until two readings 250 ms apart agree in GDI and user objects; other fields are not
// compared. After 20 tries, about 5 seconds beyond ms, it returns the last reading even if the
// counts still move.
ProcessResources IdleResources(DWORD ms)
{
    IdleFor(ms);
    ProcessResources last = ReadProcessResources();
    for (int i = 0; i < 20; ++i) {
        IdleFor(250);
        const ProcessResources now = ReadProcessResources();
        if (now.gdiObjects == last.gdiObjects && now.userObjects == last.userObjects) return now;
        last = now;
    }
    return last;
}

std::unique_ptr<CSnapshotDlg> OpenCapture(ProgramApplication& program, RECT region)
{
    auto dialog = std::make_unique<CSnapshotDlg>(program.Session());
    dialog->Create(nullptr, WS_POPUP | WS_CLIPCHILDREN);
    HWND hwnd = dialog->GetHwnd();
    SendMessageW(hwnd, WM_INITDIALOG, (WPARAM)hwnd, 0);
    dialog->EnsureToolbars();
    UpdateWindow(hwnd);
    // Lets the window paint and settle before the drag that selects the region from its top left
    // to its bottom right corner.
    PumpMessages();
    Drag(hwnd, POINT{region.left, region.top}, POINT{region.right, region.bottom});
    return dialog;
}

std::unique_ptr<CPinDlg> PinFromCapture(std::unique_ptr<CSnapshotDlg> dialog)
{
    // The wait for the prepared pin ends after 2 seconds, and the pinning then goes on with
    // whatever TakePreparedPin returns.
    HWND hwnd = dialog->GetHwnd();
    // As in the program: the pinned window is made ahead once the capture is idle.
    const DWORD until = GetTickCount() + 2000;
    while (!dialog->PreparedPin() && GetTickCount() < until) IdleFor(10);
    SendMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 1);
    PinRequest request = dialog->TakePinRequest();
    // The capture is destroyed on this path too, because the function owns dialog.
    if (!request.Valid()) return nullptr;
    std::unique_ptr<CPinDlg> pin = ShowPin(std::move(request), dialog->TakePreparedPin());
    // The capture goes only after ShowPin has returned, and the pump then clears the messages its
    // end left behind.
    dialog.reset();
    PumpMessages();
    return pin;
}

// The kinds the pin's edits draw in turn (a round of them warms up what each first makes).
constexpr int kEditKinds[] = {kKindRectangle, kKindEllipse, kKindLine, kKindArrow, kKindPen, kKindMosaic, kKindMarker};
constexpr int kEditKindCount = sizeof kEditKinds / sizeof kEditKinds[0];

// Gate for the edits in RunPinCycles: false would skip them without reporting a problem.
bool PinCanBeDrawnOn() { return true; }

bool PinEdit(CPinDlg& pin, int index)
{
    // Space to editing, a drawing of one of the shape tools, the mosaic or the step marker in
    // turn, undone with Ctrl+Z, and Space out again: the pin holds what it held before.
    HWND hwnd = pin.GetHwnd();
    SPinCanvas* canvas = pin.Canvas();
    if (!canvas) return false;
    Key(hwnd, VK_SPACE);
    if (!pin.Editing() || !pin.Bars()) return false;
    const AnnotationActions& actions = canvas->Surface().Actions();
    const size_t before = actions.UndoHistory().Count();
    const int tool = kToolButtonFirst + kEditKinds[index % kEditKindCount];
    CaptureToolbars& bars = pin.Bars()->Bars();
    // Chosen only when it is not the current one, because choosing the current tool again puts it
    // down; RunCaptureCycles uses that to have no tool.
    if (bars.CurrentToolButton() != tool) bars.ChooseTool(tool);
    // Client points well inside the picture (its shadow border is narrower).
    const POINT a{40 + (index * 37) % 120, 40 + (index * 23) % 90};
    // The start wanders from edit to edit within x 40 to 159 and y 40 to 129. Index 3 gives 40 +
    // 111 = 151 and 40 + 69 = 109, so that drag ends at (201, 149).
    Drag(hwnd, a, POINT{a.x + 50, a.y + 40});
    // Exactly one new undo entry is expected: none means the drag drew nothing, and more would
    // survive the single Ctrl+Z.
    const bool drawn = actions.UndoHistory().Count() == before + 1;
    Key(hwnd, 'Z', true);
    const bool undone = actions.UndoHistory().Count() == before;
    Key(hwnd, VK_SPACE);
    return drawn && undone && !pin.Editing();
}

std::wstring RunPinCycles(CPinDlg& pin, const PinCycles& cycles, const std::wstring& saveFolder)
{
    std::wstring problems;
    HWND hwnd = pin.GetHwnd();
    for (int i = 0; i < cycles.zoomSteps; ++i) {
        // Ten steps in, then ten out, so a multiple of 20 should end where it began. Only then is
        // the zoom checked, which presumes a pin that started at 100 %.
        const bool in = (i / 10) % 2 == 0;
        SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, in ? WHEEL_DELTA : -WHEEL_DELTA), MAKELPARAM(60, 60));
        PumpMessages();
    }
    if (cycles.zoomSteps % 20 == 0 && pin.ZoomPercent() != 100) {
        Append(problems, L"zoom at " + std::to_wstring(pin.ZoomPercent()) + L" % after the steps, not 100");
    }
    for (int i = 0; i < cycles.copies; ++i) {
        // The ticks below are sent directly, so the tip runs through without real waiting. The
        // limit of 400 keeps a tip that never ends from hanging the run.
        pin.Copy();
        // The tip's ticks, as its timer gives them, until it is gone.
        for (int tick = 0; tick < 400 && pin.TipTimerRunning(); ++tick) {
            SendMessageW(hwnd, WM_TIMER, CPinDlg::kTipTimer, 0);
        }
        if (pin.TipTimerRunning()) Append(problems, L"the copy tip never ended");
        PumpMessages();
    }
    for (int i = 0; i < cycles.drags; ++i) {
        // Pressed at (40, 40) of the window; each move in the coordinates of the window where
        // it is at that moment.
        RECT start{};
        GetWindowRect(hwnd, &start);
        SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40));
        for (int step = 1; step <= 4; ++step) {
            RECT now{};
            GetWindowRect(hwnd, &now);
            // Even rounds go 20 pixels right and down, odd ones the same way back, so pairs of
            // drags cancel out.
            const int dx = (i % 2 ? -1 : 1) * step * 5;
            // The target is fixed on the screen and converted for the window's present place: at
            // step 2 of an even round, with the window already 5 pixels along, x is 40 + 10 - 5 =
            // 45.
            SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON,
                         MAKELPARAM(start.left + 40 + dx - now.left, start.top + 40 + dx - now.top));
            PumpMessages();
        }
        SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(40, 40));
        PumpMessages();
    }
    for (int i = 0; i < cycles.saves; ++i) {
        const std::wstring path = saveFolder + L"\\soak-" + std::to_wstring(i) + L".png";
        // A file left from an earlier run would make the check after the save pass without
        // anything written.
        DeleteFileW(path.c_str());
        // Must be created before Save, which keeps this thread in the dialog until the other
        // thread has answered.
        SaveDialogAnswer answer(GetCurrentThreadId(), path);
        pin.Save();
        if (!answer.Wait()) Append(problems, L"save " + std::to_wstring(i) + L": no save dialog to answer");
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            Append(problems, L"save " + std::to_wstring(i) + L": nothing written to " + path);
        }
        DeleteFileW(path.c_str());
        PumpMessages();
    }
    for (int i = 0; i < cycles.edits && PinCanBeDrawnOn(); ++i) {
        if (!PinEdit(pin, i)) Append(problems, L"edit " + std::to_wstring(i) + L" not made");
        PumpMessages();
    }
    return problems;
}

std::wstring WarmUpPin(CPinDlg& pin, const std::wstring& saveFolder)
{
    std::wstring problems = RunPinCycles(pin, PinCycles{20, 1, 1, 0, kEditKindCount}, saveFolder);
    long last = -1;
    // Repeats a round of a single action until the GDI count is the same after two rounds running,
    // ten rounds at most. Starting last at -1, which no count equals, forces at least two.
    for (int i = 0; i < 10 && problems.empty(); ++i) {
        problems = RunPinCycles(pin, PinCycles{0, 0, 0, 1, 0}, saveFolder);
        const long now = IdleResources(300).gdiObjects;
        if (now == last) break;
        last = now;
    }
    return problems;
}

std::wstring RunCaptureCycles(CSnapshotDlg& dialog, const CaptureCycles& cycles)
{
    std::wstring problems;
    HWND hwnd = dialog.GetHwnd();
    auto* canvas = dialog.FindChildByName2<SSnapshotCtrl>(L"snapshot");
    if (!canvas) return L"no canvas";
    // A copy, because the region picks at the end change the selection while the points are still
    // worked out from the original one.
    const RECT region = canvas->Selection();
    const int width = region.right - region.left, height = region.bottom - region.top;
    // Spreads the starting points over the region so that a drag of 50 by 40 stays inside. Width
    // 480 gives offsets 20 to 419, ending at 469 at most. Width and height must both exceed 80, or
    // the remainder has no valid divisor.
    auto inside = [&](int i, int salt) {
        return POINT{region.left + 20 + (i * 37 + salt) % (width - 80),
                     region.top + 20 + (i * 23 + salt) % (height - 80)};
    };
    const int drawn = canvas->HistoryCount();
    for (int i = 0; i < cycles.drawings; ++i) {
        // The six shape tools, the mosaic among them now and then.
        const int tool = kToolButtonFirst + (i % 7 == 6 ? kKindMosaic : kKindRectangle + i % 6);
        // In each seven rounds the last takes the mosaic; the others step through six consecutive
        // kinds from the rectangle on.
        if (dialog.Bars().CurrentToolButton() != tool) dialog.Bars().ChooseTool(tool);
        const POINT a = inside(i, 0);
        Drag(hwnd, a, POINT{a.x + 50, a.y + 40});
        Key(hwnd, 'Z', true);
    }
    // Compared once after all rounds, so it shows that something was left over but not which
    // drawing.
    if (canvas->HistoryCount() != drawn) Append(problems, L"a drawing was not undone");
    for (int i = 0; i < cycles.textBoxes; ++i) {
        if (dialog.Bars().CurrentToolButton() != kToolButtonText) dialog.Bars().ChooseTool(kToolButtonText);
        // The salt of 11 shifts the boxes off the points used for the drawings.
        const POINT at = inside(i, 11);
        Mouse(hwnd, WM_MOUSEMOVE, 0, at);
        Mouse(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        Mouse(hwnd, WM_LBUTTONUP, 0, at);
        PumpMessages();
        if (!canvas->FocusedEditor()) {
            Append(problems, L"text box " + std::to_wstring(i) + L": none to type in");
            // Without an editor the keys would go to the capture itself, so the round ends here.
            continue;
        }
        // Mixes Latin and Chinese characters, so both kinds of text are laid out.
        for (wchar_t c : std::wstring(L"soak \x4E2D\x6587")) SendMessageW(hwnd, WM_CHAR, c, 1);
        Key(hwnd, VK_ESCAPE);
        Key(hwnd, 'Z', true);
    }
    if (canvas->VisibleEditorCount() != 0) Append(problems, L"a text box still shows");
    for (int i = 0; i < cycles.regionPicks; ++i) {
        // No tool: a right click on the fixed region lets it go.
        CaptureToolbars& bars = dialog.Bars();
        if (bars.CurrentToolButton() >= kToolButtonFirst) bars.ChooseTool(bars.CurrentToolButton());
        const POINT middle{(region.left + region.right) / 2, (region.top + region.bottom) / 2};
        Mouse(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, middle);
        Mouse(hwnd, WM_RBUTTONUP, 0, middle);
        PumpMessages();
        // Alternates between the full region and one 8 pixels smaller on each side, so each pick
        // differs from the one before: 100 to 500 becomes 108 to 492.
        const int d = i % 2 ? 8 : 0;
        Drag(hwnd, POINT{region.left + d, region.top + d}, POINT{region.right - d, region.bottom - d});
        const RECT picked{region.left + d, region.top + d, region.right - d, region.bottom - d};
        if (!EqualRect(&canvas->Selection(), &picked)) {
            Append(problems, L"region pick " + std::to_wstring(i) + L": not the dragged region");
            // Later rounds rely on a fixed region under the right click, so after a wrong pick
            // their results would mean nothing.
            break;
        }
    }
    return problems;
}
