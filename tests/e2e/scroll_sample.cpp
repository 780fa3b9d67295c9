// The scrolling capture's sample page for the end-to-end tests and the benchmark: a window
// whose client area shows a long page under a sticky header and above a footer (sideways: a
// page of columns right of a frozen first column), scrolled by the wheel, its scroll bar and
// its keys. The page is drawn once into a picture and the client shows part of it; the whole
// picture a capture of the client from the first position to the last would give is written
// as a .bmp, so a test compares pixels, not sizes.
//
//   scroll_sample FILE X Y W H [options]    the window at X, Y, W x H (its client area less the
//                                           scroll bar); writes FILE once shown (below); runs
//                                           until FILE.stop exists
//     --sideways       the page scrolls right instead of down
//     --page N         the page's length in pixels along the scroll (default 6000)
//     --notch N        pixels a wheel notch scrolls (default 90); more than the client is a fling
//     --header N       the sticky header's rows (sideways: the frozen column's width; default 48)
//     --footer N       the footer's rows (sideways: none; default 24)
//     --no-picture     skip writing the picture
//
// FILE then holds "ready LEFT TOP WIDTH HEIGHT HEADER FOOTER PAGE": the client area in desktop
// pixels, the bands and the page's length; FILE.bmp the tall (or wide) picture: header, the
// whole page, footer. FILE.pos holds the scroll position after every change, for a reader
// outside Wine: the sample replaces it whole, which fails while a program under Wine holds it
// open, so a reader under Wine asks the window instead: kPositionQuery (WM_APP + 1) answers
// the scroll position, always the current one.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr UINT kPositionQuery = WM_APP + 1;

struct Options {
    bool sideways = false;
    int page = 6000, notch = 90, header = 48, footer = 24;
    bool picture = true;
};

// A 32-bit top-down picture with a DC to draw into.
struct Picture {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    uint32_t* bits = nullptr;
    int width = 0, height = 0;

    bool Make(int w, int h)
    {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* p = nullptr;
        bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        if (!bitmap) return false;
        dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bitmap);
        bits = static_cast<uint32_t*>(p);
        width = w;
        height = h;
        return true;
    }
};

struct Sample {
    Options options;
    std::wstring file;
    HWND window = nullptr;
    int across = 0, along = 0;  // the client's size across and along the scroll
    int position = 0, last = 0;
    // The tall picture: header, page, footer, along the scroll (sideways it is wide).
    Picture tall;
} g;

void Fill(HDC dc, int x, int y, int w, int h, COLORREF colour)
{
    const RECT r{x, y, x + w, y + h};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

HFONT Font(int height, int weight)
{
    return CreateFontW(-height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, L"Tahoma");
}

void Text(HDC dc, int x, int y, const std::wstring& text, COLORREF colour)
{
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, x, y, text.c_str(), (int)text.size());
}

const wchar_t* const kWords[] = {L"quick", L"brown", L"fox", L"jumps", L"over", L"the", L"lazy", L"dog", L"while",
                                 L"pages", L"scroll", L"by", L"one", L"row", L"at", L"a", L"time", L"and", L"never",
                                 L"repeat", L"stitched", L"exactly"};

std::wstring Sentence(int n)
{
    std::wstring s;
    uint32_t v = (uint32_t)n * 2654435761u + 12345u;
    const int words = 4 + (int)(v % 9);
    for (int i = 0; i < words; ++i) {
        v = v * 1103515245u + 12345u;
        if (i) s += L' ';
        s += kWords[(v >> 16) % (sizeof(kWords) / sizeof(kWords[0]))];
    }
    return s;
}

COLORREF Hue(int n)
{
    static const COLORREF hues[] = {RGB(231, 76, 60), RGB(46, 204, 113), RGB(52, 152, 219), RGB(155, 89, 182),
                                    RGB(241, 196, 15), RGB(26, 188, 156), RGB(230, 126, 34), RGB(52, 73, 94)};
    return hues[n % 8];
}

