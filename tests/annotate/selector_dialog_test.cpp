// The annotation selector in the real capture dialog with the program's resources, over the
// first monitor, driven with window messages: a drawn shape picked up with no tool chosen
// brings the bars in line with it, hovering its handles shows their cursors, the keys nudge
// and delete it, and the result holds it where the screen shows it without its handles.
// Ending the capture (Enter, Esc, Space) right after a release, while the hit map may still
// be redrawn on its worker, a hundred times in a row, ends cleanly every time.
#include "application2.h"
#include "bitmap_conversions.h"
#include "desktop_capture.h"
#include "monitor_list.h"
#include "source/control/selector.h"
#include "source/control/snapshot_ctrl.h"
#include "source/dialog/snapshot_dlg.h"
#include "switch_screen_watcher.h"
#include "capture_dialog_test.h"
#include "test_support.h"
#include "toolbar_tables.h"

#include <souistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SOUI;

namespace {

class SelectorInDialog : public CaptureDialogTest {
protected:
    // The shape tool chosen, a drag, and the tool chosen off again.
    void DrawWith(int button, POINT a, POINT b)
    {
        Tool(button);
        Drag(a, b);
        Tool(button);
        ASSERT_EQ(dialog_->Bars().CurrentToolButton(), -1);
    }
    AnnotationSelector* Editor() const
    {
        SSelector* s = AsSelector(canvas_->Selector());
        return s ? s->Editor() : nullptr;
    }
    GraphicMetaData& Shape(int i) { return *canvas_->Collection().Annotation(i); }
    // The frozen picture's colour at a canvas point (0xRRGGBB).
    DWORD Frozen(POINT p) const
    {
        IBitmapS* image = canvas_->FrozenImage();
        const auto* px = static_cast<const DWORD*>(image->GetPixelBits());
        return px[(size_t)p.y * image->Width() + p.x] & 0xFFFFFF;
    }
};
}  // namespace

TEST_F(SelectorInDialog, PickedUpWithNoToolTheBarsFollowAndTheResultHoldsItWithoutHandles)
{
    dialog_->Bars().ChooseColour(1);
    dialog_->Bars().ChooseDot(kDotBig);
    DrawWith(kToolButtonFirst + kKindArrow, POINT{450, 350}, POINT{650, 350});
    // Other attributes chosen meanwhile; no tool.
    dialog_->Bars().ChooseColour(5);
    dialog_->Bars().ChooseDot(kDotSmall);
    ASSERT_NE(Editor(), nullptr);

    Drag(POINT{550, 350}, POINT{550, 380});
    ASSERT_TRUE(Editor()->HasSelection());
    EXPECT_EQ(Shape(0).first, (POINT{450, 380}));
    EXPECT_EQ(Shape(0).second, (POINT{650, 380}));
    EXPECT_EQ(canvas_->HistoryCount(), 3) << "the region, the arrow, the move";
    // The arrow tool, colour 1 and the arrow's size.
    EXPECT_EQ(dialog_->Bars().CurrentToolButton(), kToolButtonFirst + kKindArrow);
    EXPECT_EQ(canvas_->Tools().colour, CanvasColourOf(1));
    EXPECT_EQ(canvas_->Tools().penSize, 5);
    EXPECT_EQ(canvas_->HistoryCount(), 3) << "following the arrow's colour and size records nothing";
    Repaint();

    Key(VK_RETURN);
    ASSERT_TRUE(dialog_->Ended());
    const Pixels result = ReadPixels(canvas_->Result());
    ASSERT_EQ(result.width, kRegion.right - kRegion.left);
    auto at = [&](POINT p) { return result.At(p.x - kRegion.left, p.y - kRegion.top); };
    EXPECT_EQ(at(POINT{550, 380}), Rgb(CanvasColourOf(1) & 0xFFFFFF)) << "the arrow where it was moved";
    EXPECT_EQ(at(POINT{550, 350}), Frozen(POINT{550, 350})) << "nothing where it was";
    // Beside the tail, where the screen showed a handle dot.
    EXPECT_EQ(at(POINT{446, 384}), Frozen(POINT{446, 384})) << "a handle in the result";
    EXPECT_FALSE(Editor()->HasSelection());
}

