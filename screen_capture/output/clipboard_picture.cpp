#include "clipboard_picture.h"

#include "bitmap_conversions.h"
#include "clipboard_output.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr LONG kMaxSide = 16384;
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

bool Acceptable(LONG width, LONG height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           (long long)width * height <= kMaxPixels;
}

// A 32-bit top-down section of the size, and its pixels.
HBITMAP NewPicture(LONG width, LONG height, uint32_t** pixels)
{
    const BITMAPINFO bi = TopDownBitmapInfo(width, height);
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    *pixels = static_cast<uint32_t*>(bits);
    return picture;
}

void MakeOpaque(uint32_t* pixels, LONG width, LONG height)
{
    GdiFlush();
    for (size_t i = 0, n = (size_t)width * height; i < n; ++i) pixels[i] |= 0xFF000000u;
}

// Where the rows start and how many bytes they take, by the header; 0 for a DIB this does
// not take.
size_t RowsOffset(const BITMAPINFOHEADER& h, size_t* rowBytes)
{
    const DWORD compression = h.biCompression;
    if (compression != BI_RGB && compression != BI_BITFIELDS && compression != BI_RLE8 && compression != BI_RLE4)
        return 0;
    const WORD bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
    if ((compression == BI_RLE8 && bits != 8) || (compression == BI_RLE4 && bits != 4) ||
        (compression == BI_BITFIELDS && bits != 16 && bits != 32))
        return 0;
    // The three masks follow a 40-byte header; the longer headers hold them.
    size_t offset = h.biSize + (compression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER) ? 12 : 0);
    const DWORD colours = h.biClrUsed ? h.biClrUsed : bits <= 8 ? (1u << bits) : 0;
    if (colours > 256 && bits <= 8) return 0;
    offset += (size_t)colours * sizeof(RGBQUAD);
    const size_t stride = (((size_t)h.biWidth * bits + 31) & ~(size_t)31) / 8;
    const bool runLength = compression == BI_RLE8 || compression == BI_RLE4;
    *rowBytes = runLength ? h.biSizeImage : stride * (size_t)std::abs(h.biHeight);
    return *rowBytes ? offset : 0;
}

}  // namespace

HBITMAP PictureFromPackedDib(const void* dib, size_t bytes, SIZE* size)
{
    if (!dib || bytes < sizeof(BITMAPINFOHEADER)) return nullptr;
    const auto& h = *static_cast<const BITMAPINFOHEADER*>(dib);
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > bytes || h.biPlanes != 1) return nullptr;
    const LONG width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (!Acceptable(width, height)) return nullptr;
    size_t rowBytes = 0;
    const size_t offset = RowsOffset(h, &rowBytes);
    if (offset == 0 || offset > bytes || rowBytes > bytes - offset) return nullptr;
    uint32_t* pixels = nullptr;
    HBITMAP picture = NewPicture(width, height, &pixels);
    if (!picture) return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    const BYTE* rows = static_cast<const BYTE*>(dib) + offset;
    const int lines = SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, rows,
                                        static_cast<const BITMAPINFO*>(dib), DIB_RGB_COLORS);
    SelectObject(dc, old);
    DeleteDC(dc);
    if (lines <= 0) {
        DeleteObject(picture);
        return nullptr;
    }
    MakeOpaque(pixels, width, height);
    if (size) *size = SIZE{width, height};
    return picture;
}

bool ClipboardHasPicture()
{
    return IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_DIBV5) ||
           IsClipboardFormatAvailable(CF_BITMAP);
}

HBITMAP ReadClipboardPicture(SIZE* size)
{
    if (!ClipboardHasPicture() || !OpenClipboardPatiently()) return nullptr;
    HBITMAP picture = nullptr;
    if (HANDLE dib = GetClipboardData(CF_DIB)) {
        if (const void* data = GlobalLock(dib)) {
            picture = PictureFromPackedDib(data, GlobalSize(dib), size);
            GlobalUnlock(dib);
        }
    } else if (HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) {
        // The clipboard keeps this one: its pixels are read out.
        BITMAP description{};
        if (GetObjectW(bitmap, sizeof(description), &description) &&
            Acceptable(description.bmWidth, description.bmHeight)) {
            const LONG width = description.bmWidth, height = description.bmHeight;
            uint32_t* pixels = nullptr;
            picture = NewPicture(width, height, &pixels);
            BITMAPINFO bi = TopDownBitmapInfo(width, height);
            HDC screen = GetDC(nullptr);
            const bool read = picture && GetDIBits(screen, bitmap, 0, height, pixels, &bi, DIB_RGB_COLORS) == height;
            ReleaseDC(nullptr, screen);
            if (read) {
                MakeOpaque(pixels, width, height);
                if (size) *size = SIZE{width, height};
            } else if (picture) {
                DeleteObject(picture);
                picture = nullptr;
            }
        }
    }
    CloseClipboard();
    return picture;
}
