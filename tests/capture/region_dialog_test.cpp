// Picking the region in the real capture dialog: what floats over the canvas while a region is
// picked does not take the presses that pick it.
#include "capture_dialog_test.h"

#include <gtest/gtest.h>

namespace {

class PickingTheRegion : public CaptureDialogTest {
protected:
    void SetUp() override { Open(false); }
};

}  // namespace

// The size label shows the hovered window's size at the window's corner, inside it when there
// is no room above (a window at the top of the monitor, the monitor itself): a press on it
// starts a region there, as a press anywhere else does.
TEST_F(PickingTheRegion, APressOnTheSizeLabelStartsTheRegionThere)
{
    SOUI::SWindow* label = dialog_->FindChildByName(L"text_title");
    ASSERT_NE(label, nullptr);
    // As it shows over a hovered window (this test's desktop may have none to hover).
    label->SetVisible(TRUE, TRUE);
    Repaint();
    const SOUI::CRect at = label->GetWindowRect();
    ASSERT_FALSE(at.IsRectEmpty());
    const POINT press{at.left + 2, at.top + 2};
    ASSERT_TRUE(at.PtInRect(press));
    const POINT release{press.x + 300, press.y + 200};
    Drag(press, release);
    EXPECT_EQ(canvas_->Selection(), (RECT{press.x, press.y, release.x, release.y}));
}
