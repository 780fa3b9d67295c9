// screenshot: freezes the monitor under the pointer.
//
// This first stage lists the monitors into "monitors.txt" and writes the frozen image of the
// monitor under the pointer to "frozen.png", both in the current directory.
#include "desktop_capture.h"
#include "file_output.h"
#include "monitor_list.h"

#include <gdiplus.h>

#include <cstdio>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);

    InventoryMonitors();
    POINT pointer{};
    GetCursorPos(&pointer);
    CaptureMonitorAt(pointer);

    if (FILE* out = _wfopen(L"monitors.txt", L"w")) {
        for (const MonitorRecord* m : Monitors()) {
            const RECT& p = m->PhysicalRect();
            const RECT l = m->LogicalRect();
            std::fprintf(out, "%ls physical %ld,%ld,%ld,%ld logical %ld,%ld,%ld,%ld\n", m->DeviceName().c_str(),
                         p.left, p.top, p.right, p.bottom, l.left, l.top, l.right, l.bottom);
        }
        std::fprintf(out, "pointer %ld,%ld on monitor %d\n", pointer.x, pointer.y, CaptureMonitorIndex());
        std::fclose(out);
    }

    int result = 1;
    if (HBITMAP frozen = TakePendingCapture()) {
        result = SaveBitmapToFile(L"frozen.png", frozen) ? 0 : 1;
        DeleteObject(frozen);
    }
    Gdiplus::GdiplusShutdown(token);
    return result;
}
