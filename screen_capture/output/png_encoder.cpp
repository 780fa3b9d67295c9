#include "png_encoder.h"

#include <lodepng.h>
#include <stb_image_write.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr size_t kMostPaletteColours = 256;

// A picture as its distinct colours and one index into them a pixel.
struct IndexedPicture {
    std::vector<uint32_t> colours;  // each as its four bytes lie in the pixels: R, G, B, A
    std::vector<uint8_t> indices;
};

// Indexes the picture when it has at most 256 distinct colours; false (and stops at once)
// when it has more.
bool IndexPicture(const uint8_t* rgba, size_t count, IndexedPicture* out)
{
    // Open addressing over four times the most colours kept: probes stay short.
    constexpr uint32_t kSlots = 1024, kSlotBits = 10;
    uint32_t keys[kSlots];
    uint16_t entries[kSlots] = {};  // the colour's index + 1; 0 while the slot is free
    out->colours.clear();
    out->indices.resize(count);
    uint32_t last = 0;
    uint8_t lastIndex = 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t colour;
        std::memcpy(&colour, rgba + i * 4, 4);
        // Runs of one colour are the common case in a capture: no lookup for them.
        if (i == 0 || colour != last) {
            uint32_t slot = (colour * 2654435761u) >> (32 - kSlotBits);
            while (entries[slot] && keys[slot] != colour) slot = (slot + 1) & (kSlots - 1);
            if (!entries[slot]) {
                if (out->colours.size() == kMostPaletteColours) return false;
                keys[slot] = colour;
                out->colours.push_back(colour);
                entries[slot] = static_cast<uint16_t>(out->colours.size());
            }
            last = colour;
            lastIndex = static_cast<uint8_t>(entries[slot] - 1);
        }
        out->indices[i] = lastIndex;
    }
    return true;
}

unsigned BitsForColours(size_t colours) { return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8; }

// lodepng's zlib hook; its context is the level.
unsigned LodepngDeflate(unsigned char** out, size_t* outSize, const unsigned char* in, size_t inSize,
                        const LodePNGCompressSettings* settings)
{
    *out = DeflateForPng(in, inSize, outSize, *static_cast<const int*>(settings->custom_context),
                         DeflateStrategy::Matches);
    return *out ? 0 : 83;  // lodepng's "memory allocation failed"
}

std::vector<uint8_t> PalettePng(const IndexedPicture& picture, int width, int height, int level)
{
    const unsigned bits = BitsForColours(picture.colours.size());
    // lodepng takes pixels under 8 bits packed from the high bit down, rows not padded to bytes.
    std::vector<uint8_t> packed;
    const uint8_t* raw = picture.indices.data();
    if (bits < 8) {
        const size_t count = picture.indices.size();
        packed.assign((count * bits + 7) / 8, 0);
        const unsigned perByteShift = bits == 1 ? 3 : bits == 2 ? 2 : 1;  // log2(8 / bits)
        const size_t perByteMask = (size_t{1} << perByteShift) - 1;
        for (size_t i = 0; i < count; ++i)
            packed[i >> perByteShift] |=
                static_cast<uint8_t>(picture.indices[i] << (8 - bits * ((i & perByteMask) + 1)));
        raw = packed.data();
    }

    LodePNGState state;
    lodepng_state_init(&state);
    state.encoder.auto_convert = 0;
    state.encoder.zlibsettings.custom_zlib = LodepngDeflate;
    state.encoder.zlibsettings.custom_context = &level;
    unsigned error = 0;
    for (LodePNGColorMode* mode : {&state.info_png.color, &state.info_raw}) {
        mode->colortype = LCT_PALETTE;
        mode->bitdepth = bits;
        for (const uint32_t colour : picture.colours) {
            uint8_t c[4];
            std::memcpy(c, &colour, 4);
            if (!error) error = lodepng_palette_add(mode, c[0], c[1], c[2], c[3]);
        }
    }
    unsigned char* png = nullptr;
    size_t size = 0;
    if (!error) error = lodepng_encode(&png, &size, raw, static_cast<unsigned>(width), static_cast<unsigned>(height), &state);
    lodepng_state_cleanup(&state);
    std::vector<uint8_t> file;
    if (!error && png) file.assign(png, png + size);
    std::free(png);
    return file;
}

std::vector<uint8_t> TrueColourPng(const uint8_t* rgba, int width, int height, int level)
{
    const size_t count = static_cast<size_t>(width) * height;
    bool opaque = true;
    for (size_t i = 0; i < count && opaque; ++i) opaque = rgba[i * 4 + 3] == 0xFF;
    // An alpha channel of nothing but 255 would add a quarter to what is deflated.
    std::unique_ptr<uint8_t[]> rgb;
    if (opaque) {
        rgb.reset(new (std::nothrow) uint8_t[count * 3]);
        if (!rgb) return {};
        for (size_t i = 0; i < count; ++i) std::memcpy(&rgb[i * 3], rgba + i * 4, 3);
    }
    const int channels = opaque ? 3 : 4;
    // stb reads its deflate level from this variable; the program saves on one thread.
    stbi_write_png_compression_level = level;
    std::vector<uint8_t> file;
    const auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<const uint8_t*>(data);
        static_cast<std::vector<uint8_t>*>(context)->insert(static_cast<std::vector<uint8_t>*>(context)->end(), bytes,
                                                            bytes + size);
    };
    if (!stbi_write_png_to_func(append, &file, width, height, channels, opaque ? rgb.get() : rgba, width * channels))
        file.clear();
    return file;
}

}  // namespace

std::vector<uint8_t> EncodePng(const uint8_t* rgba, int width, int height, PngLevels levels)
{
    // stb counts the bytes of a picture in an int.
    if (!rgba || width <= 0 || height <= 0 || static_cast<long long>(width) * height > INT_MAX / 4) return {};
    {
        IndexedPicture picture;  // let go before true colour, which needs memory of its own
        if (IndexPicture(rgba, static_cast<size_t>(width) * height, &picture))
            return PalettePng(picture, width, height, levels.palette);
    }
    return TrueColourPng(rgba, width, height, levels.trueColour);
}
