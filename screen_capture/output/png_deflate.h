// The deflate under every PNG the program writes: zlib, at levels and with a strategy chosen by
// measuring captures at 1920x1080 (text pages, windows, photos; the saving benchmark's tables).
#pragma once

#include <cstddef>

// Palette pixels are a byte a pixel or less: level 9 costs little there, and at lower levels a
// page of text comes out larger than other tools write it.
constexpr int kPaletteDeflateLevel = 9;
// True colour is three or four bytes a pixel: level 6 writes windows smaller than libpng's level
// 9 in half of stb's own time; above it a window shrinks by 2 % for four times the time.
constexpr int kTrueColourDeflateLevel = 6;

// zlib's strategies the PNG deflate chooses between.
enum class DeflateStrategy {
    Matches,  // zlib's default: matches at any distance, for flat areas, text and repeated rows
    Runs,     // runs alone (Z_RLE): photos, whose filtered rows repeat little but runs of small
              // differences, are written smaller and several times quicker
};

// Of filtered PNG rows, the strategy that deflates them smaller at level, judged on a few
// slices spread over them (each under 64 KB, deflated both ways).
DeflateStrategy StrategyForRows(const unsigned char* data, size_t size, int level);

// The zlib stream (header, deflate, checksum) of size bytes, in memory from malloc (the caller
// frees it), its length in *outSize; null when memory runs out.
unsigned char* DeflateForPng(const unsigned char* data, size_t size, size_t* outSize, int level,
                             DeflateStrategy strategy);
