#include "clipboard_output.h"

#include <cstring>

namespace {

struct DibLayout {
    WORD bitCount;
    DWORD tableBytes;
};

// Rounds the depth up to one the clipboard format gets here, with four bytes for each table entry:
// 4 bits give 16 entries, so 64 bytes. A 32-bit capture takes the last case and needs no table.
DibLayout LayoutFor(int bitsPerPixel)
{
    if (bitsPerPixel <= 1) return {1, 8};
    if (bitsPerPixel <= 4) return {4, 64};
    if (bitsPerPixel <= 8) return {8, 1024};
    return {24, 0};
}

}  // namespace

bool OpenClipboardPatiently(HWND owner)
{
    // A single attempt would lose the capture to a viewer's moment.
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (OpenClipboard(owner)) return true;
        Sleep(25);
    }
    return false;
}

bool CopyBitmapToClipboard(HBITMAP bitmap)
{
    if (!OpenClipboardPatiently()) return false;
    EmptyClipboard();

    BITMAP description{};
    GetObjectW(bitmap, sizeof(description), &description);
    const DibLayout layout = LayoutFor(description.bmBitsPixel);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = description.bmWidth;
    header.biHeight = description.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = layout.bitCount;
    header.biCompression = BI_RGB;

    HDC screen = GetDC(nullptr);
    HPALETTE oldPalette = SelectPalette(screen, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    RealizePalette(screen);
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(header.biHeight), nullptr, reinterpret_cast<BITMAPINFO*>(&header),
              DIB_RGB_COLORS);
    // Used when GetDIBits left the size at zero. Rows are padded to 32 bits: 5 pixels at 24 bits
    // are 120 bits, rounded up to 128, so 16 bytes a row.
    if (header.biSizeImage == 0)
        header.biSizeImage = ((layout.bitCount * header.biWidth + 31) & ~31) / 8 * header.biHeight;

    bool handedOver = false;
    const SIZE_T bytes = header.biSizeImage + layout.tableBytes + sizeof(BITMAPINFOHEADER);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        auto* dib = static_cast<BYTE*>(GlobalLock(memory));
        std::memcpy(dib, &header, sizeof(header));
        const int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(header.biHeight),
                                    dib + sizeof(BITMAPINFOHEADER) + layout.tableBytes,
                                    reinterpret_cast<BITMAPINFO*>(dib), DIB_RGB_COLORS);
        GlobalUnlock(memory);
        // Once SetClipboardData succeeds the system owns the block and it must not be freed here;
        // after a failure it is still ours.
        if (lines > 0 && SetClipboardData(CF_DIB, memory))
            handedOver = true;
        else
            GlobalFree(memory);
    }
    CloseClipboard();
    SelectPalette(screen, oldPalette, FALSE);
    ReleaseDC(nullptr, screen);
    return handedOver;
}

bool CopyTextToClipboard(const std::wstring& text, HWND owner)
{
    if (!OpenClipboardPatiently(owner)) return false;
    EmptyClipboard();
    bool handedOver = false;
    // Counts the terminating null that CF_UNICODETEXT requires: "abc" takes 8 bytes, and an empty
    // text still takes 2.
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        if (SetClipboardData(CF_UNICODETEXT, memory))
            handedOver = true;
        else
            GlobalFree(memory);
    }
    CloseClipboard();
    return handedOver;
}
