// Capture benchmark: the canvas in a real host window over a 1920x1080 frozen picture.
//   - a pointer move while hovering that changes the candidate window, with its repaint;
//   - building the result of a full 1920x1080 selection and copying it to the clipboard;
//   - saving that result as PNG.
// With --result WxH it measures only the result + copy of a full selection of a W x H
// picture (scripts/benchmark.sh runs it for the large monitors).
#include "bench_table.h"

#include "capture_session.h"
#include "file_output.h"
#include "snapshot_ctrl.h"

#include <souistd.h>

#include <future>

using namespace SOUI;

namespace {

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// Registers the window class on the first call only, since a second RegisterClassW with the same
// name would fail. The popup has no frame, so x, y, w and h are its exact screen rectangle. The
// caller destroys it.
HWND SampleWindow(int x, int y, int w, int h)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
        wc.lpszClassName = L"capture_bench_sample";
        RegisterClassW(&wc);
        registered = true;
    }
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, L"capture_bench_sample", L"", WS_POPUP | WS_VISIBLE, x, y, w, h,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Sends the first WM_PAINT now instead of leaving it for the message loop.
    UpdateWindow(hwnd);
    return hwnd;
}

// Empties the thread's queue and returns without waiting for more. Keystrokes are not translated,
// so no WM_CHAR comes from here.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

}  // namespace

int main(int argc, char** argv)
{
    int width = 1920, height = 1080;
    const bool resultOnly = argc == 3 && std::string(argv[1]) == "--result" &&
                            std::sscanf(argv[2], "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
    // The inner quotes close width and open height; the layout string below supplies the outer
    // pair, giving width="1920" height="1080" for the defaults.
    const std::wstring size = std::to_wstring(width) + L"\"" + L" height=\"" + std::to_wstring(height);
    auto* factory = new SRenderFactory_GDI();
    auto* decoder = new SImgDecoderFactory_GDIP();
    factory->SetImgDecoderFactory(decoder);
    SApplication app(factory, GetModuleHandleW(nullptr));
    // Must come before SetLayoutXml, whose SnapshotCtrl element is created through this
    // registration.
    app.RegisterWindowClass<SSnapshotCtrl>();

    // Two windows on the first monitor for the hover to move between.
    HWND a = SampleWindow(100, 100, 600, 400);
    HWND b = SampleWindow(800, 200, 500, 500);
    Pump();
    ScreenModel screen;
    CaptureSession session(screen);
    screen.Monitors().Inventory();
    session.CaptureMonitorAt(POINT{10, 10});
    // The promise is fulfilled before its future is handed over, so a wait on it returns at once.
    std::promise<bool> ready;
    ready.set_value(true);
    screen.Windows().Build(ready.get_future().share());

    SAutoRefPtr<IBitmapS> frozen;
    factory->CreateBitmap(&frozen);
    frozen->Init(width, height, nullptr);
    // The bitmap taken from the session belongs to this code; the canvas gets the blank one above
    // instead.
    if (HBITMAP pending = session.TakePendingCapture()) DeleteObject(pending);

    SHostWnd host;
    host.SetLayoutXml((L"<SOUI name=\"bench\" width=\"" + size +
                       L"\"><root><SnapshotCtrl name=\"snapshot\" pos=\"0,0,-0,-0\"/></root></SOUI>")
                          .c_str());
    host.Create(nullptr, WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, width, height);
    auto* canvas = host.FindChildByName2<SSnapshotCtrl>(L"snapshot");
    canvas->UseSession(session);
    canvas->SetCanvasSize(width, height);
    canvas->SetScreenRect(RECT{0, 0, width, height});
    canvas->SetFrozenImage(frozen);
    // Shown without activation and painted once here, so the first full paint stays out of the
    // samples.
    host.ShowWindow(SW_SHOWNOACTIVATE);
    UpdateWindow(host.GetHwnd());
    Pump();

    PrintBenchHeader();
    if (resultOnly) {
        // The target grows with the pixels from the 1920x1080 one.
        const double pixels = static_cast<double>(width) * height / (1920.0 * 1080.0);
        canvas->SetSelection(RECT{0, 0, width, height});
        // The target scales linearly: 3840x2160 has 4 times the pixels of 1920x1080, so 60 ms
        // becomes 240 ms.
        BenchRow copy{
            "result of a " + std::to_string(width) + "x" + std::to_string(height) + " selection + clipboard copy",
            "ms",
            60.0 * pixels,
            {}};
        for (int i = 0; i < 5; ++i) copy.samples.push_back(TimeMs([&] { canvas->BuildResult(true); }));
        PrintBenchRow(copy);
        host.DestroyWindow();
        DestroyWindow(a);
        DestroyWindow(b);
        return 0;
    }
    BenchRow hover{"hover move to another window + repaint (1920x1080)", "ms", 3.0, {}};
    // Even runs point into the first sample window (100..700 by 100..500), odd ones into the
    // second (800..1300 by 200..700), so each move lands on the other window. The host sits at 0,0
    // without a frame, so client and screen points agree.
    for (int i = 0; i < 60; ++i) {
        const POINT p = (i % 2) ? POINT{1000, 400} : POINT{300, 300};
        hover.samples.push_back(TimeMs([&] {
            SendMessageW(host.GetHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
            UpdateWindow(host.GetHwnd());
        }));
    }
    PrintBenchRow(hover);

    BenchRow within{"hover move within the same window (1920x1080)", "ms", 3.0, {}};
    // x stays in 300..319 and y in 300..306, well inside the first sample window. The two cycles
    // repeat together only after 140 steps, so all 60 points differ.
    for (int i = 0; i < 60; ++i) {
        const POINT p{300 + (i % 20), 300 + (i % 7)};
        within.samples.push_back(TimeMs([&] {
            SendMessageW(host.GetHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
            UpdateWindow(host.GetHwnd());
        }));
    }
    PrintBenchRow(within);

    canvas->SetSelection(RECT{0, 0, 1920, 1080});
    BenchRow copy{"result of a 1920x1080 selection + clipboard copy", "ms", 60.0, {}};
    // With ten samples the printed median is the sixth smallest. The last run leaves the result
    // that the PNG row saves.
    for (int i = 0; i < 10; ++i) copy.samples.push_back(TimeMs([&] { canvas->BuildResult(true); }));
    PrintBenchRow(copy);

    BenchRow png{"save the 1920x1080 result as PNG", "ms", 500.0, {}};
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its path with a backslash, so the name is appended directly.
    const std::wstring path = std::wstring(temp) + L"capture_bench.png";
    for (int i = 0; i < 5; ++i) png.samples.push_back(TimeMs([&] { SaveBitmapToFile(path, canvas->Result()); }));
    // Removed after the loop, so the deletion is not timed.
    DeleteFileW(path.c_str());
    PrintBenchRow(png);

    host.DestroyWindow();
    DestroyWindow(a);
    DestroyWindow(b);
    return 0;
}
