// The column: flowing children top to bottom.
#include "CVerticalLayoutUI.h"

const wchar_t* CVerticalLayoutUI::GetClass() const { return L"VerticalLayout"; }

void CVerticalLayoutUI::SetPos(const Rect& rc) { SetFlowPos(rc, false); }