// Down the page: rows of 40 pixels, each with a coloured mark, its number and a sentence, a
// thin rule between them. Sideways: columns of 120 pixels, each with a bar, its number and
// three words.
void DrawPage(HDC dc, int offset, int across, int length, bool sideways)
{
    HFONT font = Font(15, FW_NORMAL);
    HGDIOBJ old = SelectObject(dc, font);
    const int item = sideways ? 120 : 40;
    for (int n = 0; n * item < length; ++n) {
        const int at = offset + n * item;
        const COLORREF back = n % 2 ? RGB(245, 247, 250) : RGB(255, 255, 255);
        wchar_t number[32];
        std::swprintf(number, 32, L"%04d", n + 1);
        if (!sideways) {
            Fill(dc, 0, at, across, item, back);
            Fill(dc, 0, at + item - 1, across, 1, RGB(220, 224, 230));
            Fill(dc, 12, at + 12, 16, 16, Hue(n));
            Text(dc, 38, at + 11, number, RGB(120, 130, 140));
            Text(dc, 90, at + 11, Sentence(n), RGB(30, 30, 30));
        } else {
            Fill(dc, at, 0, item, across, back);
            Fill(dc, at + item - 1, 0, 1, across, RGB(220, 224, 230));
            Fill(dc, at + 10, 10, 100, 8, Hue(n));
            Text(dc, at + 10, 26, number, RGB(120, 130, 140));
            for (int line = 0; line * 22 + 50 < across - 16; ++line)
                Text(dc, at + 10, 50 + line * 22, kWords[(n * 7 + line * 3) % 22], RGB(30, 30, 30));
        }
    }
    SelectObject(dc, old);
    DeleteObject(font);
}

void DrawBands(HDC dc, int across)
{
    HFONT font = Font(17, FW_BOLD);
    HGDIOBJ old = SelectObject(dc, font);
    const Options& o = g.options;
    if (!o.sideways) {
        Fill(dc, 0, 0, across, o.header, RGB(36, 52, 71));
        Text(dc, 14, (o.header - 18) / 2, L"Sample page  \x2014  sticky header", RGB(255, 255, 255));
        const int footerAt = o.header + o.page;
        if (o.footer > 0) {
            Fill(dc, 0, footerAt, across, o.footer, RGB(232, 236, 241));
            Fill(dc, 0, footerAt, across, 1, RGB(190, 197, 206));
            SelectObject(dc, old);
            DeleteObject(font);
            font = Font(13, FW_NORMAL);
            old = SelectObject(dc, font);
            Text(dc, 14, footerAt + (o.footer - 14) / 2, L"footer  \x2014  stays at the bottom", RGB(80, 90, 100));
        }
    } else {
        Fill(dc, 0, 0, o.header, across, RGB(36, 52, 71));
        for (int line = 0; line * 40 + 12 < across; ++line) {
            wchar_t label[16];
            std::swprintf(label, 16, L"R%d", line + 1);
            Text(dc, 10, 12 + line * 40, label, RGB(255, 255, 255));
        }
    }
    SelectObject(dc, old);
    DeleteObject(font);
}

bool WriteBmp(const std::wstring& path, const Picture& p)
{
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof(ih);
    ih.biWidth = p.width;
    ih.biHeight = -p.height;
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + (DWORD)p.width * p.height * 4;
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) return false;
    std::fwrite(&fh, sizeof(fh), 1, f);
    std::fwrite(&ih, sizeof(ih), 1, f);
    std::fwrite(p.bits, 4, (size_t)p.width * p.height, f);
    std::fclose(f);
    return true;
}

