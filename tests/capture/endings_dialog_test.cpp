// Endings in the real capture dialog with the program's resources: Enter and a double click
// inside the region copy the capture and end it; while another program keeps the clipboard
// open the capture stays open instead (nothing is lost), and the next Enter, once the
// clipboard is free, copies and ends. Space shows the pinned window the dialog made ahead
// while it was idle; the other endings leave none behind. The result's bitmap is made ahead
// once the region keeps its size, and the ending takes it. Ctrl+V pins the clipboard's picture
// at the pointer instead of the region; with no picture there the capture goes on.
#include "capture_dialog_test.h"
#include "source/pin/pin_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class CopyEndings : public CaptureDialogTest {};

class PinEnding : public CaptureDialogTest {
protected:
    // The dialog's idle work (its bars, then the pinned window made ahead) comes by timers.
    HWND WaitForPreparedPin()
    {
        WaitUntil([&] { return dialog_->PreparedPin() != nullptr; }, std::chrono::seconds(1));
        return dialog_->PreparedPin() ? dialog_->PreparedPin()->GetHwnd() : nullptr;
    }
};

}  // namespace

TEST_F(CopyEndings, ACopyTheClipboardRefusesLeavesTheCaptureOpen)
{
    const POINT inside{(kRegion.left + kRegion.right) / 2, (kRegion.top + kRegion.bottom) / 2};
    {
        // The holder program's path is the test program's first argument.
        HeldClipboard holder(PathArgument(1));
        ASSERT_TRUE(holder.Held());
        Key(VK_RETURN);
        EXPECT_FALSE(dialog_->Ended()) << "Enter";
        Mouse(WM_LBUTTONDBLCLK, MK_LBUTTON, inside);
        PumpMessages();
        EXPECT_FALSE(dialog_->Ended()) << "a double click";
    }
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    Key(VK_RETURN);
    EXPECT_TRUE(dialog_->Ended());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
}

TEST_F(PinEnding, SpaceShowsTheWindowMadeAheadAtTheRegion)
{
    const HWND ahead = WaitForPreparedPin();
    ASSERT_NE(ahead, nullptr);
    EXPECT_FALSE(IsWindowVisible(ahead)) << "made ahead, it stays hidden until the pin ending";
    Key(VK_SPACE);
    ASSERT_TRUE(dialog_->Ended());
    PinRequest request = dialog_->TakePinRequest();
    ASSERT_TRUE(request.Valid());
    std::unique_ptr<CPinDlg> pin = ShowPin(std::move(request), dialog_->TakePreparedPin());
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->GetHwnd(), ahead);
    EXPECT_TRUE(IsWindowVisible(ahead));
    RECT shown{};
    GetWindowRect(ahead, &shown);
    EXPECT_EQ(shown, pin_zoom::PinWindowRect(kRegion));
    EXPECT_TRUE(pin->Ready());
    pin.reset();
    EXPECT_FALSE(IsWindow(ahead));
}

DWORD PastedAt(int x, int y) { return ((x * 5) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 | ((x + y) & 0xFF); }

TEST_F(PinEnding, CtrlVPinsTheClipboardsPictureAtThePointerAndTextLeavesTheCaptureGoing)
{
    const wchar_t text[] = L"not a picture";
    ASSERT_TRUE(PutOnClipboard(CF_UNICODETEXT, text, sizeof(text)));
    CtrlKey('V');
    EXPECT_FALSE(dialog_->Ended()) << "Ctrl+V with text on the clipboard ended the capture";
    EXPECT_FALSE(dialog_->PinRequested());

    // A 60 x 40 picture, 24 bits, bottom-up.
    const int w = 60, h = 40, stride = (w * 3 + 3) & ~3;
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + stride * h);
    auto* ih = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    *ih = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, 24};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* px = dib.data() + sizeof(BITMAPINFOHEADER) + (h - 1 - y) * stride + x * 3;
            const DWORD c = PastedAt(x, y);
            px[0] = c & 0xFF, px[1] = (c >> 8) & 0xFF, px[2] = (c >> 16) & 0xFF;
        }
    ASSERT_TRUE(PutOnClipboard(CF_DIB, dib.data(), dib.size()));
    SetCursorPos(500, 400);
    CtrlKey('V');
    ASSERT_TRUE(dialog_->Ended());
    EXPECT_TRUE(dialog_->PinRequested());
    PinRequest request = dialog_->TakePinRequest();
    ASSERT_TRUE(request.Valid());
    EXPECT_EQ(request.capture, (RECT{470, 380, 530, 420})) << "not centred on the pointer";
    DIBSECTION section{};
    ASSERT_EQ(GetObjectW(request.picture.get(), sizeof(section), &section), (int)sizeof(section));
    const auto* bits = static_cast<const DWORD*>(section.dsBm.bmBits);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (bits[y * w + x] != (0xFF000000u | PastedAt(x, y))) ++wrong;
    EXPECT_EQ(wrong, 0) << "pixels of the pinned picture that differ from the clipboard's";
}

TEST_F(PinEnding, OtherEndingsLeaveNoPinnedWindowBehind)
{
    for (UINT key : {VK_ESCAPE, VK_RETURN}) {
        SCOPED_TRACE(key == VK_ESCAPE ? "Esc" : "Enter");
        const HWND ahead = WaitForPreparedPin();
        ASSERT_NE(ahead, nullptr);
        Key(key);
        EXPECT_FALSE(dialog_->TakePinRequest().Valid());
        Close();
        EXPECT_FALSE(IsWindow(ahead));
        Open();
    }
}

TEST_F(PinEnding, TheResultsBitmapIsMadeAheadForTheRegionsSizeAndTheEndingTakesIt)
{
    SOUI::SRenderFactory_GDI* factory = SOUI::SApplication::GdiRenderFactory();
    ASSERT_NE(factory, nullptr);
    auto reserved = [&](const RECT& r) {
        const std::vector<SOUI::CSize> sizes = factory->ReservedSizes();
        return std::find(sizes.begin(), sizes.end(), SOUI::CSize(r.right - r.left, r.bottom - r.top)) != sizes.end();
    };
    EXPECT_TRUE(WaitUntil([&] { return reserved(kRegion); }, std::chrono::seconds(1))) << "the region fixed by a drag";
    // Resized from the keyboard: the bitmap follows the new size.
    const RECT wider{kRegion.left, kRegion.top, kRegion.right + 40, kRegion.bottom};
    canvas_->StepRegionTo(wider);
    EXPECT_TRUE(WaitUntil([&] { return reserved(wider); }, std::chrono::seconds(1))) << "the region resized";
    ASSERT_NE(WaitForPreparedPin(), nullptr);
    Key(VK_SPACE);
    ASSERT_TRUE(dialog_->Ended());
    EXPECT_FALSE(reserved(wider)) << "the pin's picture is the reserved bitmap";
    PinRequest request = dialog_->TakePinRequest();
    ASSERT_TRUE(request.Valid());
    BITMAP picture{};
    GetObjectW(request.picture.get(), sizeof(picture), &picture);
    EXPECT_EQ(picture.bmWidth, wider.right - wider.left);
}
