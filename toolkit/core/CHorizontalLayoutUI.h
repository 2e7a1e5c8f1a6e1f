// A container that places its flowing children in a row, left to right.
#pragma once

#include "toolkit/core/CContainerUI.h"

class CHorizontalLayoutUI : public CContainerUI {
public:
    const wchar_t* GetClass() const override;
    void SetPos(const Rect& rc) override;
};
