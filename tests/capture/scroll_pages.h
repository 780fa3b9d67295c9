// Computed pages for the scrolling capture's tests: text lines on white, list items whose
// frames repeat, gradients, blank and periodic pages, and a window onto them with a sticky
// header and footer (a frozen column sideways), with the picture a capture should give.
#pragma once

#include "pixel_rows.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scroll_pages {

inline uint32_t Hash(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    return v ^ (v >> 16);
}

using Colour = uint32_t (*)(int x, int y);

// Text-like lines: 16 rows of "glyphs" (a pattern unique to the line), 8 white rows between.
inline uint32_t TextPage(int x, int y)
{
    const int line = y / 24, inLine = y % 24;
    if (inLine >= 16 || x % 97 > 80) return 0xFFFFFF;
    return (Hash(line * 131 + x / 7) & 1) && (Hash(line * 7 + inLine + x / 5) & 3) ? 0x202020 : 0xFFFFFF;
}

// List items 40 rows tall: the same frame and background for every item, a number drawn in
// the middle that differs.
inline uint32_t ListPage(int x, int y)
{
    const int item = y / 40, inItem = y % 40;
    if (inItem == 0 || inItem == 39) return 0xC0C0C0;
    if (inItem >= 14 && inItem < 26 && x >= 10 && x < 60) return (Hash(item * 50 + x / 5) & 1) ? 0x000080 : 0xF4F4F4;
    return 0xF4F4F4;
}

inline uint32_t Gradient(int x, int y) { return ((y & 0xFF) << 16) | (((y >> 8) & 0xFF) << 8) | (x & 0xFF); }

inline uint32_t Blank(int, int) { return 0xFFFFFF; }

// Stripes with a period of 30 rows and no end: the same at every offset of 30.
inline uint32_t Stripes(int x, int y) { return (y % 30) < 10 ? 0x3366CC : 0xEEEEEE; }

inline uint32_t Header(int x, int y) { return 0x102030 + (Hash(x / 3 + y * 1000) & 0x0F0F0F); }
inline uint32_t Footer(int x, int y) { return 0x405060 + (Hash(x / 4 + y * 77 + 5) & 0x0F0F0F); }

// A window onto a page: `header` rows at the top and `footer` at the bottom stay put, the rows
// between show the page from `position` on. Sideways the same with columns: `header` columns
// on the left stay, the rest show the page from column `position` on.
struct Window {
    int width, height;
    int header = 0, footer = 0;
    bool sideways = false;
    Colour page;

    std::vector<uint32_t> Take(int position, const std::function<void(std::vector<uint32_t>&)>& change = {}) const
    {
        std::vector<uint32_t> pixels((size_t)width * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels[(size_t)y * width + x] = At(position, x, y);
        if (change) change(pixels);
        return pixels;
    }
    uint32_t At(int position, int x, int y) const
    {
        const int along = sideways ? x : y, lines = sideways ? width : height;
        if (along < header) return sideways ? Header(y, x) : Header(x, y);
        if (along >= lines - footer) return sideways ? Footer(y, x - (lines - footer)) : Footer(x, y - (lines - footer));
        // The page's own y runs the way it scrolls.
        return sideways ? page(y, position + x - header) : page(x, position + y - header);
    }
    PixelRows View(const std::vector<uint32_t>& pixels) const { return PixelRows{pixels.data(), width, height, width}; }
};

// The picture a capture scrolled from position `first` to `last` should give: the header, the
// page's lines from the first to the last shown, the footer.
inline std::vector<uint32_t> Expected(const Window& w, int first, int last, int* outWidth, int* outHeight)
{
    last -= first;
    const int lines = (w.sideways ? w.width : w.height) + last;
    const int pw = w.sideways ? lines : w.width, ph = w.sideways ? w.height : lines;
    std::vector<uint32_t> pixels((size_t)pw * ph);
    const int moving = (w.sideways ? w.width : w.height) - w.header - w.footer;
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const int along = w.sideways ? x : y, across = w.sideways ? y : x;
            uint32_t c;
            if (along < w.header)
                c = w.sideways ? Header(across, along) : Header(across, along);
            else if (along >= w.header + moving + last) {
                const int f = along - (w.header + moving + last);
                c = w.sideways ? Footer(across, f) : Footer(across, f);
            } else {
                c = w.page(across, first + along - w.header);
            }
            pixels[(size_t)y * pw + x] = c;
        }
    *outWidth = pw;
    *outHeight = ph;
    return pixels;
}

// Where the picture first differs from the expected one, or empty when it is the same.
inline std::string Compare(const PixelRows& got, const std::vector<uint32_t>& want, int width, int height)
{
    if (got.width != width || got.height != height)
        return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", expected " +
               std::to_string(width) + "x" + std::to_string(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (got.At(x, y) != (want[(size_t)y * width + x] & 0xFFFFFF))
                return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ")";
    return "";
}

}  // namespace scroll_pages
