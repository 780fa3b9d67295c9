// Drawing: skin state slicing and nine-grid pixels, bitmap blending and opacity, the
// device-context path the capture code uses, and text that keeps a correct alpha.
#include <gtest/gtest.h>
#include "souistd.h"
#include "test_support.h"

#include <algorithm>
#include <vector>

using namespace SOUI;
using testsupport::Argb;
using testsupport::PixelAt;

namespace {

// Gives each test the render factory of the one application object, which has to exist before the
// tests run. The factory is a plain pointer and not owned here. Tests draw on targets from Target
// and read the result back through Bits.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { factory = SApplication::getSingleton().GetRenderFactory(); }
    SAutoRefPtr<IRenderTarget> Target(int w, int h)
    {
        SAutoRefPtr<IRenderTarget> rt;
        // A fatal assertion cannot be used in a function that returns a value, so a failure is
        // recorded and the test goes on.
        EXPECT_TRUE(factory->CreateRenderTarget(&rt, w, h));
        return rt;
    }
    // Returns the bitmap selected at that moment, so selecting another into the target changes
    // what is read.
    static IBitmapS* Bits(IRenderTarget* rt) { return static_cast<IBitmapS*>(rt->GetCurrentObject(OT_BITMAP)); }
    IRenderFactory* factory = nullptr;
};

// All of these are opaque, so their premultiplied and plain values are the same and can be
// compared with pixels directly.
const DWORD kRed = Argb(255, 255, 0, 0), kGreen = Argb(255, 0, 255, 0), kBlue = Argb(255, 0, 0, 255),
            kGrey = Argb(255, 128, 128, 128), kYellow = Argb(255, 255, 255, 0);

}  // namespace

TEST_F(RenderTest, ImageListStatesAreEqualSlices)
{
    ISkinObj* skin = GetUiDefPtr()->GetSkin(L"skin_btn4");
    ASSERT_NE(nullptr, skin);
    EXPECT_EQ(4, skin->GetStates());
    EXPECT_EQ(CSize(10, 10), skin->GetSkinSize());
    const DWORD expect[] = {kRed, kGreen, kBlue, kGrey, kGrey /* past the last: the last */};
    // State 4 is one past the end and must draw like state 3 instead of nothing.
    for (int state = 0; state < 5; ++state) {
        auto rt = Target(20, 20);
        skin->Draw(rt, CRect(0, 0, 20, 20), state);  // stretched to twice the size
        // The corner points lie on the edge of the slice, where stretching could mix in the
        // neighbouring state; the exact colour shows that it does not.
        for (POINT p : {POINT{0, 0}, POINT{19, 19}, POINT{10, 3}})
            EXPECT_EQ(expect[state], PixelAt(Bits(rt), p.x, p.y)) << "state " << state;
    }
    ISkinObj* three = GetUiDefPtr()->GetSkin(L"skin_btn3");
    auto rt = Target(8, 8);
    three->Draw(rt, CRect(0, 0, 8, 8), 3);  // a 4-state request on a 3-state skin
    EXPECT_EQ(kBlue, PixelAt(Bits(rt), 4, 4));
}

TEST_F(RenderTest, ImageFrameDrawsANineGrid)
{
    // Both skins must give the same pixels. The frame covers columns 5 to 24 and rows 3 to 16, so
    // the corners take columns 5, 6, 23 and 24. Most probes sit right beside a boundary, such as
    // 6,4 and 7,5, to catch a piece that is off by one.
    for (const wchar_t* name : {L"skin_frame", L"skin_frame_xy"}) {
        ISkinObj* skin = GetUiDefPtr()->GetSkin(name);
        ASSERT_NE(nullptr, skin);
        auto rt = Target(30, 20);
        skin->Draw(rt, CRect(5, 3, 25, 17), 0);  // 20 x 14
        IBitmapS* b = Bits(rt);
        struct {
            int x, y;
            DWORD c;
        } probes[] = {{5, 3, kRed},    {6, 4, kRed},      {24, 16, kRed},   {23, 3, kRed},
                      {5, 16, kRed},                                                       // 2x2 corners
                      {7, 3, kGreen},  {22, 4, kGreen},   {15, 16, kGreen},                // top/bottom edges
                      {5, 5, kYellow}, {24, 14, kYellow},                                  // side edges
                      {7, 5, kBlue},   {22, 14, kBlue},   {15, 10, kBlue},                 // centre
                      {4, 3, 0},       {25, 10, 0},       {15, 2, 0},       {15, 17, 0}};  // outside
        for (auto& p : probes) EXPECT_EQ(p.c, PixelAt(b, p.x, p.y)) << p.x << "," << p.y;
    }
}