TEST_F(SelectorInDialog, HandlesShowTheirCursorsAndTheKeysNudgeAndDelete)
{
    DrawWith(kToolButtonFirst + kKindRectangle, POINT{500, 400}, POINT{700, 550});
    Click(POINT{540, 400});
    ASSERT_TRUE(Editor()->HasSelection());
    EXPECT_EQ(canvas_->HistoryCount(), 2) << "a click picks it up and records nothing";

    struct Hover {
        POINT p;
        const wchar_t* cursor;
    };
    // The frame lies a pen size (3) outside the rectangle.
    const Hover hovers[] = {{{497, 397}, L"sizenwse"}, {{703, 553}, L"sizenwse"}, {{703, 397}, L"sizenesw"},
                            {{497, 553}, L"sizenesw"}, {{600, 397}, L"sizens"},   {{600, 553}, L"sizens"},
                            {{497, 475}, L"sizewe"},   {{703, 475}, L"sizewe"},   {{540, 400}, L"sizeall"}};
    for (const Hover& h : hovers) {
        Mouse(WM_MOUSEMOVE, 0, h.p);
        EXPECT_EQ(GetCursor(), program_->App().LoadCursor(h.cursor)) << h.p;
    }

    Key(VK_RIGHT);
    Key(VK_RIGHT);
    Key(VK_DOWN);
    EXPECT_EQ(Shape(0).first, (POINT{502, 401}));
    EXPECT_EQ(canvas_->HistoryCount(), 5) << "one record a step";
    CtrlKey('Z');
    EXPECT_EQ(Shape(0).first, (POINT{502, 400}));
    EXPECT_FALSE(Editor()->HasSelection()) << "undo ends the edit";

    Click(POINT{541, 400});
    ASSERT_TRUE(Editor()->HasSelection());
    Key(VK_DELETE);
    EXPECT_FALSE(Shape(0).visible);
    EXPECT_FALSE(Editor()->HasSelection());
    CtrlKey('Z');
    EXPECT_TRUE(Shape(0).visible);
    CtrlKey('Y');
    EXPECT_FALSE(Shape(0).visible);
}

TEST_F(SelectorInDialog, EndingRightAfterAReleaseEndsCleanlyAHundredTimes)
{
    const UINT endings[] = {VK_RETURN, VK_ESCAPE, VK_SPACE};
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE("capture " + std::to_string(i));
        if (i > 0) {
            Close();
            Open();
        }
        DrawWith(kToolButtonFirst + kKindRectangle, POINT{500, 400}, POINT{700, 550});
        // Picked up and dragged; every other time a nudge as well: the release (or the key)
        // hands a redraw of the hit map to the worker, and the capture ends at once.
        Drag(POINT{500, 470}, POINT{505 + i % 7, 480});
        if (i % 2) SendMessageW(hwnd_, WM_KEYDOWN, VK_RIGHT, 1);
        const UINT key = endings[i % 3];
        SendMessageW(hwnd_, WM_KEYDOWN, key, 1);
        ASSERT_TRUE(dialog_->Ended());
        if (key != VK_ESCAPE) {
            // The moved rectangle is in the result; the pin ending hands the result on in its
            // request, at the region's place on the desktop.
            const PinRequest pin = dialog_->TakePinRequest();
            if (key == VK_SPACE) {
                ASSERT_TRUE(pin.Valid());
                const RECT& monitor = dialog_->WindowRect();
                EXPECT_EQ(pin.capture, (RECT{kRegion.left + monitor.left, kRegion.top + monitor.top,
                                             kRegion.right + monitor.left, kRegion.bottom + monitor.top}));
            }
            const Pixels result = ReadPixels(key == VK_SPACE ? pin.picture.get() : canvas_->Result());
            ASSERT_EQ(result.width, kRegion.right - kRegion.left);
            const int x = Shape(0).first.x;
            EXPECT_EQ(result.At(x - kRegion.left, 475 - kRegion.top),
                      Rgb(canvas_->Collection().Annotation(0)->colour & 0xFFFFFF));
        }
    }
}
