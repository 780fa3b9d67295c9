// What the canvas paints around the selection: the dimming outside it, and its frame, the
// dotted border (dotted_border) and the eight handle dots, painted straight on the pixels of
// the canvas's render target. GDI+ draws a dot once; the pixels it covered are kept and
// replayed, since every handle of a size looks the same.
#pragma once

#include <souistd.h>

#include <windows.h>

#include <array>
#include <vector>

class SelectionFramePainter {
public:
    // Black at alpha 120 over the canvas but the selection, where `clip` reaches.
    static void PaintDimming(SOUI::IRenderTarget* rt, const RECT& canvas, const RECT& selection, const RECT& clip);
    // The border around the selection (a pixel further out once the region is fixed) and the
    // dots of `handles` (empty ones are left out), where `clip` reaches.
    void PaintFrame(SOUI::IRenderTarget* rt, const RECT& selection, bool fixed, const std::array<RECT, 8>& handles,
                    const RECT& clip);

private:
    void Paint(SOUI::IBitmapS* target, const RECT& border, const std::array<RECT, 8>& handles, const RECT& clip);
    void PaintBorder(SOUI::IBitmapS* target, DWORD* px, const RECT& border, const RECT& clip);

    // The pixels of a handle dot (a white disc of the given box), premultiplied, relative to
    // the box's top-left corner; kept per size.
    struct DotPixel {
        int x, y;
        DWORD colour;
    };
    struct DotShape {
        int width = 0, height = 0;
        std::vector<DotPixel> pixels;
    };
    const std::vector<DotPixel>& DotPixelsFor(int width, int height);
    void PaintDots(SOUI::IBitmapS* target, DWORD* px, const std::array<RECT, 8>& handles, const RECT& clip);

    DWORD borderColour_ = 0xFFFFFFFF;
    std::vector<DotShape> dotCache_;
};
