// The slider: a progress bar with a thumb drawn from its thumb image at the value.
#include "toolkit/core/CSliderUI.h"

#include "toolkit/core/UIAttributes.h"

#include <algorithm>

// Turns the thumb attributes into a size and an image reference, and at paint time lays the thumb
// over the progress fill. Attribute names it does not know go on to the progress bar. The thumb's
// place is worked out from range and value at each paint, so no stored position has to follow
// them.
CSliderUI::CSliderUI()
{
    m_cyFixed = 12;
}

const wchar_t* CSliderUI::GetClass() const
{
    return L"Slider";
}

void CSliderUI::SetThumbSize(Size size)
{
    m_szThumb = {std::max(size.cx, 0), std::max(size.cy, 0)};
    Invalidate();
}

void CSliderUI::SetThumbImage(const wchar_t* imageString)
{
    SetImageRef(m_thumbImage, imageString);
    Invalidate();
}

Rect CSliderUI::ThumbRect(const Rect& bar, Size thumb, int minValue, int maxValue, int value)
{
    long long lo = minValue;
    // An empty or inverted range becomes one unit wide, which keeps the division below from
    // meeting zero.
    long long hi = maxValue > minValue ? (long long)maxValue : lo + 1;
    long long v = std::min(std::max<long long>(value, lo), hi);
    // A thumb wider than the bar stands at its left end.
    long long travel = std::max(0LL, (long long)bar.Width() - thumb.cx);
    // With a bar from 20 to 130, a thumb 10 wide and a range of 0 to 100, value 25 gives 20 + 25 *
    // 100 / 100 = 45.
    long long left = bar.left + (v - lo) * travel / (hi - lo);
    long long top = bar.top + ((long long)bar.Height() - thumb.cy) / 2;
    return Rect::FromSize(SaturateInt(left), SaturateInt(top), thumb.cx, thumb.cy);
}

void CSliderUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    std::wstring_view n(name);
    if (n == L"thumbimage") {
        SetThumbImage(value);
    } else if (n == L"thumbsize") {
        int v[2] = {0, 0};
        // A missing second number reads as 0, so "12" gives a thumb without height.
        ParseIntList(value, v, 2);
        SetThumbSize({v[0], v[1]});
    } else {
        CProgressUI::SetAttribute(name, value);
    }
}

void CSliderUI::PaintStatusImage(Painter& painter)
{
    CProgressUI::PaintStatusImage(painter);
    if (m_thumbImage.IsEmpty()) return;
    DrawImage(painter, m_thumbImage, ThumbRect(m_rcItem, m_szThumb, m_nMin, m_nMax, m_nValue));
}
