// stb_image_write's implementation for the whole program, its PNG deflate handed to zlib
// (png_deflate.h).
#include "png_deflate.h"

#include <climits>
#include <cstdlib>

namespace {

// stb hands over its filtered rows and its level variable, stbi_write_png_compression_level.
unsigned char* StbDeflate(unsigned char* data, int size, int* outSize, int level)
{
    const size_t bytes = static_cast<size_t>(size);
    size_t length = 0;
    unsigned char* out = DeflateForPng(data, bytes, &length, level, StrategyForRows(data, bytes, level));
    if (out && length > INT_MAX) {
        std::free(out);
        out = nullptr;
    }
    *outSize = out ? static_cast<int>(length) : 0;
    return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS StbDeflate
#define STBIW_WINDOWS_UTF8
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
