// Pinned-window benchmark: the real capture dialog and pinned window with the program's
// resources over the first monitor (1920x1080), driven with window messages.
//   - the pin ending: Space in the capture dialog with a region chosen (800x600, and the whole
//     monitor), until the pinned window has handed its first picture to UpdateLayeredWindow
//     (the picture built and the pinned window shown, as the program does them: the window
//     was made ahead while the capture was idle, which is timed apart; the capture dialog
//     goes after that, and that is timed apart too);
//   - one wheel zoom step of a 1920x1080 pin: the message until the new size and picture
//     were handed over, over the whole range (10 steps up to 200 %, 19 down to 10 %, 9 up);
//   - one Ctrl+wheel opacity step of a 1920x1080 pin at 100 %: the message until the faded
//     picture was handed over (down to 20 % and up again, twice);
//   - one move of the pin by a drag: a mouse move while the left button holds it, to the
//     window moved;
//   - with 200 shapes and 20 mosaic strokes drawn on a 1920x1080 capture: the pin ending with
//     them handed over, and Space on that pin to editing (the drawings taken up, the bars
//     built and shown beside it).
// For comparison within the run: UpdateLayeredWindow alone on a plain layered window of the
// pin's size, the first call after each resize (what every zoom step and the first picture
// cost the system, whatever the program does) and, for the pin endings, the calls after the
// first at the same size as well; and a new layered window of the 1920x1080
// pin's size made, shown and given its picture (the least any program does to show a pin).
// The memory and the idle processor time of a pinned capture are measured on the real program
// by bench/pin_idle.py.
#include "bench_table.h"

#include "application2.h"
#include "program_application.h"
#include "bitmap_conversions.h"
#include "capture_session.h"
#include "source/control/snapshot_ctrl.h"
#include "source/pin/pin_bars.h"
#include "source/pin/pin_dlg.h"
#include "source/dialog/snapshot_dlg.h"

#include <souistd.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace SOUI;

namespace {

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;  // the endings' quit messages
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Pumps until the condition holds or a second is up.
template <class Condition>
void PumpUntil(Condition condition)
{
    const DWORD until = GetTickCount() + 1000;
    while (!condition() && GetTickCount() < until) {
        Pump();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

const RECT kMonitor{0, 0, 1920, 1080};

// A row without a target: a measure to compare the others with.
void PrintComparisonRow(BenchRow row)
{
    std::sort(row.samples.begin(), row.samples.end());
    const double median = row.samples.empty() ? 0 : row.samples[row.samples.size() / 2];
    const double worst = row.samples.empty() ? 0 : row.samples.back();
    std::printf("%-52s %10s %10.3f %10.3f %8s\n", row.measure.c_str(), "-", median, worst, row.unit.c_str());
}

// The time of the first UpdateLayeredWindow after each of `sizes` (a plain layered popup and a
// premultiplied buffer with an opaque middle and a translucent border).
std::vector<double> BareLayeredUpdates(const std::vector<SIZE>& sizes)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"pin_bench_layered";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, -9,
                                -9, 100, 100, nullptr, nullptr, wc.hInstance, nullptr);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    HDC screen = GetDC(nullptr);
    std::vector<double> times;
    for (const SIZE& size : sizes) {
        BITMAPINFO bi = TopDownBitmapInfo(size.cx, size.cy);
        void* bits = nullptr;
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP dib = CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, dib);
        auto* p = static_cast<DWORD*>(bits);
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x)
                p[(size_t)y * size.cx + x] = (x < 9 || y < 9 || x >= size.cx - 8 || y >= size.cy - 10)
                                                 ? 0x30000000u
                                                 : 0xFF000000u | (x * 7 & 255);
        POINT from{0, 0}, to{-9, -9};
        SIZE s = size;
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        times.push_back(
            TimeMs([&] { UpdateLayeredWindow(hwnd, screen, &to, &s, memory, &from, 0, &blend, ULW_ALPHA); }));
        SelectObject(memory, old);
        DeleteObject(dib);
        DeleteDC(memory);
    }
    ReleaseDC(nullptr, screen);
    DestroyWindow(hwnd);
    return times;
}

