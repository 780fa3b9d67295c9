// Saved PNGs: each kind of capture decodes to exactly its pixels, written as a palette exactly
// when it has at most 256 distinct colours, in as few bits a pixel as those colours need.
#include "file_output.h"
#include "png_encoder.h"
#include "sample_pictures.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct Picture {
    std::string name;
    int width, height;
    std::vector<uint8_t> rgba;
};

// n distinct colours, every one of them used, spread over the picture (37 shares no factor
// with any count below).
Picture Colours(const std::string& name, int n, int width, int height)
{
    Picture p{name, width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    for (size_t i = 0; i < p.rgba.size() / 4; ++i) {
        const int k = static_cast<int>((i * 37) % n);
        const uint8_t pixel[4] = {static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k),
                                  static_cast<uint8_t>(k >> 8 ? 200 : 0), 0xFF};
        std::memcpy(&p.rgba[i * 4], pixel, 4);
    }
    return p;
}

size_t DistinctColours(const std::vector<uint8_t>& rgba)
{
    std::set<uint32_t> colours;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        uint32_t c;
        std::memcpy(&c, &rgba[i], 4);
        colours.insert(c);
    }
    return colours.size();
}

std::vector<uint8_t> ReadFile(const std::wstring& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = _wfopen(path.c_str(), L"rb")) {
        uint8_t buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

// What a decoder other than ours makes of the file: R, G, B, A a pixel.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& png, int* width, int* height)
{
    int channels = 0;
    stbi_uc* data = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), width, height, &channels, 4);
    if (!data) return {};
    std::vector<uint8_t> out(data, data + static_cast<size_t>(*width) * *height * 4);
    stbi_image_free(data);
    return out;
}

// The header's colour type and bit depth.
constexpr int kPaletteType = 3, kRgbType = 2, kRgbaType = 6;
int ColourType(const std::vector<uint8_t>& png) { return png.size() > 25 ? png[25] : -1; }
int BitDepth(const std::vector<uint8_t>& png) { return png.size() > 24 ? png[24] : -1; }

int FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size()) return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return static_cast<int>(i / 4);
    return -1;
}

}  // namespace

TEST(SavedPng, DecodesToItsPixelsAsAPaletteExactlyWhenAtMost256Colours)
{
    struct Case {
        Picture picture;
        size_t colours;  // 0: whatever the drawing gives (told apart below)
    } cases[] = {
        // Drawn like the captures people save (odd sizes: rows that end inside a byte).
        {{"text page", 641, 397, DrawSample(SampleKind::TextPage, 641, 397)}, 0},
        {{"UI window", 641, 397, DrawSample(SampleKind::UiWindow, 641, 397)}, 0},
        {{"photo", 641, 397, DrawSample(SampleKind::Photo, 641, 397)}, 0},
        // At the edge of the palette, and at each bit depth's edge.
        {Colours("256 colours", 256, 61, 37), 256},
        {Colours("257 colours", 257, 61, 37), 257},
        {Colours("1 colour", 1, 1, 1), 1},
        {Colours("2 colours", 2, 13, 5), 2},
        {Colours("3 colours", 3, 13, 5), 3},
        {Colours("4 colours", 4, 13, 5), 4},
        {Colours("16 colours", 16, 13, 5), 16},
        {Colours("17 colours", 17, 13, 5), 17},
    };
    for (const Case& c : cases) {
        const Picture& p = c.picture;
        SCOPED_TRACE(p.name);
        const size_t colours = DistinctColours(p.rgba);
        if (c.colours) {
            ASSERT_EQ(colours, c.colours) << "the fixture";
        }
        if (p.name == "text page") {
            ASSERT_LE(colours, 256u) << "the fixture: a page of text fits a palette";
        }
        if (p.name == "photo") {
            ASSERT_GT(colours, 256u) << "the fixture: a photo does not";
        }

        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        const std::wstring path = std::wstring(folder) + L"saved_png_test.png";
        DeleteFileW(path.c_str());
        HBITMAP bitmap = BitmapOfPixels(p.rgba, p.width, p.height);
        ASSERT_TRUE(SaveBitmapToFile(path, bitmap));
        DeleteObject(bitmap);
        const std::vector<uint8_t> png = ReadFile(path);
        DeleteFileW(path.c_str());

        const bool palette = colours <= 256;
        EXPECT_EQ(ColourType(png), palette ? kPaletteType : kRgbType) << colours << " colours";
        if (palette) {
            const int bits = colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
            EXPECT_EQ(BitDepth(png), bits) << colours << " colours";
        }
        int w = 0, h = 0;
        const std::vector<uint8_t> decoded = Decode(png, &w, &h);
        ASSERT_FALSE(decoded.empty()) << "the file does not decode";
        EXPECT_EQ(w, p.width);
        EXPECT_EQ(h, p.height);
        EXPECT_EQ(FirstDifference(decoded, p.rgba), -1) << "the first pixel that differs";
    }
}

TEST(EncodePng, KeepsTranslucentPixels)
{
    // A palette with see-through entries (its alpha in a tRNS chunk), and true colour whose
    // alpha runs through every value.
    Picture few{"three alphas", 9, 7, {}}, many{"alpha gradient", 300, 5, {}};
    for (int i = 0; i < few.width * few.height; ++i) {
        const uint8_t alpha[] = {0, 128, 255};
        few.rgba.insert(few.rgba.end(), {200, 30, 60, alpha[i % 3]});
    }
    for (int i = 0; i < many.width * many.height; ++i)
        many.rgba.insert(many.rgba.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i / 3), 90,
                                           static_cast<uint8_t>(i % 256)});
    for (const auto& [p, type] : {std::pair{few, kPaletteType}, std::pair{many, kRgbaType}}) {
        SCOPED_TRACE(p.name);
        const std::vector<uint8_t> png = EncodePng(p.rgba.data(), p.width, p.height);
        EXPECT_EQ(ColourType(png), type);
        int w = 0, h = 0;
        EXPECT_EQ(FirstDifference(Decode(png, &w, &h), p.rgba), -1);
    }
}
