// The end-to-end tests' helper inside Wine:
//   capture_probe windows FILE [x y w h seed]...   shows patterned popup windows and writes
//                                                  "ready" to FILE; runs until FILE.stop exists
//   capture_probe plain-windows FILE [x y w h seed]...
//                                                  the same, neither topmost nor activatable
//                                                  (pictures under other windows; Wine would
//                                                  otherwise activate one when a window ends)
//   capture_probe guard CLASS TITLE FILE          a top-level window of that class and title
//   capture_probe clipboard OUT                    the clipboard's CF_DIB as a .bmp file
//                                                  (exit code 2 when there is none)
//   capture_probe clipboard-text OUT               the clipboard's CF_UNICODETEXT as UTF-8 in
//                                                  OUT (exit code 2 when there is none)
//   capture_probe mark                             puts a small marker DIB on the clipboard
//   capture_probe decode IN OUT                    decodes an image file (GDI+) into a 32-bit .bmp
//   capture_probe move-held TITLE X Y              sends the window titled TITLE a pointer move
//                                                  to client (X, Y) flagged with the left button
//                                                  held, as Wine delivers a move that comes
//                                                  just before a press
//   capture_probe click-unmoved TITLE X Y          sends the window titled TITLE a left click at
//                                                  client (X, Y) with no move before it, as a
//                                                  click comes whose moves were lost
//   capture_probe display-change TITLE             sends the window titled TITLE the
//                                                  WM_DISPLAYCHANGE Windows sends after a change
//                                                  of the monitor layout (Wine sends none)
//   capture_probe text-mask FACE HEIGHT W H TEXT OUT
//                                                  the coverage of TEXT drawn the way the
//                                                  program's labels draw it (GDI, antialiased,
//                                                  left, centred vertically, one line) in a
//                                                  W x H box, white on black, as a 32-bit .bmp;
//                                                  W and H 0: a box of the text's own extent
//                                                  (as the magnifier's panel lines measure it)
//   capture_probe put-text HEX...                  puts the text of these code points (hex, as
//                                                  4E2D) on the clipboard as CF_UNICODETEXT
//   capture_probe put-picture W H SEED FORM        puts a W x H picture of the sample windows'
//                                                  pattern on the clipboard, as FORM: dib24 (a
//                                                  bottom-up 24-bit CF_DIB) or bitmap (CF_BITMAP
//                                                  alone)
//   capture_probe blink                            prints the caret blink time this program
//                                                  reads (the system's setting)
//   capture_probe front FILE X Y W H SEED         one patterned window, not topmost, shown
//                                                  active and in front of the other windows;
//                                                  writes "ready" to FILE, runs until FILE.stop
//   capture_probe window-at X Y                    prints the title of the top-level window
//                                                  at desktop point (X, Y)
//   capture_probe layered TITLE X Y OUT            asks the visible window titled TITLE whose
//                                                  rectangle holds desktop point (X, Y) for the
//                                                  buffer it hands to UpdateLayeredWindow (the
//                                                  program's "screenshot.layered_buffer"
//                                                  message) and writes it as a 32-bit top-down
//                                                  .bmp, premultiplied alpha kept (exit code 2:
//                                                  no such window, 3: no answer)
//   capture_probe widgets TITLE NAME...            asks the visible window titled TITLE where
//                                                  its widgets of those names are (a test
//                                                  build's answer, widget_geometry_reply.h)
//                                                  and prints the answer, a line per name
//                                                  (exit code 2: no such window, 3: no answer)
//   capture_probe keys FILE                        a low-level keyboard hook that appends
//                                                  "down VK" / "up VK" (hex) for every key it is
//                                                  passed to FILE.log; writes "ready" to FILE
//                                                  once hooked; runs until FILE.stop exists
//   capture_probe display-monitors                 prints the monitors Wine reports now, one
//                                                  "left top right bottom" line each
#include <windows.h>
#include <gdiplus.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The colour of window-local pixel (x, y) of a window with this seed. The tests compute the
// same function, so every pixel of a capture can be checked.
COLORREF PatternAt(int x, int y, int seed)
{
    return RGB((x * 7 + seed * 40) & 0xFF, (y * 5 + seed * 90) & 0xFF, ((x + y) * 3 + seed * 60) & 0xFF);
}

struct Sample {
    RECT rect;
    int seed;
};

