// The row: flowing children left to right.
#include "toolkit/core/CHorizontalLayoutUI.h"

const wchar_t* CHorizontalLayoutUI::GetClass() const
{
    return L"HorizontalLayout";
}

void CHorizontalLayoutUI::SetPos(const Rect& rc)
{
    SetFlowPos(rc, true);
}
