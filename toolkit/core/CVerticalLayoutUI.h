// A container that places its flowing children in a column, top to bottom.
#pragma once

#include "CContainerUI.h"

class CVerticalLayoutUI : public CContainerUI {
public:
    const wchar_t* GetClass() const override;
    void SetPos(const Rect& rc) override;
};
