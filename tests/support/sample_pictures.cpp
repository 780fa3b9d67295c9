/*
 * Makes test pictures as R, G, B, A byte buffers. DrawSample picks one of three painters: two draw
 * with GDI on a Canvas, whose Pixels copies the section out in the other channel order, and the
 * third computes each pixel from hashed noise. Seeds and starting values are constants, so the
 * noise repeats from run to run. BitmapOfPixels goes the opposite way and turns such a buffer into
 * a DIB section for code that takes an HBITMAP.
 */
#include "sample_pictures.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// A 32-bit top-down DIB section and its pixels.
HBITMAP TopDownSection(int width, int height, uint8_t** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, so byte 0 belongs to the top left pixel.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, which lets the callers walk the pixels as one flat array
    // of width * height * 4 bytes.
    info.bmiHeader.biBitCount = 32;
    void* p = nullptr;
    // The pixel memory belongs to the bitmap and goes with it. On failure both the handle and the
    // pointer handed out are null.
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    *bits = static_cast<uint8_t*>(p);
    return bitmap;
}

// GDI draws into a B, G, R, x section whose fourth byte it leaves alone.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The bitmap the new DC came with, kept so that the destructor can put it back.
    HGDIOBJ old = nullptr;
    // Points into the memory of bitmap, so it is valid only while that lives.
    uint8_t* bits = nullptr;
    int width = 0, height = 0;

    Canvas(int w, int h) : width(w), height(h)
    {
        bitmap = TopDownSection(w, h, &bits);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
        // Text then blends its smoothed edges with what is already drawn, instead of filling a box
        // behind each string.
        SetBkMode(dc, TRANSPARENT);
    }
    ~Canvas()
    {
        // The section has to be out of the DC before it is deleted, since GDI does not delete a
        // bitmap that is still selected.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }

    void Fill(const RECT& r, COLORREF colour)
    {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    // Top to bottom from one colour to the other.
    void Gradient(const RECT& r, COLORREF from, COLORREF to)
    {
        // A vertex colour has 16 bits a channel with the 8-bit value in the high byte: 240 becomes
        // 240 << 8 = 61440.
        TRIVERTEX v[2] = {{r.left, r.top, static_cast<COLOR16>(GetRValue(from) << 8),
                           static_cast<COLOR16>(GetGValue(from) << 8), static_cast<COLOR16>(GetBValue(from) << 8), 0},
                          {r.right, r.bottom, static_cast<COLOR16>(GetRValue(to) << 8),
                           static_cast<COLOR16>(GetGValue(to) << 8), static_cast<COLOR16>(GetBValue(to) << 8), 0}};
        // Indexes into v: the upper left corner, then the lower right one.
        GRADIENT_RECT g{0, 1};
        GdiGradientFill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_V);
    }
    void Text(int x, int y, const std::wstring& text, COLORREF colour)
    {
        SetTextColor(dc, colour);
        TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
    }

    std::vector<uint8_t> Pixels()
    {
        // GDI may hold drawing calls back in a batch. Without the flush the bytes read below could
        // miss the last of them.
        GdiFlush();
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i + 0] = bits[i + 2];
            rgba[i + 1] = bits[i + 1];
            rgba[i + 2] = bits[i + 0];
            // Set here because GDI does not maintain the fourth byte, while the result must be
            // opaque.
            rgba[i + 3] = 0xFF;
        }
        return rgba;
    }
};

// The height is negated for CreateFontW, which then takes it as the character height without the
// internal leading. The caller deletes the font once it is out of the DC.
HFONT Font(const wchar_t* face, int height, DWORD quality, int weight = FW_NORMAL)
{
    return CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH, face);
}

const wchar_t* const kSourceLines[] = {
    L"#include \"png_encoder.h\"",
    L"",
    L"// Saves the capture where the person asked, in the format of its extension.",
    L"bool SaveBitmapToFile(const std::wstring& path, HBITMAP bitmap)",
    L"{",
    L"    const ImageFileType type = ImageFileTypeFor(path);",
    L"    if (type == ImageFileType::None) return false;",
    L"    int width = 0, height = 0, channels = 0;",
    L"    auto pixels = HbitmapToPixels(bitmap, &width, &height, &channels);",
    L"    for (size_t i = 0; i < count; ++i) rgba[i] = Swap(pixels[i]);  /* 截图 */",
    L"    return WriteWholeFile(path, EncodePng(rgba.get(), width, height));",
    L"}",
};