// The same, each call the first at `size` after one at another size: what the system costs a
// window that has just come to that size (a new surface), as a pin's first picture and every
// zoom step do.
std::vector<double> FirstLayeredUpdatesAt(SIZE size, int count)
{
    std::vector<SIZE> sizes;
    for (int i = 0; i < count; ++i) {
        sizes.push_back(size);
        sizes.push_back(SIZE{64, 64});
    }
    std::vector<double> all = BareLayeredUpdates(sizes), first;
    for (size_t i = 0; i < all.size(); i += 2) first.push_back(all[i]);
    return first;
}

// The least a program can do to put a picture of `size` on the screen in a new layered window:
// the window made (a topmost popup, as the pin), its first picture handed over, shown, gone.
std::vector<double> NewLayeredWindows(SIZE size, int count)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"pin_bench_new_layered";
    RegisterClassW(&wc);
    BITMAPINFO bi = TopDownBitmapInfo(size.cx, size.cy);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    std::fill_n(static_cast<DWORD*>(bits), (size_t)size.cx * size.cy, 0xFF336699u);
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        HWND hwnd = nullptr;
        times.push_back(TimeMs([&] {
            hwnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST, wc.lpszClassName, L"", WS_POPUP, 100, 100, size.cx,
                                   size.cy, nullptr, nullptr, wc.hInstance, nullptr);
            POINT from{0, 0}, to{100, 100};
            SIZE s = size;
            BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            ShowWindow(hwnd, SW_SHOWNORMAL);
            UpdateLayeredWindow(hwnd, screen, &to, &s, memory, &from, 0, &blend, ULW_ALPHA);
        }));
        DestroyWindow(hwnd);
        Pump();
    }
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return times;
}

// 200 shapes of the six drawing kinds and 20 mosaic strokes over the monitor, committed as
// the tools commit them.
void DrawMany(SSnapshotCtrl& canvas)
{
    for (int i = 0; i < 220; ++i) {
        GraphicMetaData stroke;
        const bool mosaic = i >= 200;
        stroke.kind = mosaic ? kKindMosaic : 1 + i % 6;
        const POINT a{40 + (i * 83) % 1700, 40 + (i * 47) % 900};
        const POINT b{a.x + 60 + i % 90, a.y + 40 + i % 70};
        stroke.first = a;
        stroke.second = b;
        stroke.points = {a, POINT{(a.x + b.x) / 2, a.y + 5}, b};
        ToolAttributes tool;
        tool.penSize = 3;
        tool.colour = 0xFFE02020u;
        tool.mosaicLevel = 10 + i % 20;
        canvas.Actions().Commit(stroke, tool);
    }
}

}  // namespace

