// Tool-bar benchmark: the real capture dialog with the program's resources over the first
// monitor (1920x1080), driven with window messages as the pointer would drive it.
//   - dragging a fixed region: one pointer move, the size label and the operate bar placed,
//     the dialog repainted;
//   - a click on a tool button until the attribute bar for that tool is painted.
#include "bench_table.h"

#include "application2.h"
#include "bitmap_conversions.h"
#include "desktop_capture.h"
#include "monitor_list.h"
#include "screen_image_future.h"
#include "source/dialog/snapshot_dlg.h"
#include "switch_screen_watcher.h"

#include <souistd.h>

using namespace SOUI;

namespace {

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Send(HWND hwnd, UINT msg, WPARAM flags, POINT p) { SendMessageW(hwnd, msg, flags, MAKELPARAM(p.x, p.y)); }

POINT CentreOf(SWindow* w)
{
    const CRect r = w->GetWindowRect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace

int main()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    auto* factory = new SRenderFactory_GDI();
    auto* decoder = new SImgDecoderFactory_GDIP();
    factory->SetImgDecoderFactory(decoder);
    auto* app = new SApplication2(factory, instance, L"SOUIHOST", SObjectDefaultRegister(), 0);
    SAutoRefPtr<IResProvider> system;
    system.Attach(new SResProviderPE(instance));
    app->LoadSystemNamedResource(system);
    auto* resources = new SResProviderPE(instance);
    app->AddResProvider(resources, L"uidef:xml_init");
    app->RegisterWidgets();
    auto* notifyCentre = new SNotifyCenter(20);

    InventoryMonitors();
    CaptureMonitorAt(POINT{10, 10});
    ConvertPendingCapture();

    int exitCode = 0;
    PrintBenchHeader();
    // The capture's start before the picture shows (the bars are not built yet), and the bars
    // built from the layout's deferred part once it shows.
    BenchRow start{"capture dialog created and initialised (no paint)", "ms", 25.0, {}};
    BenchRow bars{"tool bars built, after the first paint", "ms", 25.0, {}};
    for (int i = 0; i < 7; ++i) {
        CSnapshotDlg dialog;
        start.samples.push_back(TimeMs([&] {
            dialog.Create(nullptr, WS_POPUP | WS_CLIPCHILDREN);
            SendMessageW(dialog.GetHwnd(), WM_INITDIALOG, (WPARAM)dialog.GetHwnd(), 0);
        }));
        bars.samples.push_back(TimeMs([&] { dialog.EnsureToolbars(); }));
        dialog.DestroyWindow();
        Pump();
    }
    PrintBenchRow(start);
    PrintBenchRow(bars);
    {
        CSnapshotDlg dialog;
        dialog.Create(nullptr, WS_POPUP | WS_CLIPCHILDREN);
        HWND hwnd = dialog.GetHwnd();
        SendMessageW(hwnd, WM_INITDIALOG, (WPARAM)hwnd, 0);
        UpdateWindow(hwnd);
        Pump();

        // A region fixed by a drag.
        Send(hwnd, WM_MOUSEMOVE, 0, POINT{500, 300});
        Send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, POINT{500, 300});
        Send(hwnd, WM_MOUSEMOVE, MK_LBUTTON, POINT{900, 500});
        Send(hwnd, WM_MOUSEMOVE, MK_LBUTTON, POINT{1300, 700});
        Send(hwnd, WM_LBUTTONUP, 0, POINT{1300, 700});
        UpdateWindow(hwnd);
        Pump();

        BenchRow drag{"drag a fixed region, bars following: one move (1920x1080)", "ms", 4.0, {}};
        const POINT grab{900, 500};
        Send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, grab);
        for (int i = 1; i <= 80; ++i) {
            const POINT p{grab.x + (i % 40) * 3, grab.y + (i % 40) * 2};
            drag.samples.push_back(TimeMs([&] {
                Send(hwnd, WM_MOUSEMOVE, MK_LBUTTON, p);
                UpdateWindow(hwnd);
            }));
        }
        Send(hwnd, WM_LBUTTONUP, 0, grab);
        UpdateWindow(hwnd);
        Pump();
        PrintBenchRow(drag);
        // Clicks alternate between two tools whose attribute bars differ.
        BenchRow click{"tool button click to the attribute bar painted", "ms", 2.0, {}};
        SWindow* rect = dialog.FindChildByName(L"btn_rect");
        SWindow* mosaic = dialog.FindChildByName(L"btn_mask");
        if (rect && mosaic) {
            for (int i = 0; i < 40; ++i) {
                const POINT p = CentreOf(i % 2 ? mosaic : rect);
                click.samples.push_back(TimeMs([&] {
                    Send(hwnd, WM_MOUSEMOVE, 0, p);
                    Send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, p);
                    Send(hwnd, WM_LBUTTONUP, 0, p);
                    UpdateWindow(hwnd);
                }));
            }
        } else {
            exitCode = 1;
        }
        PrintBenchRow(click);
        dialog.DestroyWindow();
    }

    StopWatcher();
    delete notifyCentre;
    delete app;
    ReleaseMonitorList();
    resources->Release();
    factory->Release();
    decoder->Release();
    return exitCode;
}
