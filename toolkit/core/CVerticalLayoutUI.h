// A container that places its flowing children in a column, top to bottom.
#pragma once

#include "toolkit/core/CContainerUI.h"

class CVerticalLayoutUI : public CContainerUI {
public:
    const wchar_t* GetClass() const override;
    void SetPos(const Rect& rc) override;
};
