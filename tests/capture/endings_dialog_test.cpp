// The copying endings in the real capture dialog with the program's resources: Enter and a
// double click inside the region copy the capture and end it; while another program keeps
// the clipboard open the capture stays open instead (nothing is lost), and the next Enter,
// once the clipboard is free, copies and ends.
#include "capture_dialog_test.h"

#include <gtest/gtest.h>

namespace {

class CopyEndings : public CaptureDialogTest {};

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
