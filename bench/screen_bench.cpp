// Benchmarks of the screen model on the two-monitor bench: freezing a monitor, building the
// window tree over 150 windows, the hit test, and the idle cost of the watcher.
#include "bench_table.h"

#include "capture_session.h"
#include "gdiplus_bitmaps.h"

#include <windows.h>
#include <gdiplus.h>

#include <memory>
#include <random>
#include <thread>

namespace {

// Drains the queue of the calling thread and returns once it is empty, so it never blocks. There
// is no TranslateMessage because nothing here needs character input.
void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Times the two halves apart and adds them for the first row, so the rows agree sample by sample:
// a capture of 6 ms and a copy of 2 ms give 8 ms.
std::vector<BenchRow> Capture(CaptureSession& session)
{
    BenchRow both{"capture 1920x1080 monitor + 32-bit copy", "ms", 30, {}};
    BenchRow capture{"  of which the capture (BitBlt from the screen)", "ms", 30, {}};
    BenchRow copy{"  of which the 32-bit copy", "ms", 30, {}};
    for (int i = 0; i < 20; ++i) {
        HBITMAP frozen = nullptr, copied = nullptr;
        const double a = TimeMs([&] {
            session.CaptureMonitorAt(POINT{100, 100});
            frozen = session.TakePendingCapture();
        });
        const double b = TimeMs([&] { copied = RoundTripHbitmap(frozen); });
        // The copy can come back as the same handle it was given. Comparing first keeps that
        // bitmap from being deleted twice, while a separate copy is freed every round.
        if (copied != frozen) DeleteObject(copied);
        DeleteObject(frozen);
        both.samples.push_back(a + b);
        capture.samples.push_back(a);
        copy.samples.push_back(b);
    }
    return {both, capture, copy};
}

// The fixed seed gives the same layout on every run, so results can be compared: x 0 to 2999, y 0
// to 899, widths 80 to 479, heights 60 to 359. The windows are shown without activation, and the
// caller must destroy them on this same thread.
std::vector<HWND> OpenWindows(int count)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = L"bench_window";
    RegisterClassW(&wc);
    std::mt19937 random(7);
    std::vector<HWND> windows;
    for (int i = 0; i < count; ++i) {
        const int x = static_cast<int>(random() % 3000), y = static_cast<int>(random() % 900);
        const int w = 80 + static_cast<int>(random() % 400), h = 60 + static_cast<int>(random() % 300);
        HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, L"bench_window", L"", WS_POPUP, x, y, w, h, nullptr, nullptr,
                                      wc.hInstance, nullptr);
        ShowWindow(window, SW_SHOWNOACTIVATE);
        windows.push_back(window);
    }
    // Lets the new windows handle their queued messages now, so that this work does not fall into
    // the measurements that follow.
    PumpMessages();
    return windows;
}

// The count only labels the row. The build is not told which windows to look at, so they must be
// open before this is called.
BenchRow Tree(ScreenModel& screen, int windows)
{
    BenchRow row{"window tree over " + std::to_string(windows) + " top-level windows", "ms", 100, {}};
    // Built again over the same tree each time (a build starts from no windows).
    for (int i = 0; i < 5; ++i) row.samples.push_back(TimeMs([&] { screen.Windows().Build({}); }));
    return row;
}

// Needs a tree already built, which Tree leaves behind. The points run from -50 to 3249 across and
// -50 to 1099 down, so some queries have negative coordinates.
BenchRow HitTest(WindowTree& tree)
{
    BenchRow row{"WindowRectAt, one query", "us", 5, {}};
    std::mt19937 random(11);
    std::vector<POINT> points(100000);
    for (POINT& p : points) p = POINT{static_cast<LONG>(random() % 3300) - 50, static_cast<LONG>(random() % 1150) - 50};
    for (int round = 0; round < 5; ++round) {
        // Volatile, so the compiler cannot drop the queries as having no effect; the sum itself is
        // not used.
        volatile LONG sink = 0;
        const double ms = TimeMs([&] {
            for (const POINT& p : points) sink = sink + tree.WindowRectAt(p).left;
        });
        // Milliseconds for the whole batch to microseconds for one query: 2 ms over 100,000 points
        // is 0.02 us.
        row.samples.push_back(ms * 1000.0 / static_cast<double>(points.size()));
    }
    return row;
}

double ProcessCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        // FILETIME counts units of 100 ns in two 32-bit halves, hence the shift and the division
        // by 1e7; 30,000,000 units are 3 s.
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

// CPU time of this process over a few seconds, as a share of one core.
double CpuShare(double seconds)
{
    // Divides by the measured time, since a sleep may last longer than asked. The CPU time covers
    // all threads of the process, so a watcher working on another thread is counted: 0.03 s over 3
    // s is 1%.
    const double cpu = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return (ProcessCpuSeconds() - cpu) / wall * 100.0;
}

// The baseline is sampled before the watcher starts, so the difference between the rows is the
// watcher's own cost. The observer is declared before the session and so outlives it.
std::vector<BenchRow> IdleWatcher(ScreenModel& screen)
{
    BenchRow baseline{"idle process without the watcher, share of one core", "%", 1, {}};
    BenchRow watching{"idle process with the watcher, share of one core", "%", 1, {}};
    class Quiet : public SwitchScreenObserver {
        void GetSwitchDistance(int& x, int& y) override
        {
            x = 50;
            y = 50;
        }
    } observer;
    SetCursorPos(500, 500);
    CaptureSession session(screen);
    session.CaptureMonitorAt(POINT{500, 500});
    for (int i = 0; i < 3; ++i) baseline.samples.push_back(CpuShare(3));
    session.Watcher().AddObserver(&observer);
    session.Watcher().Start(session.CaptureMonitorRect());
    for (int i = 0; i < 3; ++i) watching.samples.push_back(CpuShare(3));
    session.StopWatcher();
    return {baseline, watching};
}

}  // namespace

// The inner block destroys the screen model and sessions before GDI+ shuts down. The windows open
// before the tree is built and are gone before the idle cost is sampled.
int main()
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    {
        ScreenModel screen;
        screen.Monitors().Inventory();
        PrintBenchHeader();
        {
            CaptureSession session(screen);
            for (const BenchRow& row : Capture(session)) PrintBenchRow(row);
        }
        const std::vector<HWND> windows = OpenWindows(150);
        PrintBenchRow(Tree(screen, 150));
        PrintBenchRow(HitTest(screen.Windows()));
        for (HWND w : windows) DestroyWindow(w);
        for (const BenchRow& row : IdleWatcher(screen)) PrintBenchRow(row);
    }

    Gdiplus::GdiplusShutdown(token);
    return 0;
}
