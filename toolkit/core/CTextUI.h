// A block of text: top-left, words wrapped at the right edge, line breaks honoured.
#pragma once

#include "toolkit/core/CLabelUI.h"

class CTextUI : public CLabelUI {
public:
    CTextUI();
    const wchar_t* GetClass() const override;
};
