// A horizontal value bar: range, value and a fill image drawn to the filled width.
#pragma once

#include "toolkit/core/CLabelUI.h"

class CProgressUI : public CLabelUI {
public:
    CProgressUI() = default;
    const wchar_t* GetClass() const override;

    int GetMinValue() const { return m_nMin; }
    void SetMinValue(int value);
    int GetMaxValue() const { return m_nMax; }
    void SetMaxValue(int value);
    int GetValue() const { return m_nValue; }
    // Clamped to the range in force now.
    void SetValue(int value);
    const std::wstring& GetForeImage() const { return m_foreImage.sText; }
    void SetForeImage(const wchar_t* imageString);

    // The filled part of a bar: (left, top, left + (value - min) * width / (max - min), bottom),
    // after correcting max <= min to min + 1 and clamping the value.
    static Rect FillRect(const Rect& bar, int minValue, int maxValue, int value);

    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

protected:
    void PaintStatusImage(Painter& painter) override;

    int m_nMin = 0;
    int m_nMax = 100;
    int m_nValue = 0;
    TImageRefUI m_foreImage;
};
