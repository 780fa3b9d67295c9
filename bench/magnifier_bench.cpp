// Magnifier benchmark: the real capture dialog with the program's resources over the first
// monitor (1920x1080) and two windows to hover, driven as the pointer drives it: the mouse
// hook is called with the move (as the system calls it), the dialog gets the move, and the
// time runs until the repaint is on the screen.
//   - a hover move to another window without the loupe (the reference: today's hover repaint)
//     and with it, and a move within one window with it: move to repainted loupe;
//   - the mouse hook procedure's own time for one event.
// Compare the rows of one run with each other; machines differ.
#include "bench_table.h"

#include <algorithm>
#include <vector>

#include "application2.h"
#include "program_application.h"
#include "capture_session.h"
#include "source/control/magnifier.h"
#include "source/control/snapshot_ctrl.h"
#include "source/dialog/snapshot_dlg.h"

#include <souistd.h>

#include <future>

using namespace SOUI;

namespace {

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

HWND SampleWindow(int x, int y, int w, int h)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
        wc.lpszClassName = L"magnifier_bench_sample";
        RegisterClassW(&wc);
        registered = true;
    }
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, L"magnifier_bench_sample", L"", WS_POPUP | WS_VISIBLE, x, y, w, h,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    UpdateWindow(hwnd);
    return hwnd;
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Hook(POINT p)
{
    MSLLHOOKSTRUCT info{};
    info.pt = p;
    GlobalHookManager::MouseProc(HC_ACTION, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&info));
}

// One pointer move: the hook, the move, what they posted, the repaint.
void Move(HWND dialog, POINT p, bool hook)
{
    if (hook) Hook(p);
    SendMessageW(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    Pump();
    UpdateWindow(dialog);
}

}  // namespace

int main()
{
    ProgramApplication program(false);

    // Two windows on the first monitor for the hover to move between.
    HWND a = SampleWindow(100, 100, 600, 400);
    HWND b = SampleWindow(800, 200, 500, 500);
    Pump();
    CaptureSession& session = program.Session();
    session.CaptureMonitorAt(POINT{10, 10});
    session.ConvertPendingCapture();
    std::promise<bool> ready;
    ready.set_value(true);
    session.Windows().Build(ready.get_future().share());

    int exitCode = 0;
    PrintBenchHeader();
    {
        CSnapshotDlg dialog(session);
        dialog.Create(nullptr, WS_POPUP | WS_CLIPCHILDREN);
        HWND hwnd = dialog.GetHwnd();
        SendMessageW(hwnd, WM_INITDIALOG, (WPARAM)hwnd, 0);
        UpdateWindow(hwnd);
        dialog.EnsureToolbars();
        Pump();
        auto* canvas = dialog.FindChildByName2<SSnapshotCtrl>(L"snapshot");
        SMagnifier* loupe = canvas ? AsMagnifier(canvas->Magnifier()) : nullptr;
        if (!loupe) {
            std::printf("no magnifier in the capture dialog\n");
            exitCode = 1;
        } else {
            // Moves alternate between the two windows; each is a few pixels off the last one
            // there, so that the loupe always moves.
            auto across = [](int i) {
                return (i % 2) ? POINT{1000 + i % 7, 400 + i % 5} : POINT{300 + i % 7, 300 + i % 5};
            };
            BenchRow bare{"hover move to another window, no loupe (reference)", "ms", 3.0, {}};
            loupe->Freeze();
            Pump();
            for (int i = 0; i < 20; ++i) Move(hwnd, across(i), false);  // warm-up
            for (int i = 0; i < 60; ++i) bare.samples.push_back(TimeMs([&] { Move(hwnd, across(i), false); }));
            PrintBenchRow(bare);

            loupe->StartOver();
            Pump();
            UpdateWindow(hwnd);
            BenchRow other{"hover move to another window, loupe: to repainted loupe", "ms", 3.0, {}};
            for (int i = 0; i < 60; ++i) other.samples.push_back(TimeMs([&] { Move(hwnd, across(i), true); }));
            PrintBenchRow(other);

            BenchRow within{"move within one window, loupe: to repainted loupe", "ms", 3.0, {}};
            for (int i = 0; i < 60; ++i) {
                const POINT p{300 + (i % 20) * 3, 300 + (i % 7) * 2};
                within.samples.push_back(TimeMs([&] { Move(hwnd, p, true); }));
            }
            PrintBenchRow(within);

            // The hook procedure; what it posted is handled between the calls, as the dialog
            // does between two moves, so that every call records and posts. Its own time
            // leaves out passing the event on (CallNextHookEx reaches the hooks after it,
            // the capture's own global hooks among them: under Wine 50-80 us).
            BenchRow hook{"mouse hook procedure, own time per move event", "us", 20.0, {}};
            BenchRow chain{"  with passing the event on to the hooks after it", "us", 1000.0, {}};
            for (int i = 0; i < 200; ++i) {
                const POINT p{400 + i % 50, 300 + i % 30};
                MSLLHOOKSTRUCT info{};
                info.pt = p;
                hook.samples.push_back(
                    1000.0 *
                    TimeMs([&] { loupe->OnMouseEvent(HC_ACTION, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&info)); }));
                Pump();
                chain.samples.push_back(1000.0 * TimeMs([&] { Hook(p); }));
                Pump();
            }
            PrintBenchRow(hook);
            PrintBenchRow(chain);
        }
        dialog.DestroyWindow();
        Pump();
    }

    DestroyWindow(a);
    DestroyWindow(b);
    return exitCode;
}
