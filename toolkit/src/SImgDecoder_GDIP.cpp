/*
 * Decodes an in-memory image with GDI+ and fills a bitmap with 32-bit premultiplied pixels.
 * Constructing the factory starts GDI+ and destroying it shuts GDI+ down, so decoding belongs
 * between the two. They share m_token, where zero means startup failed and makes decoding return
 * false.
 */
#include "SRender.h"
#include <objidl.h>
#include <shlwapi.h>
#include <gdiplus.h>
#include <cstring>

namespace SOUI {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

SImgDecoderFactory_GDIP::SImgDecoderFactory_GDIP()
{
    GdiplusStartupInput input;
    if (GdiplusStartup(&m_token, &input, nullptr) != Ok) m_token = 0;
}

SImgDecoderFactory_GDIP::~SImgDecoderFactory_GDIP()
{
    if (m_token) GdiplusShutdown(m_token);
}

bool SImgDecoderFactory_GDIP::DecodeImage(const void* data, size_t size, IBitmapS* into)
{
    if (!m_token || !data || !size || !into || size > 0x7FFFFFFF) return false;
    IStream* stream = SHCreateMemStream((const BYTE*)data, (UINT)size);
    if (!stream) return false;
    GpBitmap* bitmap = nullptr;
    GpStatus st = GdipCreateBitmapFromStream(stream, &bitmap);
    // GDI+ keeps its own reference while it needs the stream, so this one is dropped on success
    // and failure alike.
    stream->Release();
    if (st != Ok || !bitmap) return false;
    UINT w = 0, h = 0;
    GdipGetImageWidth(bitmap, &w);
    GdipGetImageHeight(bitmap, &h);
    bool ok = false;
    BitmapData locked = {};
    GpRect rect(0, 0, (INT)w, (INT)h);
    if (w && h && GdipBitmapLockBits(bitmap, &rect, ImageLockModeRead, PixelFormat32bppPARGB, &locked) == Ok) {
        // Init receives no stride, so Scan0 is passed directly only when rows are packed: width 10
        // needs stride 40.
        if (locked.Stride == (INT)w * 4) {
            ok = SUCCEEDED(into->Init((int)w, (int)h, locked.Scan0));
        } else if (SUCCEEDED(into->Init((int)w, (int)h, nullptr))) {
            BYTE* dst = (BYTE*)into->LockPixelBits();
            // The signed offset also handles a negative stride, where rows run backwards from
            // Scan0.
            for (UINT y = 0; y < h; ++y)
                memcpy(dst + (size_t)y * w * 4, (const BYTE*)locked.Scan0 + (ptrdiff_t)y * locked.Stride, w * 4);
            into->UnlockPixelBits(dst);
            ok = true;
        }
        GdipBitmapUnlockBits(bitmap, &locked);
    }
    GdipDisposeImage(bitmap);
    return ok;
}

}  // namespace SOUI
