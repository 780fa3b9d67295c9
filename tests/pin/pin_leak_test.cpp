// A pinned capture over a shorter round of use than the leak soak's: zoom steps, copies with
// their tip, drags, saves and edits (a drawing made and undone) leave the process holding the
// GDI and USER objects it held before (within 5), so that a leak of one object a step cannot
// come back unseen.
#include "program_application.h"
#include "source/dialog/snapshot_dlg.h"
#include "source/pin/pin_dlg.h"
#include "usage_cycles.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <string>

namespace {

TEST(PinOverTime, HoldsNoMoreObjectsAfterZoomsCopiesDragsAndSaves)
{
    CoInitialize(nullptr);  // the save dialog
    ProgramApplication program(true);
    std::unique_ptr<CPinDlg> pin = PinFromCapture(OpenCapture(program, RECT{400, 200, 1200, 800}));
    ASSERT_NE(pin, nullptr);
    const std::wstring folder = TemporaryFolder();
    ASSERT_EQ(WarmUpPin(*pin, folder), L"");
    const ProcessResources before = IdleResources(1000);

    // Ten of each at least: a leak of one object an action shows above the slack of 5.
    ASSERT_EQ(RunPinCycles(*pin, PinCycles{60, 10, 10, 6, 10}, folder), L"");
    const ProcessResources after = IdleResources(1000);
    EXPECT_NEAR(after.gdiObjects, before.gdiObjects, 5);
    EXPECT_NEAR(after.userObjects, before.userObjects, 5);
    pin->DestroyWindow();
    PumpMessages();
    CoUninitialize();
}

}  // namespace
