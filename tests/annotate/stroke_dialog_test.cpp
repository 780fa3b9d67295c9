// A pen stroke in the real capture dialog, drawn with the real pointer (SendInput) while the
// dialog's thread is busy: the system merges the queued moves into one message, and the
// stroke still keeps every point the pointer passed.
#include "capture_dialog_test.h"

#include "graphic_meta_data.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class StrokeInDialog : public CaptureDialogTest {
protected:
    // The pointer moved to a canvas point (and a button pressed or released there), as the
    // input of a person.
    void Pointer(POINT p, DWORD buttonFlags = 0)
    {
        POINT screen = p;
        ClientToScreen(hwnd_, &screen);
        const int w = GetSystemMetrics(SM_CXSCREEN);
        const int h = GetSystemMetrics(SM_CYSCREEN);
        INPUT in{};
        in.type = INPUT_MOUSE;
        // The centre of the pixel in the 0..65535 scale of the primary monitor.
        in.mi.dx = static_cast<LONG>((screen.x * 65536LL + 32768) / w);
        in.mi.dy = static_cast<LONG>((screen.y * 65536LL + 32768) / h);
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttonFlags;
        ASSERT_EQ(SendInput(1, &in, sizeof(in)), 1u);
    }
};

}  // namespace

TEST_F(StrokeInDialog, PenKeepsThePathOfMovesMergedWhileTheThreadIsBusy)
{
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    PumpMessages();
    Tool(kToolButtonFirst + kKindPen);
    const std::vector<POINT> path = {{520, 380}, {540, 400}, {560, 420}, {580, 400}, {600, 380}};
    Pointer(path[0]);
    Pointer(path[0], MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(WaitUntil([&] { return canvas_->Pressed(); })) << "the press did not reach the canvas";
    // The thread is not pumping: the moves wait in its queue and are merged there.
    for (size_t i = 1; i < path.size(); ++i) Pointer(path[i]);
    Pointer(path.back(), MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(WaitUntil([&] { return canvas_->ActionCount() == 2; })) << "the stroke was not committed";

    const auto stroke = canvas_->Collection().Annotation(0);
    ASSERT_NE(stroke, nullptr);
    EXPECT_EQ(stroke->kind, static_cast<uint32_t>(kKindPen));
    std::vector<POINT> points(stroke->points.begin(), stroke->points.end());
    EXPECT_EQ(points, path);
}
