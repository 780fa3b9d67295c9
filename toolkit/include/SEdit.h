// SEdit ("edit"): a single-line plain-text edit (typed numbers, names) on the rich edit's
// text services. With "notifyChange" on, every change of the text fires EventRENotify with
// EN_CHANGE.
#pragma once
#include "SRichEdit.h"

namespace SOUI {

class SEdit : public SRichEdit {
    SOUI_CLASS_NAME(SEdit, SRichEdit, L"edit")
public:
    SEdit();
};

}  // namespace SOUI
