#include "application2.h"

#include "source/control/magnifier.h"
#include "source/control/scroll_preview.h"
#include "source/control/selector.h"
#include "source/pin/pin_canvas.h"
#include "source/pin/pin_view.h"
#include "source/pin/repeating_shadow.h"
#include "source/control/self_adaption.h"
#include "source/control/snapshot_ctrl.h"
#include "source/control/text_edit.h"

void SApplication2::RegisterWidgets()
{
    // Registry order: SnapshotCtrl, text_edit, pasteView, repeatingShadow, magnifier,
    // selector, pinCanvas, then the self-adaption family.
    RegisterWindowClass<SSnapshotCtrl>();
    RegisterWindowClass<CEdit>();
    RegisterWindowClass<CPinView>();
    RegisterWindowClass<SRepeatingShadow>();
    RegisterWindowClass<SMagnifier>();
    RegisterWindowClass<SSelector>();
    RegisterWindowClass<SScrollPreview>();
    RegisterWindowClass<SPinCanvas>();
    RegisterSelfAdaptionWidgets(*this);
}
