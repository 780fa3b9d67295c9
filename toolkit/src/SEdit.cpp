#include "SEdit.h"

namespace SOUI {

SEdit::SEdit()
{
    // One line of plain text that scrolls sideways when it grows past the box.
    SetAttribute(L"rich", L"0", TRUE);
    SetAttribute(L"multiLines", L"0", TRUE);
    SetAttribute(L"wordWrap", L"0", TRUE);
    SetAttribute(L"autoHscroll", L"1", TRUE);
    SetAttribute(L"autoVscroll", L"0", TRUE);
    m_style.valign = DT_VCENTER;
}

}  // namespace SOUI
