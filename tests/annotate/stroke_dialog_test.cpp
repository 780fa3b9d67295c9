// A pen stroke in the real capture dialog, drawn with the real pointer (SendInput) while the
// dialog's thread is busy: the system merges the queued moves into one message, and the
// stroke still keeps every point the pointer passed (pen and mosaic; a line takes its ends).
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

const std::vector<POINT> kDoodle = {{520, 380}, {540, 400}, {560, 420}, {580, 400}, {600, 380}};

struct KindCase {
    int kind;
    // What the drawing records of the doodle: every point for the point-list kinds, the ends
    // for a two-point shape.
    std::vector<POINT> recorded;
};

class StrokeKinds : public StrokeInDialog, public testing::WithParamInterface<KindCase> {
protected:
    std::vector<POINT> Recorded(int kind) const
    {
        GraphicCollection& c = canvas_->Collection();
        if (kind == kKindMosaic) return c.MosaicCount() == 1 ? c.Mosaics()[0]->points : std::vector<POINT>{};
        const auto shape = c.Annotation(0);
        if (!shape) return {};
        if (kind == kKindPen) return std::vector<POINT>(shape->points.begin(), shape->points.end());
        return {shape->first, shape->second};
    }
};

TEST_P(StrokeKinds, KeepThePathOfMovesMergedWhileTheThreadIsBusy)
{
    const KindCase& c = GetParam();
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    PumpMessages();
    Tool(kToolButtonFirst + c.kind);
    Pointer(kDoodle[0]);
    Pointer(kDoodle[0], MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(WaitUntil([&] { return canvas_->Pressed(); })) << "the press did not reach the canvas";
    // The thread is not pumping: the moves wait in its queue and are merged there.
    for (size_t i = 1; i < kDoodle.size(); ++i) Pointer(kDoodle[i]);
    Pointer(kDoodle.back(), MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(WaitUntil([&] { return canvas_->ActionCount() == 2; })) << "the stroke was not committed";
    EXPECT_EQ(Recorded(c.kind), c.recorded) << "kind " << c.kind;
}

INSTANTIATE_TEST_SUITE_P(Rows, StrokeKinds,
                         testing::Values(KindCase{kKindPen, kDoodle}, KindCase{kKindMosaic, kDoodle},
                                         KindCase{kKindLine, {kDoodle.front(), kDoodle.back()}}));