TEST_F(RenderTest, BlendingIsPremultipliedSourceOver)
{
    SAutoRefPtr<IBitmapS> img;
    img.Attach(SApplication::getSingleton().LoadImage(L"PNG:IDB_ALPHA"));
    ASSERT_NE(nullptr, img.get());
    EXPECT_TRUE(img->UsesAlpha());
    EXPECT_EQ(Argb(255, 255, 255, 255), PixelAt(img, 0, 0));
    EXPECT_EQ(Argb(128, 128, 0, 0), PixelAt(img, 1, 0));  // decoded premultiplied

    auto rt = Target(4, 1);
    CRect all(0, 0, 4, 1);
    rt->ClearRect(&all, RGBA(0, 0, 255, 255));
    CRect dst(0, 0, 2, 1);
    // The second pixel is red at alpha 128. Blue keeps 255 * 127 / 255 = 127 of itself, and the
    // alpha adds up to 128 + 127 = 255.
    rt->DrawBitmap(&dst, img, 0, 0);
    EXPECT_EQ(Argb(255, 255, 255, 255), PixelAt(Bits(rt), 0, 0));
    EXPECT_EQ(Argb(255, 128, 0, 127), PixelAt(Bits(rt), 1, 0));  // half red over blue
    CRect dst2(2, 0, 3, 1);
    // The opacity scales all four channels of the white pixel to 128. Blue then gives 128 + 127 =
    // 255, while red and green stay at 128.
    rt->DrawBitmap(&dst2, img, 0, 0, 128);  // white at half opacity over blue
    EXPECT_EQ(Argb(255, 128, 128, 255), PixelAt(Bits(rt), 2, 0));

    // Over transparent pixels the alpha survives: what a layered window needs.
    CRect one(0, 0, 1, 1);
    rt = Target(1, 1);
    // Picks only the half red pixel. Over an empty target nothing is added to it, so it must
    // arrive unchanged.
    CRect src(1, 0, 2, 1);
    rt->DrawBitmapEx(&one, img, &src, EM_STRETCH);
    EXPECT_EQ(Argb(128, 128, 0, 0), PixelAt(Bits(rt), 0, 0));
    rt->FillSolidRect(&one, RGBA(0, 0, 255, 128));
    DWORD p = PixelAt(Bits(rt), 0, 0);
    // Blue at 128 leaves 127/255 of what is there: red 128 becomes about 64 and alpha 128 + 64 is
    // about 192. The tolerance of 1 accepts either way of rounding.
    const int expect[4] = {191, 64, 0, 128};  // a, r, g, b within rounding
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(expect[i], (int)((p >> (24 - 8 * i)) & 0xFF), 1) << "channel " << i;
}

TEST_F(RenderTest, PicturesWrittenThroughTheDeviceContextCountAsOpaque)
{
    // The capture path: a 1x1 target, a new bitmap selected into it, GDI writes via its DC.
    auto rt = Target(1, 1);
    SAutoRefPtr<IBitmapS> bmp;
    ASSERT_TRUE(factory->CreateBitmap(&bmp));
    ASSERT_EQ(S_OK, bmp->Init(8, 6, nullptr));
    EXPECT_EQ(CSize(8, 6), bmp->Size());
    SAutoRefPtr<IRenderObj> old;
    // From here the target's DC draws into this bitmap. The former one is kept in old and selected
    // back before the new picture is used as a source.
    rt->SelectObject(bmp, &old);
    HDC dc = rt->GetDC();
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    RECT r = {0, 0, 8, 6};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    rt->ReleaseDC(dc);
    rt->SelectObject(old);
    EXPECT_EQ(0u, PixelAt(bmp, 3, 3) >> 24);  // plain GDI leaves alpha at 0 ...
    EXPECT_FALSE(bmp->UsesAlpha());           // ... so the picture counts as opaque
    auto dest = Target(8, 6);
    CRect all(0, 0, 8, 6);
    dest->DrawBitmap(&all, bmp, 0, 0);
    // The stored alpha is 0, yet the picture must be drawn at full strength. Blending by that
    // alpha would not give an opaque result.
    EXPECT_EQ(Argb(255, 10, 20, 30), PixelAt(Bits(dest), 4, 2));

    // A picture made from a buffer keeps its alpha even where it is all zero.
    std::vector<DWORD> clearPixels(4, 0);
    SAutoRefPtr<IBitmapS> transparent;
    factory->CreateBitmap(&transparent);
    transparent->Init(2, 2, clearPixels.data());
    EXPECT_TRUE(transparent->UsesAlpha());
    dest->DrawBitmap(&all, transparent, 0, 0);
    EXPECT_EQ(Argb(255, 10, 20, 30), PixelAt(Bits(dest), 1, 1));

    EXPECT_EQ(E_INVALIDARG, bmp->Init(-1, 4, nullptr));
    // The bitmap still hands out its pixels after the refused Init. The first DWORD is the pixel
    // at 0,0, with alpha in the high byte.
    void* bits = bmp->LockPixelBits();
    ASSERT_NE(nullptr, bits);
    ((DWORD*)bits)[0] = 0xFF112233;
    bmp->UnlockPixelBits(bits);
    EXPECT_EQ(0xFF112233u, PixelAt(bmp, 0, 0));
}

