// SPanel ("div"): the base of widgets that hold content larger than themselves (edits,
// lists). It adds nothing of its own yet; subclasses answer the class test for "div".
#pragma once
#include "SWindow.h"

namespace SOUI {

class SPanel : public SWindow {
    SOUI_CLASS_NAME(SPanel, SWindow, L"div")
};

}  // namespace SOUI
