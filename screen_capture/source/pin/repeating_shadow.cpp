/*
 * Draws a shadow around the control from pieces cut out of a strip image, with one set of pieces
 * for each of two looks. SetAttribute stores the image and the cutting geometry, BuildPieces cuts
 * the pieces and turns them into bitmaps, and OnPaint draws those of the current look where
 * PlanShadow puts them. The geometry is shared by both looks and has to be set before pieces are
 * built, because a later attribute change does not cut them again. A null TopLeft bitmap means
 * that a look is not built yet.
 */
#include "repeating_shadow.h"

#include <cstring>

using namespace SOUI;
using namespace shadow_geometry;

namespace {

bool Is(const SStringW& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

// Callers Attach the result, which takes over its reference without adding another.
IBitmapS* LoadNamedImage(const std::wstring& name)
{
    SApplication* app = SApplication::getSingletonPtr();
    return app ? app->LoadImage(name) : nullptr;
}

PixelImage PixelsOf(IBitmapS* bitmap)
{
    PixelImage p;
    if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0) return p;
    p.width = bitmap->Width();
    p.height = bitmap->Height();
    p.pixels.resize((size_t)p.width * p.height);
    // One copy for the whole picture, which relies on 32-bit pixels in rows without padding.
    std::memcpy(p.pixels.data(), bitmap->GetPixelBits(), p.pixels.size() * 4);
    return p;
}

SAutoRefPtr<IBitmapS> BitmapOf(const PixelImage& p)
{
    SAutoRefPtr<IBitmapS> b;
    SApplication* app = SApplication::getSingletonPtr();
    if (p.Empty() || !app || !app->GetRenderFactory()) return b;
    IBitmapS* made = nullptr;
    if (!app->GetRenderFactory()->CreateBitmap(&made) || !made) return b;
    // Attach takes over the reference CreateBitmap returned, so setting b to null after a failed
    // Init releases the bitmap.
    b.Attach(made);
    if (FAILED(b->Init(p.width, p.height, p.pixels.data()))) b = nullptr;
    return b;
}

int ParseCornerPosition(const SStringW& v)
{
    if (v == L"lt" || v == L"tl") return 1;
    if (v == L"rt" || v == L"tr") return 2;
    if (v == L"lb" || v == L"bl") return 3;
    if (v == L"rb" || v == L"br") return 4;
    return 0;
}

int ParseSectionDirection(const SStringW& v)
{
    if (v == L"ltr") return 1;
    if (v == L"rtl") return 2;
    if (v == L"ttb") return 3;
    if (v == L"btt") return 4;
    return 0;
}

}  // namespace

SRepeatingShadow::SRepeatingShadow() = default;

SRepeatingShadow::~SRepeatingShadow() = default;

HRESULT SRepeatingShadow::SetAttribute(const SStringW& name, const SStringW& value, BOOL loading)
{
    HRESULT hr = S_OK;
    if (Is(name, L"shadow")) {
        SAutoRefPtr<IBitmapS> image;
        image.Attach(LoadNamedImage(value));
        // A failed load is stored as null here and still reports success, unlike translucent,
        // which keeps its earlier image and returns E_FAIL.
        looks_[0].image = image;
    } else if (Is(name, L"translucent")) {
        SAutoRefPtr<IBitmapS> image;
        image.Attach(LoadNamedImage(value));
        if (image)
            translucent_ = image;
        else
            hr = E_FAIL;
    } else if (Is(name, L"corner_point")) {
        const SIZE s = ParsePair(value);
        cornerPoint_ = POINT{s.cx, s.cy};
    } else if (Is(name, L"corner_size")) {
        cornerSize_ = ParsePair(value);
    } else if (Is(name, L"section_point")) {
        const SIZE s = ParsePair(value);
        sectionPoint_ = POINT{s.cx, s.cy};
    } else if (Is(name, L"section_size")) {
        sectionSize_ = ParsePair(value);
    } else if (Is(name, L"corner_pos")) {
        cornerPos_ = ParseCornerPosition(value);
    } else if (Is(name, L"section_dir")) {
        sectionDir_ = ParseSectionDirection(value);
    } else {
        // Returns directly, so the OnAttributeChanged below runs only for the attributes handled
        // here.
        return SWindow::SetAttribute(name, value, loading);
    }
    OnAttributeChanged(name, loading, hr);
    return hr;
}