TEST_F(RenderTest, ClipAndPenRectangle)
{
    auto rt = Target(10, 10);
    // Right and bottom are exclusive: of the fill only columns and rows 2 to 4 remain. The clip
    // has to be popped before the frame is drawn, or it would cut that off too.
    CRect clip(2, 2, 5, 5);
    rt->PushClipRect(&clip);
    CRect all(0, 0, 10, 10);
    rt->FillSolidRect(&all, RGBA(255, 0, 0, 255));
    rt->PopClip();
    EXPECT_EQ(kRed, PixelAt(Bits(rt), 2, 2));
    EXPECT_EQ(0u, PixelAt(Bits(rt), 5, 5));
    EXPECT_EQ(0u, PixelAt(Bits(rt), 1, 2));

    SAutoRefPtr<IPenS> pen;
    factory->CreatePen(PS_SOLID_S, RGBA(0, 255, 0, 255), 2, &pen);
    SAutoRefPtr<IRenderObj> old;
    rt->SelectObject(pen, &old);
    CRect frame(0, 0, 10, 10);
    // The 2-pixel pen lies wholly inside the rectangle, on columns 0, 1, 8 and 9. The last probe,
    // 2,7, is just inside the frame and below the red square, so it also shows that the rectangle
    // is not filled.
    rt->DrawRectangle(&frame);
    rt->SelectDefaultObject(OT_PEN);
    EXPECT_EQ(kGreen, PixelAt(Bits(rt), 0, 0));
    EXPECT_EQ(kGreen, PixelAt(Bits(rt), 1, 5));
    EXPECT_EQ(kGreen, PixelAt(Bits(rt), 9, 8));
    EXPECT_EQ(0u, PixelAt(Bits(rt), 2, 7));  // inside the 2-pixel frame
}

TEST_F(RenderTest, TextOnATransparentTargetGetsAlpha)
{
    auto rt = Target(80, 30);
    IFontS* font = GetUiDefPtr()->GetFont(L"size:20");
    ASSERT_NE(nullptr, font);
    rt->SelectObject(font);
    rt->SetTextColor(RGBA(255, 255, 255, 255));
    CRect rc(0, 0, 80, 30);
    rt->DrawText(L"HHH", 3, &rc, DT_LEFT | DT_TOP | DT_SINGLELINE);
    SIZE ext = {};
    // Measured with the font still selected, so that the width matches the text just drawn.
    rt->MeasureText(L"HHH", 3, &ext);
    EXPECT_GT(ext.cx, 10);
    int opaque = 0, outsideInk = 0;
    IBitmapS* b = Bits(rt);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) {
            DWORD p = PixelAt(b, x, y);
            // The text is white, so red stands for the other channels; in premultiplied form it
            // may reach the alpha but not pass it.
            BYTE a = p >> 24, r = (p >> 16) & 0xFF;
            EXPECT_LE(r, a);  // premultiplied: no channel above alpha
            if (a == 255) ++opaque;
            // Two columns of slack allow for smoothing at the edge of the last letter. Alpha
            // further right would mean that the background was marked along with the glyphs.
            if (x > ext.cx + 2 && a) ++outsideInk;
        }
    EXPECT_GT(opaque, 20);
    EXPECT_EQ(0, outsideInk);
}

// Reserved bitmaps: two sizes at a time, a third in place of the older, one of a size already
// reserved kept; each is taken once, by name or by a render target resized to its size, and
// reads as a new bitmap does (zeros).
TEST(RenderReserves, TwoSizesAtATimeEachTakenOnce)
{
    SRenderFactory_GDI factory;
    const CSize a(64, 40), b(30, 20), c(16, 16);
    factory.ReserveBuffer(a);
    factory.ReserveBuffer(b);
    factory.ReserveBuffer(a);  // already there: nothing changes
    EXPECT_EQ(factory.ReservedSizes(), (std::vector<CSize>{a, b}));
    factory.ReserveBuffer(c);  // the older goes
    EXPECT_EQ(factory.ReservedSizes(), (std::vector<CSize>{b, c}));
    EXPECT_EQ(factory.TakeReservedBuffer(a), nullptr);

    SAutoRefPtr<IBitmapS> taken = factory.TakeReservedBuffer(b);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->Size(), b);
    const auto* px = static_cast<const DWORD*>(taken->GetPixelBits());
    EXPECT_TRUE(std::all_of(px, px + b.cx * b.cy, [](DWORD p) { return p == 0; }));
    EXPECT_EQ(factory.TakeReservedBuffer(b), nullptr);
    EXPECT_EQ(factory.ReservedSizes(), (std::vector<CSize>{c}));

    SAutoRefPtr<IRenderTarget> rt;
    ASSERT_TRUE(factory.CreateRenderTarget(&rt, 1, 1));
    rt->Resize(c);
    EXPECT_TRUE(factory.ReservedSizes().empty());
    factory.ReserveBuffer(a);
    factory.DropReservedBuffers();
    EXPECT_TRUE(factory.ReservedSizes().empty());
}
