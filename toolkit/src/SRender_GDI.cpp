/*
 * Implements a software renderer over 32-bit DIB sections, with premultiplied alpha. A render
 * target clips each request to its current clip box, locks the selected bitmap and blends straight
 * into its pixels; GDI itself serves to rasterise and measure text and to draw for callers who
 * borrow the DC. Since GDI does not maintain the alpha byte, a bitmap remembers whether its alpha
 * can be relied on, and drawing from it asks UsesAlpha first. The factory creates these objects
 * and can prepare back buffers on another thread, which Resize picks up when the size matches
 * exactly.
 */
#include "SRender.h"
#include "SNineGrid.h"
#include "SDibSection.h"
#include <algorithm>
#include <cstring>

namespace SOUI {

namespace {

// Divides by 255 without a division, rounding down, for products of two bytes (0 to 65025). For
// 254 it gives 0, for 255 it gives 1, and for 65025 it gives 255.
inline BYTE Div255(unsigned x) { return (BYTE)((x + 1 + (x >> 8)) >> 8); }

// Swaps red and blue on the way, since a COLORREF32 has red in its low byte and the pixel has blue
// there. Red 255 at alpha 128 becomes 0x80800000.
inline DWORD Premultiply(COLORREF32 cr)
{
    unsigned a = GetAValue(cr), r = cr & 0xFF, g = (cr >> 8) & 0xFF, b = (cr >> 16) & 0xFF;
    if (a != 255) {
        r = Div255(r * a);
        g = Div255(g * a);
        b = Div255(b * a);
    }
    return (a << 24) | (r << 16) | (g << 8) | b;  // BGRA in memory
}

// Source-over of a premultiplied pixel.
inline DWORD Over(DWORD src, DWORD dst)
{
    // Half-transparent red 0x80800000 over white leaves inv at 127; green and blue become 127 and
    // red 128 + 127 = 255, giving 0xFFFF7F7F.
    unsigned sa = src >> 24;
    if (sa == 255) return src;
    // Only a pixel that is zero throughout is skipped. One with colour but no alpha still adds its
    // colour, and the clamps below keep such sums within a byte.
    if (sa == 0 && (src & 0xFFFFFF) == 0) return dst;
    unsigned inv = 255 - sa;
    unsigned b = (src & 0xFF) + Div255((dst & 0xFF) * inv);
    unsigned g = ((src >> 8) & 0xFF) + Div255(((dst >> 8) & 0xFF) * inv);
    unsigned r = ((src >> 16) & 0xFF) + Div255(((dst >> 16) & 0xFF) * inv);
    unsigned a = sa + Div255((dst >> 24) * inv);
    return (std::min(a, 255u) << 24) | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
}

// Over(src, d) for every pixel of a row, src translucent (0 < alpha < 255) with no channel
// above its alpha: blue/red and alpha/green in two 16-bit lanes each, Div255 per lane.
inline void OverPackedRow(DWORD src, DWORD* row, int n)
{
    // Since alpha is at least 1, inv is at most 254 and a lane holds at most 255 * 254 = 64770.
    // Even with the rounding terms added it stays below 65536, so nothing carries into the
    // neighbouring lane.
    const DWORD inv = 255 - (src >> 24);
    for (int i = 0; i < n; ++i) {
        DWORD d = row[i];
        DWORD rb = (d & 0x00FF00FFu) * inv;
        DWORD ag = ((d >> 8) & 0x00FF00FFu) * inv;
        rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        ag = ((ag + 0x00010001u + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        // Each source channel is at most alpha and each scaled target channel at most 255 - alpha,
        // so one plain addition covers all four bytes without a carry.
        row[i] = src + (rb | (ag << 8));
    }
}

// All four channels shrink together, which keeps the pixel premultiplied: opaque white at alpha
// 128 becomes 0x80808080.
inline DWORD Scale(DWORD px, unsigned alpha)
{
    if (alpha == 255) return px;
    return ((DWORD)Div255((px >> 24) * alpha) << 24) | ((DWORD)Div255(((px >> 16) & 0xFF) * alpha) << 16) |
           ((DWORD)Div255(((px >> 8) & 0xFF) * alpha) << 8) | Div255((px & 0xFF) * alpha);
}

// Owns one top-down 32-bit section, or none when empty. While m_alphaTrusted holds, the alpha
// bytes count as they are; after GDI has written, the pixels are scanned to find out whether any
// alpha is present.
class SBitmap_GDI : public TObjRefImpl<IBitmapS> {
public:
    ~SBitmap_GDI() override { Free(); }
    OBJTYPE ObjectType() const override { return OT_BITMAP; }
    HRESULT Init(int w, int h, const void* bits) override
    {
        // Negative sizes are refused before Free, so the bitmap keeps its old picture in that
        // case. A zero width or height succeeds, but leaves no section and null pixels.
        if (w < 0 || h < 0) return E_INVALIDARG;
        Free();
        m_size = CSize(w, h);
        m_alphaTrusted = true;
        m_detected = -1;
        if (w == 0 || h == 0) return S_OK;
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = w;
        bmi.bmiHeader.biHeight = -h;  // top-down
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        HDC screen = ::GetDC(nullptr);
        m_hbmp = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        ::ReleaseDC(nullptr, screen);
        if (!m_hbmp) {
            m_size = CSize();
            m_bits = nullptr;
            return E_OUTOFMEMORY;
        }
        // A new section's memory comes cleared from the system: writing zeros over it would
        // only cost a pass over every pixel (a whole monitor for a back buffer or a picture).
        if (bits) memcpy(m_bits, bits, (size_t)w * h * 4);
        return S_OK;
    }
    // Hands the section over to the caller (see DetachDibSection); the bitmap is left empty.
    HBITMAP Detach()
    {
        // GDI may still hold batched drawing for this section; it has to land before the caller
        // touches the pixels. From here on the caller must delete the section.
        GdiFlush();
        HBITMAP section = m_hbmp;
        m_hbmp = nullptr;
        m_bits = nullptr;
        m_size = CSize();
        return section;
    }
    // Takes over a section the caller made (see AdoptDibSection).
    void Adopt(HBITMAP section, void* bits, int w, int h)
    {
        // The previous section is deleted first. The new one now belongs to this bitmap, which
        // deletes it in Free.
        Free();
        m_hbmp = section;
        m_bits = bits;
        m_size = CSize(w, h);
        m_alphaTrusted = true;
        m_detected = -1;
    }
    int Width() const override { return m_size.cx; }
    int Height() const override { return m_size.cy; }
    CSize Size() const override { return m_size; }
    void* LockPixelBits() override
    {
        // Finishes batched GDI drawing, so that direct pixel access does not overtake it. The scan
        // result is dropped because whoever holds the lock may change alpha bytes.
        GdiFlush();
        m_detected = -1;
        return m_bits;
    }
    void UnlockPixelBits(void*) override {}
    const void* GetPixelBits() const override
    {
        GdiFlush();
        return m_bits;
    }
    HBITMAP GetHBITMAP() const override { return m_hbmp; }
    // Tells whether the alpha bytes mean anything. If not, callers treat each pixel as opaque, as
    // with a picture GDI painted and left with zero alpha throughout.
    bool UsesAlpha() const override
    {
        if (m_alphaTrusted) return true;
        if (m_detected < 0) {
            GdiFlush();
            const DWORD* p = (const DWORD*)m_bits;
            size_t n = (size_t)m_size.cx * m_size.cy;
            // Starts from no alpha and stops at the first nonzero alpha byte, so a picture without
            // alpha costs one full pass. The answer is kept until the next lock or mark.
            m_detected = 0;
            for (size_t i = 0; i < n; ++i)
                if (p[i] & 0xFF000000) {
                    m_detected = 1;
                    break;
                }
        }
        return m_detected == 1;
    }
    void MarkWrittenByGdi() override
    {
        // The distrust lasts: later pixel locks only reset the scan result, and it takes Init or
        // Adopt to trust the alpha again.
        m_alphaTrusted = false;
        m_detected = -1;
    }
    void MarkOpaque() override
    {
        // Drawn as a picture without alpha is: the same pixels, since every alpha is 255.
        m_alphaTrusted = false;
        // Records the answer without a scan. It holds until the next LockPixelBits, after which
        // UsesAlpha scans again.
        m_detected = 0;
    }
    void MarkChanged() { m_detected = -1; }

private:
    void Free()
    {
        if (m_hbmp) DeleteObject(m_hbmp);
        m_hbmp = nullptr;
        m_bits = nullptr;
    }
    HBITMAP m_hbmp = nullptr;
    void* m_bits = nullptr;
    CSize m_size;
    bool m_alphaTrusted = true;
    // -1 means not scanned yet, 0 no alpha found, 1 some found. It is mutable because UsesAlpha is
    // const and fills it in on demand.
    mutable int m_detected = -1;
};

class SPen_GDI : public TObjRefImpl<IPenS> {
public:
    SPen_GDI(int style, COLORREF32 cr, int width) : m_style(style), m_cr(cr), m_width(width) {}
    OBJTYPE ObjectType() const override { return OT_PEN; }
    COLORREF32 GetColor() const override { return m_cr; }
    int GetWidth() const override { return m_width; }
    int GetStyle() const override { return m_style; }

private:
    int m_style;
    COLORREF32 m_cr;
    int m_width;
};

class SBrush_GDI : public TObjRefImpl<IBrushS> {
public:
    explicit SBrush_GDI(COLORREF32 cr) : m_cr(cr) {}
    OBJTYPE ObjectType() const override { return OT_BRUSH; }
    COLORREF32 GetColor() const override { return m_cr; }

private:
    COLORREF32 m_cr;
};

class SFont_GDI : public TObjRefImpl<IFontS> {
public:
    // Creation can fail and leave m_font null; CreateFont of the factory checks for that before
    // handing the object out.
    explicit SFont_GDI(const LOGFONTW& lf) : m_lf(lf) { m_font = CreateFontIndirectW(&m_lf); }
    ~SFont_GDI() override
    {
        if (m_font) DeleteObject(m_font);
    }
    OBJTYPE ObjectType() const override { return OT_FONT; }
    HFONT GetFont() const override { return m_font; }
    const LOGFONTW& GetLogFont() const override { return m_lf; }

private:
    LOGFONTW m_lf;
    HFONT m_font = nullptr;
};

// Draws into the selected bitmap by direct pixel access. The same bitmap is also selected into
// m_hdc, so that callers of GetDC reach the same pixels under the same clip.
class SRenderTarget_GDI : public TObjRefImpl<IRenderTarget> {
public:
    SRenderTarget_GDI(SRenderFactory_GDI* factory, int w, int h) : m_factory(factory)
    {
        m_hdc = CreateCompatibleDC(nullptr);
        SetBkMode(m_hdc, TRANSPARENT);
        m_defBitmap.Attach(new SBitmap_GDI());
        // At least one pixel each way, because a bitmap of size zero has no section that could be
        // selected into the DC.
        m_defBitmap->Init(std::max(w, 1), std::max(h, 1), nullptr);
        m_defPen.Attach(new SPen_GDI(PS_SOLID_S, RGBA(0, 0, 0, 255), 1));
        m_defBrush.Attach(new SBrush_GDI(RGBA(0, 0, 0, 255)));
        LOGFONTW lf = {};
        lf.lfHeight = -12;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfQuality = ANTIALIASED_QUALITY;
        wcscpy(lf.lfFaceName, L"宋体");
        m_defFont.Attach(new SFont_GDI(lf));
        // The DC's original bitmap is kept so that the destructor can put it back; GDI does not
        // delete a bitmap that is still selected, and the members release theirs after the
        // destructor's body.
        m_oldGdiBitmap = (HBITMAP)::SelectObject(m_hdc, m_defBitmap->GetHBITMAP());
        m_bitmap = m_defBitmap;
        m_pen = m_defPen;
        m_brush = m_defBrush;
        m_font = m_defFont;
    }
    ~SRenderTarget_GDI() override
    {
        ::SelectObject(m_hdc, m_oldGdiBitmap);
        DeleteDC(m_hdc);
        if (m_scratchDC) {
            ::SelectObject(m_scratchDC, m_scratchOld);
            DeleteDC(m_scratchDC);
        }
    }

    // Must be paired with ReleaseDC, which flushes the drawing and marks the bitmap's alpha as no
    // longer reliable.
    HDC GetDC(UINT) override
    {
        ++m_dcUses;
        return m_hdc;
    }
    void ReleaseDC(HDC) override
    {
        GdiFlush();
        if (m_dcUses > 0) --m_dcUses;
        if (m_bitmap) m_bitmap->MarkWrittenByGdi();
        // Whatever the caller selected or clipped, the target's own state comes back.
        ApplyClip();
    }

    // The object's reported type decides the cast, so it has to match the real class. Only a
    // bitmap touches the DC here; pen, brush and font are looked up when something is drawn.
    HRESULT SelectObject(IRenderObj* obj, IRenderObj** old) override
    {
        if (!obj) return E_INVALIDARG;
        switch (obj->ObjectType()) {
        case OT_BITMAP: return Swap(m_bitmap, static_cast<IBitmapS*>(obj), old, true);
        case OT_PEN: return Swap(m_pen, static_cast<IPenS*>(obj), old, false);
        case OT_BRUSH: return Swap(m_brush, static_cast<IBrushS*>(obj), old, false);
        case OT_FONT: return Swap(m_font, static_cast<IFontS*>(obj), old, false);
        }
        return E_INVALIDARG;
    }
    HRESULT SelectDefaultObject(OBJTYPE type, IRenderObj** old) override
    {
        switch (type) {
        case OT_BITMAP: return SelectObject(m_defBitmap, old);
        case OT_PEN: return SelectObject(m_defPen, old);
        case OT_BRUSH: return SelectObject(m_defBrush, old);
        case OT_FONT: return SelectObject(m_defFont, old);
        }
        return E_INVALIDARG;
    }
    // Returns the current object without adding a reference, unlike the old pointer handed out by
    // SelectObject.
    IRenderObj* GetCurrentObject(OBJTYPE type) override
    {
        switch (type) {
        case OT_BITMAP: return m_bitmap;
        case OT_PEN: return m_pen;
        case OT_BRUSH: return m_brush;
        case OT_FONT: return m_font;
        }
        return nullptr;
    }
    HRESULT Resize(const CSize& size) override
    {
        const CSize wanted(std::max<int>(size.cx, 1), std::max<int>(size.cy, 1));
        // The size is raised to at least 1 by 1 before the lookup, since a reserved buffer has to
        // match it exactly. The old contents are not copied over.
        SAutoRefPtr<IBitmapS> bmp = m_factory ? m_factory->TakeReservedBuffer(wanted) : nullptr;
        if (!bmp) {
            bmp.Attach(new SBitmap_GDI());
            HRESULT hr = bmp->Init(wanted.cx, wanted.cy, nullptr);
            if (FAILED(hr)) return hr;
        }
        // m_bitmap still holds the old default at this point, which keeps it alive until Swap has
        // selected the new one into the DC.
        if (m_bitmap == m_defBitmap) m_defBitmap = bmp;
        return SelectObject(bmp, nullptr);
    }
    CSize GetSize() const override { return m_bitmap ? m_bitmap->Size() : CSize(); }

    // Clips nest by intersection, so each level can only shrink: {50,50,200,200} pushed on
    // {0,0,100,100} gives {50,50,100,100}. An empty result is pushed too and needs its own
    // PopClip.
    void PushClipRect(const RECT* rc) override
    {
        CRect r = rc ? CRect(*rc) : Bounds();
        CRect cur = GetClipBox();
        CRect clip;
        clip.IntersectRect(cur, r);
        m_clips.push_back(clip);
        ApplyClip();
    }
    void PopClip() override
    {
        if (!m_clips.empty()) m_clips.pop_back();
        ApplyClip();
    }
    // Without a clip this is the whole bitmap, and the first push is intersected with that. The
    // box therefore stays inside the bitmap, and the pixel loops rely on it instead of checking
    // bounds.
    CRect GetClipBox() const override { return m_clips.empty() ? Bounds() : m_clips.back(); }

    HRESULT FillSolidRect(const RECT* rc, COLORREF32 cr) override { return Fill(rc, cr, true); }
    // Overwrites the pixels, alpha included, where FillSolidRect blends. Clearing with a fully
    // transparent colour thus makes the area transparent.
    HRESULT ClearRect(const RECT* rc, COLORREF32 cr) override { return Fill(rc, cr, false); }
    HRESULT DrawRectangle(const RECT* rc) override
    {
        if (!rc || !m_pen) return E_INVALIDARG;
        CRect r(*rc);
        int w = std::max(1, m_pen->GetWidth());
        COLORREF32 c = m_pen->GetColor();
        // The side bands leave out the top and bottom ones, so a translucent pen does not blend
        // the corners twice. For a 10 by 10 rectangle and width 1 the sides cover rows 1 to 8.
        CRect bands[4] = {CRect(r.left, r.top, r.right, r.top + w), CRect(r.left, r.bottom - w, r.right, r.bottom),
                          CRect(r.left, r.top + w, r.left + w, r.bottom - w),
                          CRect(r.right - w, r.top + w, r.right, r.bottom - w)};
        for (auto& b : bands) Fill(&b, c, true);
        return S_OK;
    }
    HRESULT FillRectangle(const RECT* rc) override { return m_brush ? Fill(rc, m_brush->GetColor(), true) : E_FAIL; }

    COLORREF32 SetTextColor(COLORREF32 cr) override
    {
        COLORREF32 o = m_textColor;
        m_textColor = cr;
        return o;
    }
    COLORREF32 GetTextColor() const override { return m_textColor; }

    HRESULT MeasureText(const wchar_t* text, int len, SIZE* size) override
    {
        if (!text || !size) return E_INVALIDARG;
        if (len < 0) len = (int)wcslen(text);
        HGDIOBJ old = ::SelectObject(m_hdc, m_font->GetFont());
        BOOL ok = GetTextExtentPoint32W(m_hdc, text, len, size);
        ::SelectObject(m_hdc, old);
        return ok ? S_OK : E_FAIL;
    }

    HRESULT DrawText(const wchar_t* text, int len, RECT* rc, UINT format) override
    {
        if (!text || !rc) return E_INVALIDARG;
        if (len < 0) len = (int)wcslen(text);
        // Measuring comes before the tests for colour and clip, so it works for transparent text
        // and outside the clip as well. It changes rc and no pixels.
        if (format & DT_CALCRECT) {
            HGDIOBJ old = ::SelectObject(m_hdc, m_font->GetFont());
            ::DrawTextW(m_hdc, text, len, rc, format);
            ::SelectObject(m_hdc, old);
            return S_OK;
        }
        if (!m_bitmap || len == 0 || GetAValue(m_textColor) == 0) return S_OK;
        CRect area;
        if (!area.IntersectRect(CRect(*rc), GetClipBox())) return S_OK;
        // Glyphs go white on black into a scratch picture; their coverage then blends the text
        // colour into the target, so that translucent targets keep a correct alpha.
        if (!EnsureScratch(area.Size())) return E_OUTOFMEMORY;
        // The scratch memory is about to be written directly, so earlier GDI drawing into it has
        // to be finished. Only the part needed this time is cleared.
        GdiFlush();
        for (int y = 0; y < area.Height(); ++y)
            memset(m_scratchBits + (size_t)y * m_scratchSize.cx, 0, area.Width() * 4);
        HGDIOBJ oldFont = ::SelectObject(m_scratchDC, m_font->GetFont());
        ::SetTextColor(m_scratchDC, RGB(255, 255, 255));
        SetBkMode(m_scratchDC, TRANSPARENT);
        // The scratch picture may be larger than this area after an earlier, bigger text, so the
        // glyphs are confined to the cleared part.
        HRGN clip = CreateRectRgn(0, 0, area.Width(), area.Height());
        SelectClipRgn(m_scratchDC, clip);
        DeleteObject(clip);
        CRect local(*rc);
        // Moves the full text rectangle into scratch coordinates, possibly to negative ones. With
        // rc.left at 10 and area.left at 30 it starts at -20, so centred or right-aligned text
        // keeps its place when partly clipped.
        local.OffsetRect(-area.left, -area.top);
        ::DrawTextW(m_scratchDC, text, len, &local, format);
        ::SelectObject(m_scratchDC, oldFont);
        GdiFlush();
        DWORD* dst = (DWORD*)m_bitmap->LockPixelBits();
        int stride = m_bitmap->Width();
        // The colour is taken as opaque here because its own alpha enters through ca below;
        // otherwise it would count twice.
        DWORD color = Premultiply(m_textColor | 0xFF000000u);
        unsigned ca = GetAValue(m_textColor);
        for (int y = 0; y < area.Height(); ++y) {
            const DWORD* s = m_scratchBits + (size_t)y * m_scratchSize.cx;
            DWORD* d = dst + (size_t)(area.top + y) * stride + area.left;
            for (int x = 0; x < area.Width(); ++x) {
                DWORD m = s[x];
                // Takes the strongest of the three channels as the coverage, so one value scales
                // the colour and the alpha alike.
                unsigned cov = std::max(std::max(m & 0xFF, (m >> 8) & 0xFF), (m >> 16) & 0xFF);
                if (!cov) continue;
                // Coverage 128 with text alpha 128 gives 64, so white text adds 0x40404040 to this
                // pixel.
                d[x] = Over(Scale(color, Div255(cov * ca)), d[x]);
            }
        }
        m_bitmap->UnlockPixelBits(dst);
        return S_OK;
    }

    HRESULT DrawBitmap(const RECT* dst, IBitmapS* bmp, int xSrc, int ySrc, BYTE alpha) override
    {
        if (!dst || !bmp) return E_INVALIDARG;
        CRect d(*dst);
        // The source rectangle has the target's size and may reach past the bitmap; DrawBitmapEx
        // leaves the pixels beyond its edge untouched.
        CRect s(xSrc, ySrc, xSrc + d.Width(), ySrc + d.Height());
        return DrawBitmapEx(&d, bmp, &s, EM_NULL, alpha);
    }

    HRESULT DrawBitmapEx(const RECT* dstRc, IBitmapS* bmp, const RECT* srcRc, UINT mode, BYTE alpha) override
    {
        if (!dstRc || !bmp || !m_bitmap) return E_INVALIDARG;
        CRect dst(*dstRc);
        CRect src = srcRc ? CRect(*srcRc) : CRect(0, 0, bmp->Width(), bmp->Height());
        if (mode == EM_NULL) {
            // Natural size: as much of the source as fits.
            dst.right = std::min<int>(dst.right, dst.left + src.Width());
            dst.bottom = std::min<int>(dst.bottom, dst.top + src.Height());
            src.right = src.left + dst.Width();
            src.bottom = src.top + dst.Height();
        }
        CRect bmpBounds(0, 0, bmp->Width(), bmp->Height());
        if (src.IsRectEmpty() || dst.IsRectEmpty()) return S_OK;
        CRect area;
        if (!area.IntersectRect(dst, GetClipBox())) return S_OK;
        const DWORD* sp = (const DWORD*)bmp->GetPixelBits();
        if (!sp) return E_FAIL;
        bool opaque = !bmp->UsesAlpha();
        DWORD* dp = (DWORD*)m_bitmap->LockPixelBits();
        int dstride = m_bitmap->Width(), sstride = bmp->Width();
        bool tile = mode == EM_TILE;
        if (!tile && src.Width() == dst.Width() && src.Height() == dst.Height()) {
            // One source pixel per target pixel: rows and columns by offset only.
            const int dx = src.left - dst.left, dy = src.top - dst.top;
            // Target column x shows source column x + dx, so x must lie between -dx and the
            // bitmap's width - dx. With dx at -15 and a width of 32 that is 15 up to, but not
            // including, 47.
            const int x0 = std::max<int>(area.left, -dx), x1 = std::min<int>(area.right, bmpBounds.right - dx);
            const int y0 = std::max<int>(area.top, -dy), y1 = std::min<int>(area.bottom, bmpBounds.bottom - dy);
            for (int y = y0; y < y1 && x0 < x1; ++y) {
                const DWORD* srow = sp + (size_t)(y + dy) * sstride + dx;
                DWORD* drow = dp + (size_t)y * dstride;
                if (alpha == 255 && opaque) {
                    // The source's alpha bytes carry no meaning here, so they are set to 255 and
                    // no blending is needed.
                    for (int x = x0; x < x1; ++x) drow[x] = srow[x] | 0xFF000000u;
                } else if (alpha == 255) {
                    for (int x = x0; x < x1; ++x) {
                        DWORD px = srow[x];
                        // Compares the whole pixel: from 0xFF000000 up the alpha is 255 and the
                        // pixel is copied. Zero is skipped, and only the rest is blended.
                        if (px >= 0xFF000000u)
                            drow[x] = px;
                        else if (px)
                            drow[x] = Over(px, drow[x]);
                    }
                } else {
                    for (int x = x0; x < x1; ++x) {
                        DWORD px = srow[x];
                        if (opaque) px |= 0xFF000000u;
                        drow[x] = Over(Scale(px, alpha), drow[x]);
                    }
                }
            }
            m_bitmap->UnlockPixelBits(dp);
            return S_OK;
        }
        for (int y = area.top; y < area.bottom; ++y) {
            // Row 12 of a target 25 high, fed from 10 source rows, shows row 2 when tiled and row
            // 12 * 10 / 25 = 4 when stretched. The 64-bit product avoids overflow for large sizes.
            int sy = tile ? src.top + (y - dst.top) % src.Height()
                          : src.top + (int)((long long)(y - dst.top) * src.Height() / dst.Height());
            // The source rectangle may lie partly outside the bitmap; target pixels that map there
            // keep what they show.
            if (sy < 0 || sy >= bmpBounds.bottom) continue;
            const DWORD* srow = sp + (size_t)sy * sstride;
            DWORD* drow = dp + (size_t)y * dstride;
            bool sameWidth = !tile && src.Width() == dst.Width();
            for (int x = area.left; x < area.right; ++x) {
                int sx = sameWidth ? src.left + (x - dst.left)
                         : tile    ? src.left + (x - dst.left) % src.Width()
                                   : src.left + (int)((long long)(x - dst.left) * src.Width() / dst.Width());
                if (sx < 0 || sx >= bmpBounds.right) continue;
                DWORD px = srow[sx];
                if (opaque) px |= 0xFF000000u;
                drow[x] = Over(Scale(px, alpha), drow[x]);
            }
        }
        m_bitmap->UnlockPixelBits(dp);
        return S_OK;
    }

    HRESULT DrawBitmap9Patch(const RECT* dst, IBitmapS* bmp, const RECT* srcRc, const RECT* margins,
                             BYTE alpha) override
    {
        if (!dst || !bmp || !margins) return E_INVALIDARG;
        CRect src = srcRc ? CRect(*srcRc) : CRect(0, 0, bmp->Width(), bmp->Height());
        // The pieces come relative to a source at the origin and are shifted to where the source
        // rectangle sits. A piece with equal source and target sizes takes the unscaled path
        // despite EM_STRETCH.
        for (const NineGridPiece& p : NineGridPieces(src.Size(), CRect(*margins), CRect(*dst))) {
            CRect s = p.src;
            s.OffsetRect(src.left, src.top);
            DrawBitmapEx(&p.dst, bmp, &s, EM_STRETCH, alpha);
        }
        return S_OK;
    }

private:
    CRect Bounds() const { return m_bitmap ? CRect(0, 0, m_bitmap->Width(), m_bitmap->Height()) : CRect(); }

    // Mirrors the top of the clip stack into the DC, for callers who draw through GetDC. The
    // target's own fills and blends use GetClipBox instead.
    void ApplyClip()
    {
        if (m_clips.empty()) {
            SelectClipRgn(m_hdc, nullptr);
            return;
        }
        const CRect& c = m_clips.back();
        HRGN rgn = CreateRectRgn(c.left, c.top, c.right, c.bottom);
        SelectClipRgn(m_hdc, rgn);
        // SelectClipRgn works with a copy, so the region can be deleted at once.
        DeleteObject(rgn);
    }

    template <class T>
    HRESULT Swap(SAutoRefPtr<T>& slot, T* obj, IRenderObj** old, bool isBitmap)
    {
        // The previous object gets a reference for the caller before the slot lets go of it, and
        // the caller has to release it.
        if (old) {
            *old = slot;
            if (*old) (*old)->AddRef();
        }
        if (isBitmap) {
            HBITMAP h = static_cast<IBitmapS*>(static_cast<IRenderObj*>(obj))->GetHBITMAP();
            // An empty bitmap has no section, so the DC falls back to the default one. This
            // precedes the slot's change, so that the old bitmap has left the DC before its last
            // reference may go.
            if (h)
                ::SelectObject(m_hdc, h);
            else
                ::SelectObject(m_hdc, m_defBitmap->GetHBITMAP());
        }
        slot = obj;
        if (isBitmap) {
            // The clips were cut to the old bitmap's bounds. Kept for a smaller one, they would
            // let the pixel loops run past its end.
            m_clips.clear();
            ApplyClip();
        }
        return S_OK;
    }

    HRESULT Fill(const RECT* rc, COLORREF32 cr, bool blend)
    {
        if (!rc || !m_bitmap) return E_INVALIDARG;
        CRect area;
        if (!area.IntersectRect(CRect(*rc), GetClipBox())) return S_OK;
        DWORD px = Premultiply(cr);
        // Blending a pixel that is zero throughout changes nothing. With blend off it still has to
        // be written, since that is how an area is cleared.
        if (blend && (px >> 24) == 0 && (px & 0xFFFFFF) == 0) return S_OK;
        DWORD* bits = (DWORD*)m_bitmap->LockPixelBits();
        int stride = m_bitmap->Width();
        bool copy = !blend || (px >> 24) == 255;
        // A premultiplied colour (no channel above its alpha) never overflows a channel, so
        // two channels at a time give Over's exact result.
        unsigned sa = px >> 24;
        // OverPackedRow needs an alpha strictly between 0 and 255 and no channel above it; what
        // does not qualify goes through Over, which clamps.
        bool packed = !copy && sa != 0 && (px & 0xFF) <= sa && ((px >> 8) & 0xFF) <= sa && ((px >> 16) & 0xFF) <= sa;
        for (int y = area.top; y < area.bottom; ++y) {
            DWORD* row = bits + (size_t)y * stride;
            if (copy)
                std::fill(row + area.left, row + area.right, px);
            else if (packed)
                OverPackedRow(px, row + area.left, area.Width());
            else
                for (int x = area.left; x < area.right; ++x) row[x] = Over(px, row[x]);
        }
        m_bitmap->UnlockPixelBits(bits);
        return S_OK;
    }

    // The scratch picture only grows, each dimension by itself: 200 by 20 followed by a need of 50
    // by 40 gives 200 by 40. Its contents are not carried over, and on failure the previous one
    // stays usable.
    bool EnsureScratch(const CSize& need)
    {
        if (m_scratchDC && m_scratchSize.cx >= need.cx && m_scratchSize.cy >= need.cy) return true;
        CSize size(std::max<int>(need.cx, m_scratchSize.cx), std::max<int>(need.cy, m_scratchSize.cy));
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = size.cx;
        bmi.bmiHeader.biHeight = -size.cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP hbmp = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!hbmp) return false;
        if (!m_scratchDC) {
            m_scratchDC = CreateCompatibleDC(nullptr);
            m_scratchOld = (HBITMAP)::SelectObject(m_scratchDC, hbmp);
        } else {
            // The old section can be deleted only after the new one has taken its place in the DC.
            HGDIOBJ prev = ::SelectObject(m_scratchDC, hbmp);
            DeleteObject(prev);
        }
        m_scratchBits = (DWORD*)bits;
        m_scratchSize = size;
        return true;
    }

    // A plain pointer without a reference: the factory must outlive the target, as Resize asks it
    // for a buffer.
    SRenderFactory_GDI* m_factory;
    HDC m_hdc = nullptr;
    HBITMAP m_oldGdiBitmap = nullptr;
    int m_dcUses = 0;
    // m_bitmap is what drawing goes to; m_defBitmap is what SelectDefaultObject returns to and
    // what Resize replaces if it is in use.
    SAutoRefPtr<IBitmapS> m_bitmap, m_defBitmap;
    SAutoRefPtr<IPenS> m_pen, m_defPen;
    SAutoRefPtr<IBrushS> m_brush, m_defBrush;
    SAutoRefPtr<IFontS> m_font, m_defFont;
    COLORREF32 m_textColor = RGBA(0, 0, 0, 255);
    // Each entry is already intersected with those below it, so the last one alone is the
    // effective clip.
    std::vector<CRect> m_clips;
    HDC m_scratchDC = nullptr;
    HBITMAP m_scratchOld = nullptr;
    DWORD* m_scratchBits = nullptr;
    CSize m_scratchSize;
};

}  // namespace

SRenderFactory_GDI::~SRenderFactory_GDI()
{
    DropReservedBuffers();
    if (m_decoder) m_decoder->Release();
}

// Prepares a bitmap for a later Resize to the same size. A size already reserved is not doubled,
// and when the list is full the oldest entry makes room.
void SRenderFactory_GDI::ReserveBuffer(CSize size)
{
    if (size.cx <= 0 || size.cy <= 0) return;
    for (const Reserve& r : m_reserves)
        if (r.bitmap->Width() == size.cx && r.bitmap->Height() == size.cy) return;
    if (m_reserves.size() >= kMaxReserves) {
        // Its writing ends before the bitmap goes.
        if (m_reserves.front().writing.valid()) m_reserves.front().writing.get();
        m_reserves.erase(m_reserves.begin());
    }
    SAutoRefPtr<IBitmapS> bitmap;
    bitmap.Attach(new SBitmap_GDI());
    // A failure here is silent: nothing is reserved, and Resize allocates its own bitmap.
    if (FAILED(bitmap->Init(size.cx, size.cy, nullptr))) return;
    auto* bits = static_cast<DWORD*>(bitmap->LockPixelBits());
    if (!bits) return;
    const size_t count = (size_t)size.cx * size.cy;
    // The task writes through a raw pointer, so the entry must keep the bitmap until the future is
    // done. The zeros match the cleared memory; the pass makes the system provide the pages now,
    // away from the calling thread.
    m_reserves.push_back(Reserve{bitmap, std::async(std::launch::async, [bits, count] { std::fill_n(bits, count, 0u); })});
}

SAutoRefPtr<IBitmapS> SRenderFactory_GDI::TakeReservedBuffer(CSize size)
{
    for (auto it = m_reserves.begin(); it != m_reserves.end(); ++it) {
        if (it->bitmap->Width() != size.cx || it->bitmap->Height() != size.cy) continue;
        // Waits for the fill to end. Otherwise it could still write zeros over what the new owner
        // draws.
        if (it->writing.valid()) it->writing.get();
        // The extra reference keeps the bitmap alive when the entry is erased on the next line.
        SAutoRefPtr<IBitmapS> taken = it->bitmap;
        m_reserves.erase(it);
        return taken;
    }
    return nullptr;
}

void SRenderFactory_GDI::DropReservedBuffers()
{
    // Each fill has to finish before its memory is released, so this can block for a moment.
    for (Reserve& r : m_reserves)
        if (r.writing.valid()) r.writing.get();
    m_reserves.clear();
}

std::vector<CSize> SRenderFactory_GDI::ReservedSizes() const
{
    // The sizes come in the order of reservation, oldest first.
    std::vector<CSize> sizes;
    for (const Reserve& r : m_reserves) sizes.emplace_back(r.bitmap->Width(), r.bitmap->Height());
    return sizes;
}

bool SRenderFactory_GDI::CreateRenderTarget(IRenderTarget** out, int w, int h)
{
    if (!out) return false;
    *out = new SRenderTarget_GDI(this, w, h);
    return true;
}

IBitmapS* AdoptDibSection(HBITMAP section)
{
    DIBSECTION info = {};
    // GetObjectW fills a whole DIBSECTION only for a DIB section and reports a smaller size for
    // other bitmaps. When null is returned, the section still belongs to the caller.
    if (!section || GetObjectW(section, sizeof(info), &info) != sizeof(info)) return nullptr;
    const BITMAPINFOHEADER& h = info.dsBmih;
    // The rows' order is the caller's word: GDI reports a top-down section's height as
    // positive (Wine does), so the header cannot tell it.
    if (!info.dsBm.bmBits || h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0)
        return nullptr;
    auto* bitmap = new SBitmap_GDI();
    // From here the new bitmap owns the section. The height is made positive, as the sign tells
    // only the row order.
    bitmap->Adopt(section, info.dsBm.bmBits, h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight);
    return bitmap;
}

HBITMAP DetachDibSection(IBitmapS* bitmap)
{
    // Null, or a bitmap of another implementation, yields null. Otherwise the caller receives the
    // section and has to delete it.
    auto* gdi = dynamic_cast<SBitmap_GDI*>(bitmap);
    return gdi ? gdi->Detach() : nullptr;
}

// The new bitmap is empty; it has no pixels until Init is called on it.
bool SRenderFactory_GDI::CreateBitmap(IBitmapS** out)
{
    if (!out) return false;
    *out = new SBitmap_GDI();
    return true;
}

bool SRenderFactory_GDI::CreatePen(int style, COLORREF32 cr, int width, IPenS** out)
{
    if (!out) return false;
    *out = new SPen_GDI(style, cr, width);
    return true;
}

bool SRenderFactory_GDI::CreateSolidColorBrush(COLORREF32 cr, IBrushS** out)
{
    if (!out) return false;
    *out = new SBrush_GDI(cr);
    return true;
}

bool SRenderFactory_GDI::CreateFont(IFontS** out, const LOGFONTW& lf)
{
    if (!out) return false;
    SFont_GDI* font = new SFont_GDI(lf);
    // A font object without a GDI handle would be of no use for drawing, so it is released and the
    // caller gets null and false.
    if (!font->GetFont()) {
        font->Release();
        *out = nullptr;
        return false;
    }
    *out = font;
    return true;
}

void SRenderFactory_GDI::SetImgDecoderFactory(IImgDecoderFactory* decoder)
{
    // The new decoder is referenced before the old one is released, so setting the same one again
    // does not drop its last reference.
    if (decoder) decoder->AddRef();
    if (m_decoder) m_decoder->Release();
    m_decoder = decoder;
}

bool SRenderFactory_GDI::CreateBitmapFromMemory(const void* data, size_t size, IBitmapS** out)
{
    if (!out) return false;
    *out = nullptr;
    if (!m_decoder || !data || !size) return false;
    SAutoRefPtr<IBitmapS> bmp;
    bmp.Attach(new SBitmap_GDI());
    // The decoder fills the bitmap through its interface. If it fails, the smart pointer releases
    // the bitmap and the caller is left with null; on success Detach passes the reference on to
    // the caller.
    if (!m_decoder->DecodeImage(data, size, bmp)) return false;
    *out = bmp.Detach();
    return true;
}

}  // namespace SOUI
