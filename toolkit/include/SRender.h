// Rendering interfaces: bitmaps, pens, brushes, fonts, render targets and the factory that
// makes them. Pixels are 32-bit BGRA, premultiplied alpha, rows top to bottom, no padding.
#pragma once

#include "SCore.h"

#include <future>
#include <vector>

namespace SOUI {

enum OBJTYPE { OT_BITMAP = 1, OT_PEN, OT_BRUSH, OT_FONT };

struct IRenderObj : IObjRef {
    virtual OBJTYPE ObjectType() const = 0;
};

struct IBitmapS : IRenderObj {
    // A new w x h picture, from `bits` (premultiplied BGRA, w * 4 bytes a row) or cleared
    // to transparent when `bits` is null. Any earlier content is dropped.
    virtual HRESULT Init(int w, int h, const void* bits) = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual CSize Size() const = 0;
    virtual void* LockPixelBits() = 0;
    virtual void UnlockPixelBits(void* bits) = 0;
    virtual const void* GetPixelBits() const = 0;
    virtual HBITMAP GetHBITMAP() const = 0;
    // A picture written only through a device context (plain GDI leaves the alpha bytes at 0)
    // counts as opaque; decoded images and pictures made from a buffer keep their alpha.
    virtual bool UsesAlpha() const = 0;
    // Called after the pixels were changed through a device context.
    virtual void MarkWrittenByGdi() = 0;
    // Called when every pixel is known to be opaque (alpha 255, as in a screen capture): it
    // then draws as a plain copy, with no look at each pixel's alpha, until its pixels are
    // next locked for writing.
    virtual void MarkOpaque() = 0;
};

enum { PS_SOLID_S = 0 };
struct IPenS : IRenderObj {
    virtual COLORREF32 GetColor() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetStyle() const = 0;
};

struct IBrushS : IRenderObj {
    virtual COLORREF32 GetColor() const = 0;
};

struct IFontS : IRenderObj {
    virtual HFONT GetFont() const = 0;
    virtual const LOGFONTW& GetLogFont() const = 0;
};

enum ExpandMode { EM_NULL = 0, EM_STRETCH = 1, EM_TILE = 2 };

struct IRenderTarget : IObjRef {
    // The device context of the target, with the current clip applied. Every GetDC needs
    // a ReleaseDC; drawing through it marks the selected bitmap as written by GDI.
    virtual HDC GetDC(UINT flags = 0) = 0;
    virtual void ReleaseDC(HDC hdc) = 0;

    // Selects a bitmap, pen, brush or font; the previous one is handed back (with a
    // reference) when `old` is given.
    virtual HRESULT SelectObject(IRenderObj* obj, IRenderObj** old = nullptr) = 0;
    virtual HRESULT SelectDefaultObject(OBJTYPE type, IRenderObj** old = nullptr) = 0;
    virtual IRenderObj* GetCurrentObject(OBJTYPE type) = 0;
    // Gives the target a new bitmap of this size (the old content is dropped).
    virtual HRESULT Resize(const CSize& size) = 0;
    virtual CSize GetSize() const = 0;

    virtual void PushClipRect(const RECT* rc) = 0;
    virtual void PopClip() = 0;
    virtual CRect GetClipBox() const = 0;

    // Source-over fill with a colour that may be translucent.
    virtual HRESULT FillSolidRect(const RECT* rc, COLORREF32 cr) = 0;
    // Sets the pixels to exactly this colour (premultiplied on the way).
    virtual HRESULT ClearRect(const RECT* rc, COLORREF32 cr) = 0;
    // Outline inside the rectangle with the selected pen.
    virtual HRESULT DrawRectangle(const RECT* rc) = 0;
    virtual HRESULT FillRectangle(const RECT* rc) = 0;

    virtual COLORREF32 SetTextColor(COLORREF32 cr) = 0;
    virtual COLORREF32 GetTextColor() const = 0;
    // DrawTextW formats; DT_CALCRECT only measures into `rc`.
    virtual HRESULT DrawText(const wchar_t* text, int len, RECT* rc, UINT format) = 0;
    virtual HRESULT MeasureText(const wchar_t* text, int len, SIZE* size) = 0;

