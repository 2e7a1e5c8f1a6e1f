// A clickable text with normal, hot and pushed images; raises "click".
#pragma once

#include "toolkit/core/CLabelUI.h"

// Declares a button as a label with state bits, three pictures and a hot text colour added. The
// bits combine: 0x7 is a button under the mouse, held down and captured. Events set them, and the
// protected painting overrides read them to choose the look.
enum UIButtonState : unsigned {
    UISTATE_HOT = 0x1,
    UISTATE_PUSHED = 0x2,
    UISTATE_CAPTURED = 0x4,
    UISTATE_FOCUSED = 0x8,
};

class CButtonUI : public CLabelUI {
public:
    CButtonUI();
    const wchar_t* GetClass() const override;

    unsigned GetButtonState() const { return m_uButtonState; }
    // Raises "click" to the window's notifiers.
    virtual bool Activate();

    void SetNormalImage(const wchar_t* imageString);
    void SetHotImage(const wchar_t* imageString);
    void SetPushedImage(const wchar_t* imageString);
    const std::wstring& GetNormalImage() const { return m_normalImage.sText; }
    const std::wstring& GetHotImage() const { return m_hotImage.sText; }
    const std::wstring& GetPushedImage() const { return m_pushedImage.sText; }
    Color GetHotTextColor() const { return m_dwHotTextColor; }
    void SetHotTextColor(Color color);  // 0: none

    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(Painter& painter, const Rect& dirty) override;
    Rect GetPaintPos() const override;

protected:
    void PaintStatusImage(Painter& painter) override;
    void PaintBorder(Painter& painter) override;
    Color CurrentTextColor() const override;
    void SetState(unsigned state);
    // True for a button that shows its text and no picture: its focus cue goes around it.
    bool IsTextOnly() const;
    bool ShowsCue() const;

    unsigned m_uButtonState = 0;
    Color m_dwHotTextColor;
    TImageRefUI m_normalImage;
    TImageRefUI m_hotImage;
    TImageRefUI m_pushedImage;
};
