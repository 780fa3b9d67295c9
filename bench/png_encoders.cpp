// Saving benchmark, the Windows half (bench/png_bench.py drives it and adds libpng beside it):
// the three kinds of capture at 1920x1080 saved as PNG by the program's encoder and by
// stb_image_write alone (its own deflate, RGBA: what the program's encoder builds on), each
// timed from the pixels in memory to the file written; then the program's encoder at each zlib
// level.
//   png_encoders.exe FOLDER
// writes FOLDER\<kind>.rgba (the pixels, for libpng), <kind>.ours.png and <kind>.stb.png and
// prints one line a measure:
//   encoder <kind> <ours|stb> <bytes> <median ms> <colours: palette|true>
//   level <kind> <level> <bytes> <median ms>
#include "png_encoder.h"
#include "sample_pictures.h"

#define STB_IMAGE_WRITE_STATIC
#define STBIW_WINDOWS_UTF8
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kRuns = 7;

double MedianMs(int runs, const std::function<void()>& f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

long long FileSize(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    std::fseek(f, 0, SEEK_END);
    const long long size = std::ftell(f);
    std::fclose(f);
    return size;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: png_encoders.exe FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const struct {
        SampleKind kind;
        const char* id;
    } kinds[] = {{SampleKind::TextPage, "text_page"}, {SampleKind::UiWindow, "ui_window"}, {SampleKind::Photo, "photo"}};
    for (const auto& k : kinds) {
        const std::vector<uint8_t> rgba = DrawSample(k.kind, kWidth, kHeight);
        const std::string base = folder + "\\" + k.id;
        if (!WriteFile(base + ".rgba", rgba)) {
            std::fprintf(stderr, "cannot write %s.rgba\n", base.c_str());
            return 1;
        }
        const std::vector<uint8_t> png = EncodePng(rgba.data(), kWidth, kHeight);
        const bool palette = png.size() > 25 && png[25] == 3;  // the header's colour type
        const double ours = MedianMs(kRuns, [&] { WriteFile(base + ".ours.png", EncodePng(rgba.data(), kWidth, kHeight)); });
        const double stb = MedianMs(kRuns, [&] {
            stbi_write_png((base + ".stb.png").c_str(), kWidth, kHeight, 4, rgba.data(), kWidth * 4);
        });
        const char* colours = palette ? "palette" : "true";
        std::printf("encoder %s ours %lld %.1f %s\n", k.id, FileSize(base + ".ours.png"), ours, colours);
        std::printf("encoder %s stb %lld %.1f %s\n", k.id, FileSize(base + ".stb.png"), stb, colours);
        std::fflush(stdout);
        for (int level = 1; level <= 9; ++level) {
            size_t bytes = 0;
            const double ms = MedianMs(3, [&] { bytes = EncodePng(rgba.data(), kWidth, kHeight, PngLevels{level, level}).size(); });
            std::printf("level %s %d %zu %.1f\n", k.id, level, bytes, ms);
        }
        std::fflush(stdout);
    }
    return 0;
}
