// A capture over a shorter round of use than the leak soak's: drawings made and undone, text
// boxes typed in and discarded, the region picked again, and the process holds the GDI and
// USER objects it held before (within 5).
#include "program_application.h"
#include "source/dialog/snapshot_dlg.h"
#include "usage_cycles.h"

#include <gtest/gtest.h>

namespace {

TEST(CaptureOverTime, HoldsNoMoreObjectsAfterDrawingsTextBoxesAndRegionPicks)
{
    ProgramApplication program(true);
    std::unique_ptr<CSnapshotDlg> dialog = OpenCapture(program, RECT{400, 200, 1200, 800});
    // Each drawing tool once first: a tool's first drawing makes the layer it draws on.
    ASSERT_EQ(RunCaptureCycles(*dialog, CaptureCycles{7, 1, 1}), L"");
    const ProcessResources before = IdleResources(300);

    ASSERT_EQ(RunCaptureCycles(*dialog, CaptureCycles{40, 10, 10}), L"");
    const ProcessResources after = IdleResources(300);
    EXPECT_NEAR(after.gdiObjects, before.gdiObjects, 5);
    EXPECT_NEAR(after.userObjects, before.userObjects, 5);
    dialog->DestroyWindow();
    PumpMessages();
}

}  // namespace