std::vector<uint8_t> TextPage(int width, int height)
{
    Canvas c(width, height);
    const int gutter = 64, lineHeight = 20;
    c.Fill(RECT{0, 0, width, height}, RGB(255, 255, 255));
    c.Fill(RECT{0, 0, gutter, height}, RGB(243, 243, 243));
    HFONT font = Font(L"WenQuanYi Micro Hei Mono", 15, ANTIALIASED_QUALITY);
    HGDIOBJ old = SelectObject(c.dc, font);
    const int lines = static_cast<int>(sizeof(kSourceLines) / sizeof(kSourceLines[0]));
    // A last row that only partly fits is still drawn and clipped: height 50 gives rows at y = 2,
    // 22 and 42.
    for (int row = 0; row * lineHeight < height; ++row) {
        const int y = row * lineHeight + 2;
        c.Text(8, y, std::to_wstring(row + 1), RGB(133, 133, 133));
        const std::wstring line = kSourceLines[row % lines];
        const bool comment = line.find(L"//") == 0;
        // Each pass through the 12 source lines moves 24 pixels right, and the fourth is back at
        // the start: rows 0 to 11 at x = 72, 12 to 23 at 96, 24 to 35 at 120, then 72 again.
        c.Text(gutter + 8 + (row / lines % 3) * 24, y, line, comment ? RGB(0, 128, 0) : RGB(0, 0, 0));
    }
    SelectObject(c.dc, old);
    DeleteObject(font);
    return c.Pixels();
}