// The header of a 32-bit top-down picture of w x h pixels.
BITMAPINFO TopDown32(LONG w, LONG h)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    return bi;
}

LRESULT CALLBACK SampleProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        const int seed = (int)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
        const int w = rc.right, h = rc.bottom;
        std::vector<DWORD> pixels((size_t)w * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                COLORREF c = PatternAt(x, y, seed);
                pixels[(size_t)y * w + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            }
        const BITMAPINFO bi = TopDown32(w, h);
        SetDIBitsToDevice(dc, 0, 0, w, h, 0, 0, 0, h, pixels.data(), &bi, DIB_RGB_COLORS);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == WM_ERASEBKGND) return 1;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void WriteText(const std::wstring& path, const char* text)
{
    if (FILE* f = _wfopen(path.c_str(), L"w")) {
        std::fputs(text, f);
        std::fclose(f);
    }
}

void PumpUntilStopFile(const std::wstring& file)
{
    const std::wstring stop = file + L".stop";
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (FileExists(stop)) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
}

// A 32-bit top-down BMP of w x h pixels, rows `stride` bytes apart, written to path.
bool WriteTopDownBmp(const wchar_t* path, LONG w, LONG h, const BYTE* rows, size_t stride)
{
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof(ih);
    ih.biWidth = w;
    ih.biHeight = -h;
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + (DWORD)w * h * 4;
    FILE* f = _wfopen(path, L"wb");
    if (!f) return false;
    std::fwrite(&fh, sizeof(fh), 1, f);
    std::fwrite(&ih, sizeof(ih), 1, f);
    for (LONG y = 0; y < h; ++y) std::fwrite(rows + (size_t)y * stride, 1, (size_t)w * 4, f);
    std::fclose(f);
    return true;
}

// A window class of the probe's own, registered once per process.
HINSTANCE RegisterProbeClass(const wchar_t* name, WNDPROC proc)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    RegisterClassW(&wc);
    return wc.hInstance;
}

int ShowWindows(int argc, wchar_t** argv, bool topmost)
{
    const HINSTANCE instance = RegisterProbeClass(L"capture_e2e_sample", SampleProc);
    // On the desktop bench the samples are windows of the kind a person works with, handed to
    // the window manager; Wine makes a tool window an override-redirect window there, which
    // the manager never stacks (it stays above every window the manager keeps).
    const bool desktop = GetEnvironmentVariableW(L"SCREENSHOT_WM", nullptr, 0) > 0;
    std::vector<HWND> windows;
    for (int i = 3; i + 4 < argc; i += 5) {
        const int x = _wtoi(argv[i]), y = _wtoi(argv[i + 1]), w = _wtoi(argv[i + 2]), h = _wtoi(argv[i + 3]);
        const DWORD kind = desktop ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
        HWND hwnd =
            CreateWindowExW((topmost ? WS_EX_TOPMOST : 0) | kind, L"capture_e2e_sample", L"sample",
                            WS_POPUP | (topmost ? 0 : WS_DISABLED), x, y, w, h, nullptr, nullptr, instance, nullptr);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, _wtoi(argv[i + 4]));
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        UpdateWindow(hwnd);
        windows.push_back(hwnd);
    }
    GdiFlush();
    WriteText(argv[2], "ready\n");
    PumpUntilStopFile(argv[2]);
    for (HWND w : windows) DestroyWindow(w);
    return 0;
}

int ShowFront(int argc, wchar_t** argv)
{
    if (argc < 8) return 1;
    const HINSTANCE instance = RegisterProbeClass(L"capture_e2e_front", SampleProc);
    HWND hwnd = CreateWindowExW(0, L"capture_e2e_front", L"front", WS_POPUP, _wtoi(argv[3]), _wtoi(argv[4]),
                                _wtoi(argv[5]), _wtoi(argv[6]), nullptr, nullptr, instance, nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, _wtoi(argv[7]));
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
    UpdateWindow(hwnd);
    GdiFlush();
    WriteText(argv[2], "ready\n");
    PumpUntilStopFile(argv[2]);
    DestroyWindow(hwnd);
    return 0;
}

struct TitleSearch {
    const wchar_t* title;
    POINT at;
    HWND found;
};

