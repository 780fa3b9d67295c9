/*
 * Holds one finished bitmap: storing a different one deletes the old, while taking it empties the
 * slot without deleting.
 */
#include "result_image.h"

namespace {
HBITMAP g_result = nullptr;  // main thread only
}

HBITMAP ResultImage() { return g_result; }

void SetResultImage(HBITMAP image)
{
    if (g_result && g_result != image) DeleteObject(g_result);
    g_result = image;
}

HBITMAP TakeResultImage()
{
    HBITMAP image = g_result;
    g_result = nullptr;
    return image;
}
