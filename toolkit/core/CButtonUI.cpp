// The button: hot, pushed, captured and focused states, state images and the "click".
#include "toolkit/core/CButtonUI.h"

#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/Painter.h"
#include "toolkit/core/UIAttributes.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

CButtonUI::CButtonUI()
{
    m_uTextStyle = UITEXT_SINGLELINE | UITEXT_VCENTER | UITEXT_CENTER | UITEXT_NOPREFIX;
}

const wchar_t* CButtonUI::GetClass() const
{
    return L"Button";
}

bool CButtonUI::Activate()
{
    if (!IsVisible() || !IsEnabled() || m_pManager == nullptr) return false;
    m_pManager->SendNotify(this, L"click");
    return true;
}

void CButtonUI::SetNormalImage(const wchar_t* imageString)
{
    SetImageRef(m_normalImage, imageString);
    Invalidate();
}

void CButtonUI::SetHotImage(const wchar_t* imageString)
{
    SetImageRef(m_hotImage, imageString);
    Invalidate();
}

void CButtonUI::SetPushedImage(const wchar_t* imageString)
{
    SetImageRef(m_pushedImage, imageString);
    Invalidate();
}

void CButtonUI::SetHotTextColor(Color color)
{
    m_dwHotTextColor = color;
    Invalidate();
}

void CButtonUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    std::wstring_view n(name);
    if (n == L"normalimage")
        SetNormalImage(value);
    else if (n == L"hotimage")
        SetHotImage(value);
    else if (n == L"pushedimage")
        SetPushedImage(value);
    else if (n == L"hottextcolor")
        SetHotTextColor(ParseColor(value));
    else
        CLabelUI::SetAttribute(name, value);
}

void CButtonUI::SetState(unsigned state)
{
    if (state == m_uButtonState) return;
    m_uButtonState = state;
    Invalidate();
}

void CButtonUI::DoEvent(TEventUI& event)
{
    unsigned state = m_uButtonState;
    switch (event.Type) {
    case UIEVENT_MOUSEENTER: SetState(state | UISTATE_HOT); break;
    case UIEVENT_MOUSELEAVE: SetState(state & ~unsigned(UISTATE_HOT)); break;
    case UIEVENT_BUTTONDOWN:
        if (m_rcItem.Contains(event.ptMouse)) SetState(state | UISTATE_PUSHED | UISTATE_CAPTURED);
        break;
    case UIEVENT_MOUSEMOVE:
        if ((state & UISTATE_CAPTURED) != 0) {
            if (m_rcItem.Contains(event.ptMouse))
                SetState(state | UISTATE_PUSHED);
            else
                SetState(state & ~unsigned(UISTATE_PUSHED));
        }
        break;
    case UIEVENT_BUTTONUP:
        if ((state & UISTATE_CAPTURED) != 0) {
            SetState(state & ~unsigned(UISTATE_PUSHED | UISTATE_CAPTURED));
            // Last: a click handler may hide or delete this button.
            if (m_rcItem.Contains(event.ptMouse)) Activate();
        }
        break;
    case UIEVENT_KEYDOWN:
        if (event.chKey == 0x20 || event.chKey == 0x0D) Activate();
        break;
    case UIEVENT_SETFOCUS: SetState(state | UISTATE_FOCUSED); break;
    case UIEVENT_KILLFOCUS: SetState(state & ~unsigned(UISTATE_FOCUSED)); break;
    default: break;
    }
}

void CButtonUI::PaintStatusImage(Painter& painter)
{
    // Pushed falls back to the normal image, never to the hot one.
    TImageRefUI* image = &m_normalImage;
    if ((m_uButtonState & UISTATE_PUSHED) != 0) {
        if (!m_pushedImage.IsEmpty()) image = &m_pushedImage;
    } else if ((m_uButtonState & UISTATE_HOT) != 0) {
        if (!m_hotImage.IsEmpty()) image = &m_hotImage;
    }
    if (!image->IsEmpty() && !DrawImage(painter, *image, m_rcItem) && image != &m_normalImage)
        DrawImage(painter, m_normalImage, m_rcItem);
}

void CButtonUI::PaintBorder(Painter& painter)
{
    // The focus cue: a dark line with a light one inside it, two pixels in from the edge, so that
    // it shows on light, dark and coloured pictures alike; only after the keyboard has been used.
    // It follows the shape of the skin's buttons, pills: its ends are half circles.
    if ((m_uButtonState & UISTATE_FOCUSED) == 0 || m_pManager == nullptr || !m_pManager->ShowsFocusCue()) return;
    const Color kOuter{0xFF1A1A1A};
    const Color kInner{0xFFFFFFFF};
    const Rect outer = m_rcItem.Deflate(2, 2, 2, 2);
    const Rect inner = m_rcItem.Deflate(3, 3, 3, 3);
    for (const auto& line : {std::make_pair(outer, kOuter), std::make_pair(inner, kInner)}) {
        const Rect& r = line.first;
        if (r.IsEmpty()) continue;
        // One pixel wide: each row of the pill less the same row of the pill one pixel inside it.
        const Rect in = r.Deflate(1, 1, 1, 1);
        const int round = std::min(r.Width(), r.Height());
        for (int y = r.top; y < r.bottom; ++y) {
            const std::pair<int, int> row = RoundRectRowSpan(r, round, round, y);
            if (in.IsEmpty() || y < in.top || y >= in.bottom) {
                painter.FillColor({row.first, y, row.second, y + 1}, line.second);
                continue;
            }
            const std::pair<int, int> hole = RoundRectRowSpan(in, round - 2, round - 2, y);
            painter.FillColor({row.first, y, std::max(row.first + 1, hole.first), y + 1}, line.second);
            painter.FillColor({std::min(row.second - 1, hole.second), y, row.second, y + 1}, line.second);
        }
    }
}

Color CButtonUI::CurrentTextColor() const
{
    if ((m_uButtonState & UISTATE_HOT) != 0 && m_dwHotTextColor.argb != 0) return m_dwHotTextColor;
    return m_dwTextColor;
}