void SRepeatingShadow::BuildPieces(bool active)
{
    Look& look = looks_[active ? 1 : 0];
    // Without an image the earlier pieces stay and the build is not counted.
    if (!look.image) return;
    // The namespace is spelled out because the member of the same name hides the free function.
    const std::array<PixelImage, kPieceCount> pieces =
        shadow_geometry::BuildPieces(PixelsOf(look.image), cornerPoint_, cornerSize_, sectionPoint_, sectionSize_);
    for (int i = 0; i < kPieceCount; ++i) {
        // The pixels are kept beside the bitmaps because painting and invalidating read the edge
        // pieces' sizes from them.
        look.pixels[i] = pieces[i];
        look.pieces[i] = BitmapOf(pieces[i]);
    }
    ++builds_[active ? 1 : 0];
}

void SRepeatingShadow::SwitchLook(const std::wstring& imageName)
{
    if (imageName == kActiveImage)
        active_ = true;
    else if (imageName == kDefaultImage)
        active_ = false;
    // Tests the look, not the name: an unknown name given while inactive is loaded as the inactive
    // image, and one given while active changes no image once the active one is loaded.
    if (!active_) {
        SAutoRefPtr<IBitmapS> image;
        image.Attach(LoadNamedImage(imageName));
        // A failed load keeps the earlier image, and the pieces are then rebuilt from that.
        if (image) looks_[0].image = image;
        BuildPieces(false);
    } else if (!looks_[1].image) {
        SAutoRefPtr<IBitmapS> image;
        image.Attach(LoadNamedImage(imageName));
        looks_[1].image = image;
        BuildPieces(true);
    }
    // Only the shadow's pieces change: a large picture inside them is not painted again.
    Look& look = Current();
    const SIZE horizontal{look.pixels[TopEdge].width, look.pixels[TopEdge].height};
    const SIZE vertical{look.pixels[LeftEdge].width, look.pixels[LeftEdge].height};
    for (const PieceDraw& d : PlanShadow(GetWindowRect(), cornerSize_, sectionSize_.cy, horizontal, vertical))
        InvalidateRect(CRect(d.dest));
}

void SRepeatingShadow::PrepareLooks()
{
    // Only the active image is loaded here; the inactive one must already have come from the
    // shadow attribute or a switch.
    if (!looks_[1].image) looks_[1].image.Attach(LoadNamedImage(kActiveImage));
    for (bool active : {false, true})
        if (!looks_[active ? 1 : 0].pieces[TopLeft]) BuildPieces(active);
}

void SRepeatingShadow::SetOpacity(BYTE alpha)
{
    // An unchanged alpha costs no repaint.
    if (alpha == alpha_) return;
    alpha_ = alpha;
    Invalidate();
}

void SRepeatingShadow::OnPaint(IRenderTarget* rt)
{
    // Builds the current look on demand, for a paint that comes before PrepareLooks or a switch
    // has built it. Once both looks are built, this check is all that is left.
    if (!looks_[1].pieces[TopLeft] || !looks_[0].pieces[TopLeft]) {
        if (!Current().pieces[TopLeft]) BuildPieces(active_);
    }
    Look& look = Current();
    const SIZE horizontal{look.pixels[TopEdge].width, look.pixels[TopEdge].height};
    const SIZE vertical{look.pixels[LeftEdge].width, look.pixels[LeftEdge].height};
    for (const PieceDraw& d : PlanShadow(GetWindowRect(), cornerSize_, sectionSize_.cy, horizontal, vertical)) {
        IBitmapS* piece = look.pieces[d.piece];
        // A piece that came out empty has no bitmap and is skipped, while the others are still
        // drawn.
        if (piece) rt->DrawBitmapEx(&d.dest, piece, &d.source, EM_STRETCH, alpha_);
    }
}