int main()
{
    ProgramApplication program(true);

    int exitCode = 0;
    PrintBenchHeader();

    // What the system alone costs the first picture of a window of the 1920x1080 pin's size:
    // the pin ending with drawings handed over is held to it.
    BenchRow bareNew{"  compare: UpdateLayeredWindow alone, 1937x1099 new", "ms", 0, {}};
    bareNew.samples = FirstLayeredUpdatesAt(SIZE{1937, 1099}, 9);
    std::sort(bareNew.samples.begin(), bareNew.samples.end());
    const double bareNewMs = bareNew.samples[bareNew.samples.size() / 2];

    struct EndingCase {
        const char* measure;
        RECT region;
        bool drawings;
    } endings[] = {{"pin ending: Space to the pin shown, 800x600 region", RECT{400, 200, 1200, 800}, false},
                   {"pin ending: Space to the pin shown, 1920x1080 region", kMonitor, false},
                   {"pin ending, 200 shapes + 20 mosaics handed over", kMonitor, true}};
    BenchRow editing{"Space on that pin to editing, the bars shown", "ms", 50.0, {}};
    for (const EndingCase& e : endings) {
        BenchRow ending{e.measure, "ms", e.drawings ? bareNewMs + 20 : 50.0, {}};
        BenchRow dialogPart{"  of it: Space to the pin's picture built", "ms", 0, {}};
        BenchRow pinPart{"  of it: the pinned window (made ahead) shown", "ms", 0, {}};
        BenchRow afterPart{"  after it: the capture dialog gone", "ms", 0, {}};
        for (int i = 0; i < 9; ++i) {
            auto dialog = std::make_unique<CSnapshotDlg>(program.Session());
            dialog->Create(nullptr, WS_POPUP | WS_CLIPCHILDREN);
            HWND hwnd = dialog->GetHwnd();
            SendMessageW(hwnd, WM_INITDIALOG, (WPARAM)hwnd, 0);
            auto* canvas = dialog->FindChildByName2<SSnapshotCtrl>(L"snapshot");
            if (!canvas) {
                exitCode = 1;
                break;
            }
            canvas->ApplyTypedSelection(e.region);
            if (e.drawings) DrawMany(*canvas);
            UpdateWindow(hwnd);
            // As in the program: the bars, then the pinned window made ahead, once idle, and
            // the result's bitmap once the region has kept its size a moment.
            SRenderFactory_GDI* factory = SApplication::GdiRenderFactory();
            const CSize regionSize(e.region.right - e.region.left, e.region.bottom - e.region.top);
            PumpUntil([&] {
                const std::vector<CSize> reserved = factory->ReservedSizes();
                return dialog->PreparedPin() != nullptr &&
                       std::find(reserved.begin(), reserved.end(), regionSize) != reserved.end();
            });
            if (!dialog->PreparedPin()) exitCode = 1;
            std::unique_ptr<CPinDlg> pin;
            double pinMs = 0;
            ending.samples.push_back(TimeMs([&] {
                SendMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 1);
                PinRequest request = dialog->TakePinRequest();
                if (!request.Valid()) return;
                pinMs = TimeMs([&] { pin = ShowPin(std::move(request), dialog->TakePreparedPin()); });
            }));
            dialogPart.samples.push_back(ending.samples.back() - pinMs);
            pinPart.samples.push_back(pinMs);
            afterPart.samples.push_back(TimeMs([&] { dialog.reset(); }));
            if (!pin || !pin->GetBackBuffer()) exitCode = 1;
            if (pin && e.drawings) {
                Pump();
                editing.samples.push_back(TimeMs([&] { SendMessageW(pin->GetHwnd(), WM_KEYDOWN, VK_SPACE, 1); }));
                // The bars' picture handed to the screen before the message returns.
                if (!pin->Editing() || !pin->Bars() || !pin->Bars()->Shown() || pin->Bars()->GetPaintCount() < 1)
                    exitCode = 1;
            }
            pin.reset();
            Pump();
        }
        PrintBenchRow(ending);
        PrintComparisonRow(dialogPart);
        PrintComparisonRow(pinPart);
        PrintComparisonRow(afterPart);
        if (e.drawings) {
            PrintComparisonRow(bareNew);
            PrintBenchRow(editing);
        }
    }
    {
        // Each size twice: the window's first picture at that size ("new"), and the pictures
        // after that one ("same").
        for (SIZE size : {SIZE{817, 619}, SIZE{1937, 1099}}) {
            const std::string name = std::to_string(size.cx) + "x" + std::to_string(size.cy);
            BenchRow newSize{"  compare: UpdateLayeredWindow alone, " + name + " new", "ms", 0, {}};
            newSize.samples = FirstLayeredUpdatesAt(size, 9);
            PrintComparisonRow(newSize);
            BenchRow again{"  compare: UpdateLayeredWindow alone, " + name + " same", "ms", 0, {}};
            again.samples = BareLayeredUpdates(std::vector<SIZE>(9, size));
            again.samples.erase(again.samples.begin());
            PrintComparisonRow(again);
        }
        BenchRow fresh{"  compare: a new layered window shown, 1937x1099", "ms", 0, {}};
        fresh.samples = NewLayeredWindows(SIZE{1937, 1099}, 9);
        PrintComparisonRow(fresh);
        // What the capture spends, once idle, on the window a pin ending would show.
        BenchRow ahead{"  ahead of it: the pinned window made, during the capture", "ms", 0, {}};
        for (int i = 0; i < 9; ++i) {
            std::unique_ptr<CPinDlg> prepared;
            ahead.samples.push_back(TimeMs([&] { prepared = PreparePinWindow(); }));
            prepared.reset();
            Pump();
        }
        PrintComparisonRow(ahead);
    }

    // A 1920x1080 pin over the first monitor.
    HDC screen = GetDC(nullptr);
    CPinDlg pin(PinRequest{OwnedBitmap(CreateCompatibleBitmap(screen, 1920, 1080)), kMonitor});
    ReleaseDC(nullptr, screen);
    ShowPinWindow(pin);
    HWND hwnd = pin.GetHwnd();
    Pump();

    BenchRow zoom{"one wheel zoom step of a 1920x1080 pin, 10-200 %", "ms", 16.0, {}};
    BenchRow zoomSmall{"  the steps at 100 % and below", "ms", 16.0, {}};
    BenchRow zoomLarge{"  the steps above 100 % (up to 3874x2198)", "ms", 16.0, {}};
    std::vector<SIZE> sizes;       // the window's size after each step, for the comparison
    std::vector<SIZE> largeSizes;  // those of the steps above 100 %
    const int steps[] = {10, -19, 9};
    for (int run : steps) {
        for (int i = 0; i < (run < 0 ? -run : run); ++i) {
            const int before = pin.ZoomPercent();
            const double ms = TimeMs([&] {
                SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, run > 0 ? WHEEL_DELTA : -WHEEL_DELTA),
                             MAKELPARAM(600, 400));
            });
            zoom.samples.push_back(ms);
            const bool large = std::max(before, pin.ZoomPercent()) > 100;
            (large ? zoomLarge : zoomSmall).samples.push_back(ms);
            RECT r{};
            GetWindowRect(hwnd, &r);
            sizes.push_back(SIZE{r.right - r.left, r.bottom - r.top});
            if (large) largeSizes.push_back(sizes.back());
            Pump();
        }
    }
    if (pin.ZoomPercent() != 100) exitCode = 1;
    PrintBenchRow(zoom);
    PrintBenchRow(zoomSmall);
    PrintBenchRow(zoomLarge);
    {
        BenchRow bare{"  compare: UpdateLayeredWindow alone, same sizes", "ms", 0, {}};
        bare.samples = BareLayeredUpdates(sizes);
        PrintComparisonRow(bare);
        BenchRow bareLarge{"  compare: UpdateLayeredWindow alone, sizes above 100 %", "ms", 0, {}};
        bareLarge.samples = BareLayeredUpdates(largeSizes);
        PrintComparisonRow(bareLarge);
    }

    BenchRow fade{"one Ctrl+wheel opacity step of a 1920x1080 pin", "ms", 16.0, {}};
    for (int round = 0; round < 4; ++round) {
        const bool up = round % 2 == 1;
        for (int i = 0; i < 8; ++i) {
            fade.samples.push_back(TimeMs([&] {
                SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, up ? WHEEL_DELTA : -WHEEL_DELTA),
                             MAKELPARAM(600, 400));
            }));
            Pump();
        }
    }
    if (pin.OpacityPercent() != 100) exitCode = 1;
    PrintBenchRow(fade);
    {
        RECT r{};
        GetWindowRect(hwnd, &r);
        BenchRow bare{"  compare: UpdateLayeredWindow alone, same size", "ms", 0, {}};
        bare.samples = BareLayeredUpdates(std::vector<SIZE>(8, SIZE{r.right - r.left, r.bottom - r.top}));
        PrintComparisonRow(bare);
    }

    BenchRow drag{"one drag move of a 1920x1080 pin", "ms", 4.0, {}};
    RECT start{};
    GetWindowRect(hwnd, &start);
    // Pressed at (100, 100) of the window; each move as the mouse message carries it, in the
    // coordinates of the window where it is at that moment.
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    for (int i = 1; i <= 80; ++i) {
        const int x = start.left + 100 + (i % 40) * 3, y = start.top + 100 + (i % 40) * 2;
        drag.samples.push_back(TimeMs([&] {
            RECT now{};
            GetWindowRect(hwnd, &now);
            SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x - now.left, y - now.top));
            Pump();
        }));
    }
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    PrintBenchRow(drag);
    std::printf("  (%d paints of the pin in all)\n", pin.GetPaintCount());
    pin.DestroyWindow();
    Pump();

    return exitCode;
}
