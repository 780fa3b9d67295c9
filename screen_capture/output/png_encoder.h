// Saved captures as PNG, lossless and small: a picture of at most 256 distinct colours (a page
// of text, most windows, diagrams) as an exact palette PNG, any other as true colour.
#pragma once

#include "png_deflate.h"

#include <cstdint>
#include <vector>

// The PNG file of width x height pixels, R, G, B, A a pixel, rows top to bottom and no padding:
//   - at most 256 distinct colours: a palette (colour type 3) of those colours, in as few bits a
//     pixel as they need (1, 2, 4 or 8), written by lodepng;
//   - more: true colour written by stb_image_write, RGB when every pixel is opaque, else RGBA.
// Both deflate with zlib (png_deflate.h). Decoded, the file gives back every pixel as it was.
// Empty when memory runs out or the size is not a picture's.
struct PngLevels {
    int palette = kPaletteDeflateLevel;
    int trueColour = kTrueColourDeflateLevel;
};
std::vector<uint8_t> EncodePng(const uint8_t* rgba, int width, int height, PngLevels levels = {});
