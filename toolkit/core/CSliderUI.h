// The slider: a progress bar with a thumb, drawn only from thumb images.
#pragma once

#include "CProgressUI.h"

class CSliderUI : public CProgressUI {
public:
    CSliderUI();
    const wchar_t* GetClass() const override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

protected:
    Size m_szThumb{10, 10};
    TImageRefUI m_thumbImage;
};
