// The button: hot, pushed, captured and focused states, state images and the "click".
#include "toolkit/core/CButtonUI.h"

#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/Painter.h"
#include "toolkit/core/UIAttributes.h"

#include <algorithm>
#include <utility>

// Turns mouse and keyboard events into state bits and a "click", and paints from those bits.
// DoEvent changes them through SetState; painting then picks the picture, the text colour and the
// focus lines from them. A press inside the button captures it, and only a captured button can
// click on release, so a press begun elsewhere does nothing here. Mouse and keys meet in Activate,
// which refuses a hidden or disabled button and one without a manager.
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
    // Mouse moves during a press mostly ask for the bits already set; returning here spares a
    // repaint for each.
    if (state == m_uButtonState) return;
    m_uButtonState = state;
    Invalidate();
}

void CButtonUI::DoEvent(TEventUI& event)
{
    // Each case changes only its own bits of this copy. A focused button held down has 0x8 | 0x4 |
    // 0x2 = 0xE, and the release leaves 0x8.
    unsigned state = m_uButtonState;
    switch (event.Type) {
    case UIEVENT_MOUSEENTER: SetState(state | UISTATE_HOT); break;
    case UIEVENT_MOUSELEAVE: SetState(state & ~unsigned(UISTATE_HOT)); break;
    case UIEVENT_BUTTONDOWN:
        if (m_rcItem.Contains(event.ptMouse)) SetState(state | UISTATE_PUSHED | UISTATE_CAPTURED);
        break;
    case UIEVENT_MOUSEMOVE:
        // Dragging off the button clears only the pushed bit; the capture stays, so coming back
        // pushes it again.
        if ((state & UISTATE_CAPTURED) != 0) {
            if (m_rcItem.Contains(event.ptMouse))
                SetState(state | UISTATE_PUSHED);
            else
                SetState(state & ~unsigned(UISTATE_PUSHED));
        }
        break;
    case UIEVENT_BUTTONUP:
        if ((state & UISTATE_CAPTURED) != 0) {
            // Both bits go wherever the release happens; outside the button the press ends here
            // without a click.
            SetState(state & ~unsigned(UISTATE_PUSHED | UISTATE_CAPTURED));
            // Last: a click handler may hide or delete this button.
            if (m_rcItem.Contains(event.ptMouse)) Activate();
        }
        break;
    case UIEVENT_KEYDOWN:
        // Space and Enter click as the key goes down and leave the pushed bit alone, so the pushed
        // picture is not shown for them.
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
    // Pushed is tested before hot because a button pressed with the mouse usually has both bits.
    if ((m_uButtonState & UISTATE_PUSHED) != 0) {
        if (!m_pushedImage.IsEmpty()) image = &m_pushedImage;
    } else if ((m_uButtonState & UISTATE_HOT) != 0) {
        if (!m_hotImage.IsEmpty()) image = &m_hotImage;
    }
    // A hot or pushed picture that can't be drawn gives way to the normal one; the pointer
    // comparison keeps a failed normal picture from being tried twice.
    if (!image->IsEmpty() && !DrawImage(painter, *image, m_rcItem) && image != &m_normalImage)
        DrawImage(painter, m_normalImage, m_rcItem);
}

namespace {

const Color kCueOuter{0xFF1A1A1A};
const Color kCueInner{0xFFFFFFFF};
// How far the cue of a text-only button stands outside it: a gap of one pixel, then the light line
// and the dark one, so that no pixel of the cue touches the text, which may fill its box.
const int kCueOutside = 3;

// A line one pixel wide along the edge of a rounded rectangle: each row of `r` less the same row
// of the rectangle one pixel inside it.
void PaintRing(Painter& painter, const Rect& r, int round, Color color)
{
    if (r.IsEmpty()) return;
    const Rect in = r.Deflate(1, 1, 1, 1);
    for (int y = r.top; y < r.bottom; ++y) {
        const std::pair<int, int> row = RoundRectRowSpan(r, round, round, y);
        if (in.IsEmpty() || y < in.top || y >= in.bottom) {
            painter.FillColor({row.first, y, row.second, y + 1}, color);
            continue;
        }
        const std::pair<int, int> hole = RoundRectRowSpan(in, std::max(round - 2, 0), std::max(round - 2, 0), y);
        painter.FillColor({row.first, y, std::max(row.first + 1, hole.first), y + 1}, color);
        painter.FillColor({std::min(row.second - 1, hole.second), y, row.second, y + 1}, color);
    }
}

}  // namespace

bool CButtonUI::IsTextOnly() const
{
    return !m_sText.empty() && m_normalImage.IsEmpty() && m_bkImage.IsEmpty();
}

bool CButtonUI::ShowsCue() const
{
    // Only after the keyboard has been used.
    return (m_uButtonState & UISTATE_FOCUSED) != 0 && m_pManager != nullptr && m_pManager->ShowsFocusCue();
}

Rect CButtonUI::GetPaintPos() const
{
    return IsTextOnly() ? m_rcItem.Deflate(-kCueOutside, -kCueOutside, -kCueOutside, -kCueOutside) : m_rcItem;
}

void CButtonUI::PaintBorder(Painter& painter)
{
    // The focus cue of a button with a picture: a dark line with a light one inside it, two pixels
    // in from the edge, so that it shows on light, dark and coloured pictures alike. It follows the
    // shape of the skin's pictures, pills: its ends are half circles.
    if (!ShowsCue() || IsTextOnly()) return;
    const Rect outer = m_rcItem.Deflate(2, 2, 2, 2);
    const int round = std::min(outer.Width(), outer.Height());
    PaintRing(painter, outer, round, kCueOuter);
    PaintRing(painter, outer.Deflate(1, 1, 1, 1), round - 2, kCueInner);
}

void CButtonUI::DoPaint(Painter& painter, const Rect& dirty)
{
    CLabelUI::DoPaint(painter, dirty);
    // The focus cue of a text-only button: its text may fill its box to the edge, so the cue goes
    // around the box, outside it, with slightly rounded corners, the dark line outermost.
    if (!ShowsCue() || !IsTextOnly()) return;
    const Rect bounds = GetPaintPos();
    const Rect area = bounds.Intersect(dirty);
    if (area.IsEmpty()) return;
    painter.Save();
    painter.ClipRect(area);
    PaintRing(painter, bounds, 4, kCueOuter);
    PaintRing(painter, bounds.Deflate(1, 1, 1, 1), 2, kCueInner);
    painter.Restore();
}

Color CButtonUI::CurrentTextColor() const
{
    // The pushed bit plays no part here: a button held down under the mouse keeps its hot text
    // colour.
    if ((m_uButtonState & UISTATE_HOT) != 0 && m_dwHotTextColor.argb != 0) return m_dwHotTextColor;
    return m_dwTextColor;
}
