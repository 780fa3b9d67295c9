// Pictures of the kinds people capture, at any size, the same pixels every time on one machine:
// for the saving tests and benchmark.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

enum class SampleKind {
    TextPage,  // a text editor's page: dark text anti-aliased on white, a gutter of line numbers
    UiWindow,  // a window: title bar and buttons in gradients, anti-aliased text in several colours
    Photo,     // clouds over a meadow with a sensor's grain: nearly every pixel a colour of its own
};

const char* SampleName(SampleKind kind);

// The picture as R, G, B, A a pixel (opaque), rows top to bottom.
std::vector<uint8_t> DrawSample(SampleKind kind, int width, int height);

// A 32-bit top-down DIB section holding R, G, B, A pixels (as a capture's result is); the caller
// deletes it.
HBITMAP BitmapOfPixels(const std::vector<uint8_t>& rgba, int width, int height);
