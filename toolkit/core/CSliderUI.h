// The slider: a progress bar with a thumb, drawn only from a thumb image.
#pragma once

#include "toolkit/core/CProgressUI.h"

class CSliderUI : public CProgressUI {
public:
    CSliderUI();
    const wchar_t* GetClass() const override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    Size GetThumbSize() const { return m_szThumb; }
    void SetThumbSize(Size size);  // negative sides count as 0
    const std::wstring& GetThumbImage() const { return m_thumbImage.sText; }
    void SetThumbImage(const wchar_t* imageString);

    // Where the thumb of a bar stands: it travels from the left end at min to the right end at
    // max, vertically centred; range and value are corrected as for the fill.
    static Rect ThumbRect(const Rect& bar, Size thumb, int minValue, int maxValue, int value);

protected:
    // The fill, then the thumb over it.
    void PaintStatusImage(Painter& painter) override;

    Size m_szThumb{10, 10};
    TImageRefUI m_thumbImage;
};
