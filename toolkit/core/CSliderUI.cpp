// The slider: a progress bar that also reads its thumb attributes.
#include "CSliderUI.h"

#include "UIAttributes.h"

CSliderUI::CSliderUI() { m_cyFixed = 12; }

const wchar_t* CSliderUI::GetClass() const { return L"Slider"; }

void CSliderUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    std::wstring_view n(name);
    // The thumb is drawn only from thumb images; kept so a layout may give them.
    if (n == L"thumbimage") {
        SetImageRef(m_thumbImage, value);
    } else if (n == L"thumbsize") {
        int v[2] = {0, 0};
        ParseIntList(value, v, 2);
        m_szThumb = {v[0], v[1]};
    } else {
        CProgressUI::SetAttribute(name, value);
    }
}
