// The one-line label: font, colour, inset and alignment of its text.
#include "toolkit/core/CLabelUI.h"

#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/Painter.h"
#include "toolkit/core/UIAttributes.h"

// Adds one line of text to the base control. Font, colour, padding and format flags are stored by
// setters that request a repaint even when the value is unchanged. SetAttribute handles the
// label's own names and passes the rest to the base, and the base's DoPaint reaches PaintText,
// which combines these values.
CLabelUI::CLabelUI() : m_uTextStyle(UITEXT_SINGLELINE | UITEXT_VCENTER | UITEXT_NOPREFIX) {}

const wchar_t* CLabelUI::GetClass() const
{
    return L"Label";
}

void CLabelUI::SetFont(int id)
{
    m_iFont = id;
    Invalidate();
}

void CLabelUI::SetTextColor(Color color)
{
    m_dwTextColor = color;
    Invalidate();
}

void CLabelUI::SetTextPadding(const Rect& padding)
{
    m_rcTextPadding = padding;
    Invalidate();
}

void CLabelUI::SetTextStyle(unsigned style)
{
    m_uTextStyle = style;
    Invalidate();
}

void CLabelUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    std::wstring_view n(name);
    std::wstring_view v(value);
    if (n == L"font") {
        SetFont(ParseInt(v));
    } else if (n == L"textcolor") {
        SetTextColor(ParseColor(v));
    } else if (n == L"textpadding") {
        SetTextPadding(ParseRectList(v));
    } else if (n == L"align") {
        // The value is searched for each word; vertical centring stays.
        unsigned style = m_uTextStyle;
        // The words are tested in turn and the last match wins: "left right" first clears both
        // flags, then sets UITEXT_RIGHT. A value with none of them keeps the style.
        if (v.find(L"left") != std::wstring_view::npos) style &= ~unsigned(UITEXT_CENTER | UITEXT_RIGHT);
        if (v.find(L"center") != std::wstring_view::npos) {
            style &= ~unsigned(UITEXT_RIGHT);
            style |= UITEXT_CENTER;
        }
        if (v.find(L"right") != std::wstring_view::npos) {
            style &= ~unsigned(UITEXT_CENTER);
            style |= UITEXT_RIGHT;
        }
        SetTextStyle(style);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

void CLabelUI::PaintText(Painter& painter)
{
    if (m_sText.empty() || m_pManager == nullptr) return;
    const Rect& pad = m_rcTextPadding;
    Rect area = m_rcItem.Deflate(pad.left, pad.top, pad.right, pad.bottom);
    if (area.IsEmpty()) return;
    // The font id is resolved at each paint, and an unregistered one gives the default font.
    // UITEXT_NOPREFIX is added again because SetTextStyle may have replaced all flags.
    painter.DrawTextIn(m_sText, m_pManager->GetFont(m_iFont), area, CurrentTextColor(), m_uTextStyle | UITEXT_NOPREFIX);
}