    // Draws `src` of the bitmap into `dst`, stretched when the sizes differ, with an extra
    // constant opacity.
    virtual HRESULT DrawBitmapEx(const RECT* dst, IBitmapS* bmp, const RECT* src, UINT expandMode,
                                 BYTE alpha = 255) = 0;
    virtual HRESULT DrawBitmap(const RECT* dst, IBitmapS* bmp, int xSrc, int ySrc, BYTE alpha = 255) = 0;
    // Nine-grid: corners at natural size, edges and centre stretched.
    virtual HRESULT DrawBitmap9Patch(const RECT* dst, IBitmapS* bmp, const RECT* src, const RECT* margins,
                                     BYTE alpha = 255) = 0;
};

struct IImgDecoderFactory : IObjRef {
    // Decodes PNG (and whatever else the decoder reads) into `into`.
    virtual bool DecodeImage(const void* data, size_t size, IBitmapS* into) = 0;
    virtual const wchar_t* GetDescription() const = 0;
};

struct IRenderFactory : IObjRef {
    virtual bool CreateRenderTarget(IRenderTarget** out, int w, int h) = 0;
    virtual bool CreateBitmap(IBitmapS** out) = 0;
    virtual bool CreatePen(int style, COLORREF32 cr, int width, IPenS** out) = 0;
    virtual bool CreateSolidColorBrush(COLORREF32 cr, IBrushS** out) = 0;
    virtual bool CreateFont(IFontS** out, const LOGFONTW& lf) = 0;
    virtual void SetImgDecoderFactory(IImgDecoderFactory* decoder) = 0;
    virtual IImgDecoderFactory* GetImgDecoderFactory() = 0;
    // Decodes through the decoder factory; false without one or on a bad image.
    virtual bool CreateBitmapFromMemory(const void* data, size_t size, IBitmapS** out) = 0;
};

// The GDI implementation: DIB-section bitmaps and software blending.
class SRenderFactory_GDI : public TObjRefImpl<IRenderFactory> {
public:
    SRenderFactory_GDI() = default;
    ~SRenderFactory_GDI() override;
    bool CreateRenderTarget(IRenderTarget** out, int w, int h) override;
    bool CreateBitmap(IBitmapS** out) override;
    bool CreatePen(int style, COLORREF32 cr, int width, IPenS** out) override;
    bool CreateSolidColorBrush(COLORREF32 cr, IBrushS** out) override;
    bool CreateFont(IFontS** out, const LOGFONTW& lf) override;
    void SetImgDecoderFactory(IImgDecoderFactory* decoder) override;
    IImgDecoderFactory* GetImgDecoderFactory() override { return m_decoder; }
    bool CreateBitmapFromMemory(const void* data, size_t size, IBitmapS** out) override;

    // A bitmap of exactly `size` made now, its memory written once on another thread: the
    // system maps a new bitmap's pages at their first write, which for a whole monitor costs
    // tens of milliseconds. The first render target resized to that size takes it (waiting
    // for the writing), as does whoever takes it by name (TakeReservedBuffer), so that a
    // frame or a picture known to come (a capture's first frame, a pin's, the result of a
    // region) does not pay for the pages then. It reads as a new bitmap does, all zeros. Two
    // at a time, of different sizes: one of the same size already reserved stays (written or
    // not); a third goes in place of the older. Main thread only, as the render targets are.
    void ReserveBuffer(CSize size);
    // A reserved bitmap of `size`, no longer reserved; null when there is none.
    SAutoRefPtr<IBitmapS> TakeReservedBuffer(CSize size);
    // Lets go of every reserve nobody took.
    void DropReservedBuffers();
    // The sizes reserved now, the older first.
    std::vector<CSize> ReservedSizes() const;

private:
    struct Reserve {
        SAutoRefPtr<IBitmapS> bitmap;
        std::future<void> writing;  // done before anyone else has the bitmap
    };
    static constexpr size_t kMaxReserves = 2;

    IImgDecoderFactory* m_decoder = nullptr;
    std::vector<Reserve> m_reserves;
};

// PNG/JPEG/BMP decoding through GDI+; starts GDI+ for as long as it lives.
class SImgDecoderFactory_GDIP : public TObjRefImpl<IImgDecoderFactory> {
public:
    SImgDecoderFactory_GDIP();
    ~SImgDecoderFactory_GDIP() override;
    bool DecodeImage(const void* data, size_t size, IBitmapS* into) override;
    const wchar_t* GetDescription() const override { return L"imgdecoder-gdip"; }
    bool IsReady() const { return m_token != 0; }

private:
    ULONG_PTR m_token = 0;
};

}  // namespace SOUI