void WriteText(const std::wstring& path, const std::string& text)
{
    // Written whole under another name and then moved over, so a reader never sees half of it.
    const std::wstring part = path + L".part";
    if (FILE* f = _wfopen(part.c_str(), L"w")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
        MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
}

void UpdateBar()
{
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    si.nMin = 0;
    si.nMax = g.options.page - 1;
    si.nPage = (UINT)(g.along - g.options.header - (g.options.sideways ? 0 : g.options.footer));
    si.nPos = g.position;
    SetScrollInfo(g.window, g.options.sideways ? SB_HORZ : SB_VERT, &si, TRUE);
}

void ScrollTo(int position)
{
    position = std::clamp(position, 0, g.last);
    if (position == g.position) return;
    g.position = position;
    UpdateBar();
    InvalidateRect(g.window, nullptr, FALSE);
    UpdateWindow(g.window);
    WriteText(g.file + L".pos", std::to_string(position) + "\n");
}

void Paint(HDC dc)
{
    const Options& o = g.options;
    const int footer = o.sideways ? 0 : o.footer;
    const int view = g.along - o.header - footer;
    if (!o.sideways) {
        BitBlt(dc, 0, 0, g.across, o.header, g.tall.dc, 0, 0, SRCCOPY);
        BitBlt(dc, 0, o.header, g.across, view, g.tall.dc, 0, o.header + g.position, SRCCOPY);
        BitBlt(dc, 0, o.header + view, g.across, footer, g.tall.dc, 0, o.header + o.page, SRCCOPY);
    } else {
        BitBlt(dc, 0, 0, o.header, g.across, g.tall.dc, 0, 0, SRCCOPY);
        BitBlt(dc, o.header, 0, view, g.across, g.tall.dc, o.header + g.position, 0, SRCCOPY);
    }
}

int LineStep() { return 20; }
int PageStep() { return g.along - g.options.header - (g.options.sideways ? 0 : g.options.footer) - 40; }

void OnScrollBar(WPARAM wp)
{
    switch (LOWORD(wp)) {
    case SB_LINEUP: ScrollTo(g.position - LineStep()); break;
    case SB_LINEDOWN: ScrollTo(g.position + LineStep()); break;
    case SB_PAGEUP: ScrollTo(g.position - PageStep()); break;
    case SB_PAGEDOWN: ScrollTo(g.position + PageStep()); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(g.last); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(g.window, g.options.sideways ? SB_HORZ : SB_VERT, &si);
        ScrollTo(si.nTrackPos);
        break;
    }
    }
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
        const int notches = GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA;
        // Down the page for a wheel turned towards the person; sideways the vertical wheel
        // scrolls right as well, the horizontal one the way it is tilted.
        const int steps = msg == WM_MOUSEHWHEEL ? notches : -notches;
        ScrollTo(g.position + steps * g.options.notch);
        return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL: OnScrollBar(wp); return 0;
    case WM_KEYDOWN: {
        const bool back = wp == VK_UP || wp == VK_LEFT, on = wp == VK_DOWN || wp == VK_RIGHT;
        if (back || on) ScrollTo(g.position + (on ? LineStep() : -LineStep()));
        if (wp == VK_NEXT) ScrollTo(g.position + PageStep());
        if (wp == VK_PRIOR) ScrollTo(g.position - PageStep());
        if (wp == VK_HOME) ScrollTo(0);
        if (wp == VK_END) ScrollTo(g.last);
        return 0;
    }
    case WM_MOUSEACTIVATE: return MA_ACTIVATE;
    case kPositionQuery: return g.position;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 6) return 1;
    g.file = argv[1];
    const int x = _wtoi(argv[2]), y = _wtoi(argv[3]), w = _wtoi(argv[4]), h = _wtoi(argv[5]);
    Options& o = g.options;
    for (int i = 6; i < argc; ++i) {
        const std::wstring a = argv[i];
        const int value = i + 1 < argc ? _wtoi(argv[i + 1]) : 0;
        if (a == L"--sideways") o.sideways = true;
        else if (a == L"--no-picture") o.picture = false;
        else if (a == L"--page") o.page = value, ++i;
        else if (a == L"--notch") o.notch = value, ++i;
        else if (a == L"--header") o.header = value, ++i;
        else if (a == L"--footer") o.footer = value, ++i;
    }
    if (o.sideways) o.footer = 0;

    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = L"scroll_sample";
    RegisterClassW(&wc);
    const DWORD bar = o.sideways ? WS_HSCROLL : WS_VSCROLL;
    // On the desktop bench a window of the kind a person works with, handed to the manager.
    const bool desktop = GetEnvironmentVariableW(L"SCREENSHOT_WM", nullptr, 0) > 0;
    g.window = CreateWindowExW(desktop ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW, wc.lpszClassName, L"scroll sample",
                               WS_POPUP | bar, x, y, w, h, nullptr, nullptr, wc.hInstance, nullptr);
    RECT client{};
    GetClientRect(g.window, &client);
    g.across = o.sideways ? client.bottom : client.right;
    g.along = o.sideways ? client.right : client.bottom;
    const int footer = o.sideways ? 0 : o.footer;
    const int view = g.along - o.header - footer;
    g.last = std::max(0, o.page - view);
    const int tallLength = o.header + o.page + footer;
    if (!(o.sideways ? g.tall.Make(tallLength, g.across) : g.tall.Make(g.across, tallLength))) return 2;
    DrawPage(g.tall.dc, o.header, g.across, o.page, o.sideways);
    DrawBands(g.tall.dc, g.across);
    GdiFlush();
    for (size_t i = 0; i < (size_t)g.tall.width * g.tall.height; ++i) g.tall.bits[i] &= 0x00FFFFFFu;
    if (o.picture && !WriteBmp(g.file + L".bmp", g.tall)) return 3;
    UpdateBar();
    ShowWindow(g.window, SW_SHOW);
    SetForegroundWindow(g.window);
    UpdateWindow(g.window);
    GdiFlush();

    POINT origin{0, 0};
    ClientToScreen(g.window, &origin);
    char ready[160];
    std::snprintf(ready, sizeof ready, "ready %ld %ld %ld %ld %d %d %d\n", origin.x, origin.y, client.right,
                  client.bottom, o.header, footer, o.page);
    WriteText(g.file + L".pos", "0\n");
    WriteText(g.file, ready);

    const std::wstring stop = g.file + L".stop";
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (FileExists(stop)) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    DestroyWindow(g.window);
    return 0;
}
