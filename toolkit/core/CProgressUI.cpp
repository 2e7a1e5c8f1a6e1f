// The progress bar: range, value and the fill drawn to the filled width.
#include "toolkit/core/CProgressUI.h"

#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/UIAttributes.h"

#include <algorithm>

// Keeps a value within a range and paints the fore image over the matching share of the control's
// rectangle. Setters store their input and invalidate; painting later works out the fill afresh
// through FillRect, which corrects an unusable range itself. Changing a limit leaves the stored
// value alone, so limits must be set before the value: 150 set under the default maximum of 100 is
// stored as 100, and a later maximum of 200 doesn't bring it back.
const wchar_t* CProgressUI::GetClass() const
{
    return L"Progress";
}

void CProgressUI::SetMinValue(int value)
{
    m_nMin = value;
    Invalidate();
}

void CProgressUI::SetMaxValue(int value)
{
    m_nMax = value;
    Invalidate();
}

void CProgressUI::SetValue(int value)
{
    int clamped = value;
    if (m_nMax > m_nMin)
        clamped = std::min(std::max(value, m_nMin), m_nMax);
    else
        clamped = m_nMin;
    // Compares after clamping, so in a range of 0 to 100 setting 120 and then 150 repaints and
    // raises the accessible event at most once.
    if (clamped == m_nValue) return;
    m_nValue = clamped;
    Invalidate();
    if (m_pManager != nullptr) m_pManager->RaiseAccessibleEvent(UIACCEVENT_VALUECHANGE, this);
}

void CProgressUI::SetForeImage(const wchar_t* imageString)
{
    SetImageRef(m_foreImage, imageString);
    Invalidate();
}

Rect CProgressUI::FillRect(const Rect& bar, int minValue, int maxValue, int value)
{
    // A range that is empty or reversed becomes one wide; the value is clamped into it.
    long long lo = minValue;
    long long hi = maxValue > minValue ? (long long)maxValue : lo + 1;
    long long v = std::min(std::max<long long>(value, lo), hi);
    // Multiplies before dividing to keep the fraction: 25 in 0 to 100 over a width of 200 gives 25
    // * 200 / 100 = 50.
    long long width = (v - lo) * bar.Width() / (hi - lo);
    return {bar.left, bar.top, bar.left + static_cast<int>(width), bar.bottom};
}

void CProgressUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    std::wstring_view n(name);
    if (n == L"min")
        SetMinValue(ParseInt(value));
    else if (n == L"max")
        SetMaxValue(ParseInt(value));
    else if (n == L"value")
        SetValue(ParseInt(value));
    else if (n == L"foreimage")
        SetForeImage(value);
    else
        CLabelUI::SetAttribute(name, value);
}

void CProgressUI::PaintStatusImage(Painter& painter)
{
    if (m_foreImage.IsEmpty()) return;
    Rect fill = FillRect(m_rcItem, m_nMin, m_nMax, m_nValue);
    if (fill.IsEmpty()) return;
    DrawImage(painter, m_foreImage, fill);
}