std::vector<uint8_t> UiWindow(int width, int height)
{
    Canvas c(width, height);
    c.Fill(RECT{0, 0, width, height}, RGB(240, 240, 240));
    c.Gradient(RECT{0, 0, width, 40}, RGB(0, 84, 166), RGB(60, 140, 220));
    HFONT title = Font(L"WenQuanYi Micro Hei", 17, CLEARTYPE_QUALITY, FW_BOLD);
    HFONT body = Font(L"WenQuanYi Micro Hei", 14, CLEARTYPE_QUALITY);
    // Only this first SelectObject returns the DC's original font. The later switch to body
    // returns title, so its result is dropped.
    HGDIOBJ old = SelectObject(c.dc, title);
    c.Text(16, 10, L"截图设置 — Screenshot settings", RGB(255, 255, 255));
    SelectObject(c.dc, body);
    const wchar_t* const labels[] = {L"保存位置 Save to", L"文件格式 Format: PNG", L"快捷键 Shortcut: Ctrl+Alt+A",
                                     L"显示放大镜 Show the magnifier", L"复制后关闭 Close after copying"};
    const COLORREF colours[] = {RGB(0, 0, 0), RGB(0, 102, 204), RGB(160, 0, 0), RGB(0, 120, 60), RGB(90, 90, 90)};
    // A row is drawn only if 40 pixels remain below its top: height 200 gives rows at 60, 104 and
    // 148, but none at 192.
    for (int y = 60, i = 0; y + 40 < height; y += 44, ++i) {
        for (int x = 20; x + 340 < width; x += 360) {
            // x / 360 is the column number, so labels shift by one from column to column: row 1,
            // column 1 gives k = 2.
            const int k = (i + x / 360) % 5;
            c.Text(x, y + 10, labels[k], colours[k]);
            // A button with a light gradient and a frame, its caption centred.
            const RECT button{x + 240, y + 4, x + 330, y + 34};
            c.Gradient(button, RGB(253, 253, 253), RGB(225, 225, 225));
            // Stock brushes belong to the system, so this one is not deleted.
            FrameRect(c.dc, &button, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
            c.Text(x + 262, y + 10, k % 2 ? L"确定 OK" : L"浏览…", RGB(0, 0, 0));
        }
    }
    SelectObject(c.dc, old);
    DeleteObject(title);
    DeleteObject(body);
    return c.Pixels();
}

// A smooth random field: value noise of a 64-pixel lattice, smoothly interpolated.
class ValueNoise {
public:
    explicit ValueNoise(uint32_t seed) : seed_(seed) {}
    double At(double x, double y) const
    {
        // floor rather than a plain cast, which would round negative coordinates towards zero and
        // fold two cells into one.
        const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        const double fx = Smooth(x - ix), fy = Smooth(y - iy);
        // Blends the cell's corners along x on its top and bottom edges, then along y.
        // Neighbouring cells share corners, so the field has no jumps.
        const double top = Lattice(ix, iy) + (Lattice(ix + 1, iy) - Lattice(ix, iy)) * fx;
        const double bottom = Lattice(ix, iy + 1) + (Lattice(ix + 1, iy + 1) - Lattice(ix, iy + 1)) * fx;
        return top + (bottom - top) * fy;  // 0 to 1
    }
    // Octaves from 64 pixels down to 4: clouds, foliage, bark.
    double Fractal(double x, double y) const
    {
        double sum = 0, weight = 0.5, scale = 1.0 / 64;
        for (int octave = 0; octave < 5; ++octave, weight /= 2, scale *= 2) sum += weight * At(x * scale, y * scale);
        // The five weights 1/2 to 1/32 add up to 31/32; dividing by that brings the sum back to
        // the range 0 to 1.
        return sum / (1 - 1.0 / 32);
    }

private:
    // Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with no slope at either end, which hides the lattice
    // lines.
    static double Smooth(double t) { return t * t * (3 - 2 * t); }
    double Lattice(int x, int y) const
    {
        // Unsigned arithmetic wraps by definition, so the same point and seed give the same hash.
        // Its low 16 bits become a value from 0 to 1.
        uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed_;
        h = (h ^ (h >> 13)) * 1274126177u;
        return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
    }
    uint32_t seed_;
};

std::vector<uint8_t> Photo(int width, int height)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    const ValueNoise clouds(1), ground(2);
    // The state must start nonzero, because xorshift never leaves zero.
    uint32_t grain = 2463534242u;  // a sensor's noise, each channel its own (xorshift)
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double v = static_cast<double>(y) / height;
            double rgb[3];
            if (v < 0.55) {  // sky with clouds
                const double c = clouds.Fractal(x, y);
                // Noise up to 0.5 is clear sky and the rest is stretched over 0 to 1: 0.75 gives a
                // cloud of 0.5.
                const double cloud = c < 0.5 ? 0 : (c - 0.5) * 2;
                rgb[0] = 90 + 60 * v + 160 * cloud;
                rgb[1] = 140 + 50 * v + 110 * cloud;
                rgb[2] = 220 - 30 * v + 30 * cloud;
            } else {  // a meadow: foliage of many greens
                // The larger factor on y makes the patches half as tall as they are wide.
                const double g = ground.Fractal(x * 1.5, y * 3.0);
                rgb[0] = 40 + 90 * g;
                rgb[1] = 70 + 120 * g;
                rgb[2] = 20 + 50 * g;
            }
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            for (int k = 0; k < 3; ++k) {
                grain ^= grain << 13;
                grain ^= grain >> 17;
                grain ^= grain << 5;
                // Two values of 0 to 3 less 3 give -3 to 3, with the middle more frequent than the
                // ends.
                const int noise = static_cast<int>(grain & 3) + static_cast<int>((grain >> 2) & 3) - 3;
                const int value = static_cast<int>(rgb[k]) + noise;
                // The clamp is needed: a full cloud low in the sky takes red to about 90 + 33 +
                // 160 = 283.
                p[k] = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
            }
            p[3] = 0xFF;
        }
    return rgba;
}

}  // namespace

const char* SampleName(SampleKind kind)
{
    switch (kind) {
    case SampleKind::TextPage: return "text page";
    case SampleKind::UiWindow: return "UI window";
    case SampleKind::Photo: return "photo";
    }
    // Reached only by a value that is none of the enumerators; DrawSample answers such a value
    // with an empty vector.
    return "?";
}

std::vector<uint8_t> DrawSample(SampleKind kind, int width, int height)
{
    switch (kind) {
    case SampleKind::TextPage: return TextPage(width, height);
    case SampleKind::UiWindow: return UiWindow(width, height);
    case SampleKind::Photo: return Photo(width, height);
    }
    return {};
}

HBITMAP BitmapOfPixels(const std::vector<uint8_t>& rgba, int width, int height)
{
    uint8_t* bits = nullptr;
    HBITMAP bitmap = TopDownSection(width, height, &bits);
    if (!bitmap) return nullptr;
    // The buffer's size bounds the loop, so rgba must match width * height * 4. Alpha is copied as
    // it is, unlike in Canvas::Pixels.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        bits[i + 0] = rgba[i + 2];
        bits[i + 1] = rgba[i + 1];
        bits[i + 2] = rgba[i + 0];
        bits[i + 3] = rgba[i + 3];
    }
    return bitmap;
}
