// A one-line text; the wrapped text block and the buttons build on it.
#pragma once

#include "toolkit/core/CControlUI.h"

class CLabelUI : public CControlUI {
public:
    CLabelUI();
    const wchar_t* GetClass() const override;

    int GetFont() const { return m_iFont; }
    void SetFont(int id);  // -1: the window's default font
    Color GetTextColor() const { return m_dwTextColor; }
    void SetTextColor(Color color);
    Rect GetTextPadding() const { return m_rcTextPadding; }
    void SetTextPadding(const Rect& padding);
    // UITEXT_* format flags used to draw the text.
    unsigned GetTextStyle() const { return m_uTextStyle; }
    void SetTextStyle(unsigned style);

    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

protected:
    void PaintText(Painter& painter) override;
    // The colour the text is drawn in now (buttons change it while hot).
    virtual Color CurrentTextColor() const { return m_dwTextColor; }

    int m_iFont = -1;
    Color m_dwTextColor{0xFF000000};
    Rect m_rcTextPadding;
    unsigned m_uTextStyle;
};
