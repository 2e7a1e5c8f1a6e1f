// The column: flowing children top to bottom.
#include "toolkit/core/CVerticalLayoutUI.h"

const wchar_t* CVerticalLayoutUI::GetClass() const
{
    return L"VerticalLayout";
}

void CVerticalLayoutUI::SetPos(const Rect& rc)
{
    SetFlowPos(rc, false);
}
