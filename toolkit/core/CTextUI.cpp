// The text block: its format and its default inset of 2 pixels left and right.
#include "toolkit/core/CTextUI.h"

#include "toolkit/core/TextRasterizer.h"

CTextUI::CTextUI()
{
    m_uTextStyle = UITEXT_WORDBREAK | UITEXT_NOPREFIX;
    m_rcTextPadding = {2, 0, 2, 0};
}

const wchar_t* CTextUI::GetClass() const
{
    return L"Text";
}
