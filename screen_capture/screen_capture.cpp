// screenshot: freezes the monitor under the pointer.
//
// This first stage lists the monitors into "monitors.txt" and writes the frozen image of the
// monitor under the pointer to "frozen.png", both in the current directory.
#include "desktop_capture.h"
#include "gdiplus_bitmaps.h"
#include "monitor_list.h"

#include <gdiplus.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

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
        int width = 0, height = 0;
        if (auto pixels = HbitmapToPixels(frozen, &width, &height, nullptr)) {
            // B, G, R, A in memory; the encoder wants R, G, B, A.
            for (int i = 0; i < width * height; ++i)
                std::swap(pixels[i * 4], pixels[i * 4 + 2]);
            result = stbi_write_png("frozen.png", width, height, 4, pixels.get(), width * 4) ? 0 : 1;
        }
        DeleteObject(frozen);
    }
    Gdiplus::GdiplusShutdown(token);
    return result;
}