BOOL CALLBACK FindLayered(HWND hwnd, LPARAM lp)
{
    auto* search = reinterpret_cast<TitleSearch*>(lp);
    wchar_t title[128] = {};
    GetWindowTextW(hwnd, title, 128);
    RECT r;
    if (IsWindowVisible(hwnd) && wcscmp(title, search->title) == 0 && GetWindowRect(hwnd, &r) &&
        PtInRect(&r, search->at)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The buffer as it arrives: rows in several messages.
struct LayeredReply {
    LONG width = 0, height = 0, paints = 0, rowsSeen = 0;
    std::vector<BYTE> pixels;
} layeredReply;

LRESULT CALLBACK LayeredReceiver(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_COPYDATA) {
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lp);
        // "LBUF": width, height, paints, first row, row count, then those rows.
        LONG header[5];
        if (copy->dwData == 0x4C425546 && copy->cbData >= sizeof(header)) {
            std::memcpy(header, copy->lpData, sizeof(header));
            LayeredReply& r = layeredReply;
            const size_t rowBytes = (size_t)header[0] * 4;
            if (r.pixels.empty()) {
                r.width = header[0];
                r.height = header[1];
                r.pixels.resize(rowBytes * header[1]);
            }
            r.paints = header[2];
            const BYTE* rows = static_cast<const BYTE*>(copy->lpData) + sizeof(header);
            if (header[0] == r.width && header[3] >= 0 && header[3] + header[4] <= r.height &&
                copy->cbData >= sizeof(header) + rowBytes * header[4]) {
                std::memcpy(r.pixels.data() + rowBytes * header[3], rows, rowBytes * header[4]);
                r.rowsSeen += header[4];
            }
        }
        return TRUE;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

int ReadLayered(const wchar_t* title, int x, int y, const wchar_t* out)
{
    TitleSearch search{title, POINT{x, y}, nullptr};
    EnumWindows(FindLayered, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return 2;
    const HINSTANCE instance = RegisterProbeClass(L"capture_e2e_layered", LayeredReceiver);
    HWND receiver =
        CreateWindowExW(0, L"capture_e2e_layered", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    DWORD_PTR answer = 0;
    // The window answers by sending WM_COPYDATA back while this call waits.
    SendMessageTimeoutW(search.found, RegisterWindowMessageW(L"screenshot.layered_buffer"), (WPARAM)receiver, 0,
                        SMTO_NORMAL, 10000, &answer);
    DestroyWindow(receiver);
    const LONG w = layeredReply.width, h = layeredReply.height;
    if (w <= 0 || h <= 0 || layeredReply.rowsSeen != h) return 3;
    if (!WriteTopDownBmp(out, w, h, reinterpret_cast<const BYTE*>(layeredReply.pixels.data()), (size_t)w * 4)) return 4;
    std::printf("%ld %ld %ld\n", w, h, layeredReply.paints);
    return 0;
}

BOOL CALLBACK FindTitled(HWND hwnd, LPARAM lp)
{
    auto* search = reinterpret_cast<TitleSearch*>(lp);
    wchar_t title[128] = {};
    GetWindowTextW(hwnd, title, 128);
    if (IsWindowVisible(hwnd) && wcscmp(title, search->title) == 0) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

std::string widgetAnswer;
bool widgetAnswered = false;

LRESULT CALLBACK WidgetReceiver(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_COPYDATA) {
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lp);
        if (copy->dwData == 0x5747454F) {  // "WGEO"
            widgetAnswer.assign(static_cast<const char*>(copy->lpData), copy->cbData);
            widgetAnswered = true;
        }
        return TRUE;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

int AskWidgets(int argc, wchar_t** argv)
{
    TitleSearch search{argv[2], POINT{}, nullptr};
    EnumWindows(FindTitled, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return 2;
    std::wstring names;
    for (int i = 3; i < argc; ++i) names += std::wstring(argv[i]) + L"\n";
    const HINSTANCE instance = RegisterProbeClass(L"capture_e2e_widgets", WidgetReceiver);
    HWND receiver =
        CreateWindowExW(0, L"capture_e2e_widgets", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    COPYDATASTRUCT request{0x5747454F, (DWORD)(names.size() * sizeof(wchar_t)), (void*)names.data()};
    DWORD_PTR answer = 0;
    // The window answers by sending WM_COPYDATA back while this call waits.
    SendMessageTimeoutW(search.found, WM_COPYDATA, (WPARAM)receiver, (LPARAM)&request, SMTO_NORMAL, 10000, &answer);
    DestroyWindow(receiver);
    if (!widgetAnswered) return 3;
    std::fwrite(widgetAnswer.data(), 1, widgetAnswer.size(), stdout);
    return 0;
}

int ShowGuard(int argc, wchar_t** argv)
{
    if (argc < 5) return 1;
    const HINSTANCE instance = RegisterProbeClass(argv[2], DefWindowProcW);
    // Hidden: the guard is found by class and title, whether shown or not.
    HWND hwnd = CreateWindowExW(0, argv[2], argv[3], WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
    WriteText(argv[4], hwnd ? "ready\n" : "failed\n");
    PumpUntilStopFile(argv[4]);
    DestroyWindow(hwnd);
    return 0;
}

// Opens the clipboard with a window of our own, so that other openers are locked out. Wine's
// X11 bridge holds it open while it hands a new clipboard to X, which on a busy machine takes
// longer than a second: the probe waits up to ten.
class ClipboardOpen {
public:
    ClipboardOpen()
    {
        window_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        for (int i = 0; i < 500 && !open_; ++i) {
            open_ = OpenClipboard(window_) != FALSE;
            if (!open_) Sleep(20);
        }
    }
    ~ClipboardOpen()
    {
        if (open_) CloseClipboard();
        DestroyWindow(window_);
    }
    bool IsOpen() const { return open_; }

private:
    HWND window_ = nullptr;
    bool open_ = false;
};

int ReadClipboard(const wchar_t* out)
{
    ClipboardOpen clipboard;
    if (!clipboard.IsOpen()) return 3;
    HANDLE h = GetClipboardData(CF_DIB);
    if (!h) return 2;
    const SIZE_T size = GlobalSize(h);
    const BYTE* dib = static_cast<const BYTE*>(GlobalLock(h));
    if (!dib) return 2;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfSize = (DWORD)(sizeof(fh) + size);
    const BITMAPINFOHEADER* ih = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    DWORD table = ih->biClrUsed ? ih->biClrUsed * 4 : (ih->biBitCount <= 8 ? (1u << ih->biBitCount) * 4 : 0);
    if (ih->biCompression == BI_BITFIELDS) table = 12;
    fh.bfOffBits = (DWORD)(sizeof(fh) + ih->biSize + table);
    FILE* f = _wfopen(out, L"wb");
    if (f) {
        std::fwrite(&fh, sizeof(fh), 1, f);
        std::fwrite(dib, 1, size, f);
        std::fclose(f);
    }
    GlobalUnlock(h);
    return f ? 0 : 4;
}

// A packed bottom-up DIB of w x h at `bits` a pixel in new global memory: its header filled in,
// its rows left for the caller (locked; the caller unlocks).
BITMAPINFOHEADER* NewPackedDib(HGLOBAL* mem, int w, int h, int bits)
{
    const size_t stride = ((w * bits + 31) & ~31) / 8;
    *mem = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + stride * h);
    auto* ih = static_cast<BITMAPINFOHEADER*>(GlobalLock(*mem));
    *ih = BITMAPINFOHEADER{};
    ih->biSize = sizeof(*ih);
    ih->biWidth = w;
    ih->biHeight = h;
    ih->biPlanes = 1;
    ih->biBitCount = (WORD)bits;
    return ih;
}

int PutMarker()
{
    ClipboardOpen clipboard;
    if (!clipboard.IsOpen()) return 3;
    EmptyClipboard();
    const int w = 4, h = 3;
    HGLOBAL mem = nullptr;
    BITMAPINFOHEADER* ih = NewPackedDib(&mem, w, h, 32);
    DWORD* px = reinterpret_cast<DWORD*>(ih + 1);
    for (int i = 0; i < w * h; ++i) px[i] = 0x00123456 + i;
    GlobalUnlock(mem);
    return SetClipboardData(CF_DIB, mem) ? 0 : 5;
}

int Decode(const wchar_t* in, const wchar_t* out)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    int rc = 2;
    {
        Gdiplus::Bitmap image(in);
        if (image.GetLastStatus() == Gdiplus::Ok) {
            const int w = image.GetWidth(), h = image.GetHeight();
            Gdiplus::Rect all(0, 0, w, h);
            Gdiplus::BitmapData data{};
            if (image.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) == Gdiplus::Ok) {
                if (WriteTopDownBmp(out, w, h, static_cast<const BYTE*>(data.Scan0), (size_t)data.Stride)) rc = 0;
                image.UnlockBits(&data);
            }
        }
    }
    Gdiplus::GdiplusShutdown(token);
    return rc;
}

FILE* keyLog = nullptr;

LRESULT CALLBACK KeyLogProc(int code, WPARAM wp, LPARAM lp)
{
    if (code == HC_ACTION && keyLog) {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
        const bool up = wp == WM_KEYUP || wp == WM_SYSKEYUP;
        std::fprintf(keyLog, "%s %02lX\n", up ? "up" : "down", key->vkCode);
        std::fflush(keyLog);
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

// Hooks installed later are asked first, so whatever a hook of the program under test
// swallows never reaches this log.
int LogKeys(const std::wstring& file)
{
    keyLog = _wfopen((file + L".log").c_str(), L"w");
    if (!keyLog) return 2;
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyLogProc, GetModuleHandleW(nullptr), 0);
    WriteText(file, hook ? "ready\n" : "failed\n");
    if (hook) PumpUntilStopFile(file);
    if (hook) UnhookWindowsHookEx(hook);
    std::fclose(keyLog);
    return hook ? 0 : 3;
}

int ReadClipboardText(const wchar_t* out)
{
    ClipboardOpen clipboard;
    if (!clipboard.IsOpen()) return 3;
    HANDLE h = GetClipboardData(CF_UNICODETEXT);
    const wchar_t* text = h ? static_cast<const wchar_t*>(GlobalLock(h)) : nullptr;
    if (!text) return 2;
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8((size_t)(bytes > 0 ? bytes - 1 : 0), '\0');
    if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), bytes, nullptr, nullptr);
    GlobalUnlock(h);
    FILE* f = _wfopen(out, L"wb");
    if (!f) return 4;
    std::fwrite(utf8.data(), 1, utf8.size(), f);
    std::fclose(f);
    return 0;
}

int PutText(int argc, wchar_t** argv)
{
    std::wstring text;
    for (int i = 2; i < argc; ++i) text += static_cast<wchar_t>(wcstoul(argv[i], nullptr, 16));
    ClipboardOpen clipboard;
    if (!clipboard.IsOpen()) return 3;
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(mem), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(mem);
    return SetClipboardData(CF_UNICODETEXT, mem) ? 0 : 5;
}

int PutPicture(int width, int height, int seed, const std::wstring& form)
{
    if (width <= 0 || height <= 0) return 2;
    HBITMAP bitmap = nullptr;
    HGLOBAL mem = nullptr;
    if (form == L"bitmap") {
        HDC screen = GetDC(nullptr);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) SetPixel(dc, x, y, PatternAt(x, y, seed));
        SelectObject(dc, old);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    } else if (form == L"dib24") {
        const int stride = ((width * 24 + 31) & ~31) / 8;
        BITMAPINFOHEADER* ih = NewPackedDib(&mem, width, height, 24);
        BYTE* rows = reinterpret_cast<BYTE*>(ih + 1);
        for (int y = 0; y < height; ++y) {
            BYTE* row = rows + (size_t)(height - 1 - y) * stride;
            for (int x = 0; x < width; ++x) {
                const COLORREF c = PatternAt(x, y, seed);
                row[x * 3] = GetBValue(c), row[x * 3 + 1] = GetGValue(c), row[x * 3 + 2] = GetRValue(c);
            }
        }
        GlobalUnlock(mem);
    } else {
        return 2;
    }
    ClipboardOpen clipboard;
    if (!clipboard.IsOpen()) return 3;
    EmptyClipboard();
    return SetClipboardData(bitmap ? CF_BITMAP : CF_DIB, bitmap ? (HANDLE)bitmap : (HANDLE)mem) ? 0 : 5;
}

int SendHeldMove(const wchar_t* title, int x, int y)
{
    HWND window = FindWindowW(nullptr, title);
    if (!window) return 2;
    SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    return 0;
}

int SendUnmovedClick(const wchar_t* title, int x, int y)
{
    HWND window = FindWindowW(nullptr, title);
    if (!window) return 2;
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    return 0;
}

int SendDisplayChange(const wchar_t* title)
{
    HWND window = FindWindowW(nullptr, title);
    if (!window) return 2;
    // Sent, not posted: when this returns the window has handled it.
    SendMessageW(window, WM_DISPLAYCHANGE, 32,
                 MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    return 0;
}

}  // namespace

int TextMask(const wchar_t* face, int height, int w, int h, const wchar_t* text, const wchar_t* out)
{
    LOGFONTW lf{};
    lf.lfHeight = -height;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    if (w <= 0 || h <= 0) {
        HDC measure = CreateCompatibleDC(nullptr);
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(measure, font);
        SIZE extent{};
        GetTextExtentPoint32W(measure, text, (int)wcslen(text), &extent);
        SelectObject(measure, old);
        DeleteObject(font);
        DeleteDC(measure);
        w = extent.cx;
        h = extent.cy;
        if (w <= 0 || h <= 0) return 3;
    }
    const BITMAPINFO bi = TopDown32(w, h);
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp) return 2;
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    std::memset(bits, 0, (size_t)w * h * 4);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    RECT rc{0, 0, w, h};
    DrawTextW(dc, text, -1, &rc, DT_LEFT | DT_NOPREFIX | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    GdiFlush();
    SelectObject(dc, oldFont);
    DeleteObject(font);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(BITMAPINFOHEADER);
    fh.bfSize = fh.bfOffBits + (DWORD)w * h * 4;
    FILE* f = _wfopen(out, L"wb");
    if (f) {
        std::fwrite(&fh, sizeof(fh), 1, f);
        std::fwrite(&bi.bmiHeader, sizeof(bi.bmiHeader), 1, f);
        std::fwrite(bits, 4, (size_t)w * h, f);
        std::fclose(f);
    }
    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    DeleteDC(dc);
    return f ? 0 : 4;
}

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) return 1;
    const std::wstring command = argv[1];
    if (command == L"windows" && argc >= 3) return ShowWindows(argc, argv, true);
    if (command == L"plain-windows" && argc >= 3) return ShowWindows(argc, argv, false);
    if (command == L"window-at" && argc >= 4) {
        wchar_t title[256] = {};
        GetWindowTextW(GetAncestor(WindowFromPoint(POINT{_wtoi(argv[2]), _wtoi(argv[3])}), GA_ROOT), title, 256);
        std::printf("%ls\n", title);
        return 0;
    }
    if (command == L"guard") return ShowGuard(argc, argv);
    if (command == L"front") return ShowFront(argc, argv);
    if (command == L"layered" && argc >= 6) return ReadLayered(argv[2], _wtoi(argv[3]), _wtoi(argv[4]), argv[5]);
    if (command == L"widgets" && argc >= 4) return AskWidgets(argc, argv);
    if (command == L"clipboard" && argc >= 3) return ReadClipboard(argv[2]);
    if (command == L"clipboard-text" && argc >= 3) return ReadClipboardText(argv[2]);
    if (command == L"mark") return PutMarker();
    if (command == L"decode" && argc >= 4) return Decode(argv[2], argv[3]);
    if (command == L"keys" && argc >= 3) return LogKeys(argv[2]);
    if (command == L"put-text" && argc >= 3) return PutText(argc, argv);
    if (command == L"put-picture" && argc >= 6)
        return PutPicture(_wtoi(argv[2]), _wtoi(argv[3]), _wtoi(argv[4]), argv[5]);
    if (command == L"blink") {
        std::printf("%u\n", GetCaretBlinkTime());
        return 0;
    }
    if (command == L"text-mask" && argc >= 8)
        return TextMask(argv[2], _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]), argv[6], argv[7]);
    if (command == L"move-held" && argc >= 5) return SendHeldMove(argv[2], _wtoi(argv[3]), _wtoi(argv[4]));
    if (command == L"click-unmoved" && argc >= 5) return SendUnmovedClick(argv[2], _wtoi(argv[3]), _wtoi(argv[4]));
    if (command == L"display-change" && argc >= 3) return SendDisplayChange(argv[2]);
    if (command == L"display-monitors") {
        EnumDisplayMonitors(
            nullptr, nullptr,
            [](HMONITOR, HDC, LPRECT r, LPARAM) -> BOOL {
                std::printf("%ld %ld %ld %ld\n", r->left, r->top, r->right, r->bottom);
                return TRUE;
            },
            0);
        return 0;
    }
    return 1;
}
