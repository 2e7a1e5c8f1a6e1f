// The base control: attributes, geometry flags, invalidation and the paint order.
#include "toolkit/core/CControlUI.h"

#include "toolkit/core/CContainerUI.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/ImageString.h"
#include "toolkit/core/Painter.h"
#include "toolkit/core/UIAttributes.h"

#include <cwchar>

// Keeps the attributes and geometry that controls share and paints them in a fixed order of
// layers. Setters store a value and then either ask the manager for a repaint or have the parent
// lay its children out again. Both requests do nothing until SetManager has supplied the manager
// and the parent, so a control can be filled in before it joins a window. Attribute strings are
// turned into calls of these setters, and names not known here are kept as custom attributes.
// Derived controls override the paint steps to add their own layers.
CControlUI::CControlUI() = default;

// The derived part is already destroyed here, so a virtual call on this control during ReapObjects
// reaches the version of this class.
CControlUI::~CControlUI()
{
    if (m_pManager != nullptr) m_pManager->ReapObjects(this);
}

const wchar_t* CControlUI::GetClass() const
{
    return L"Control";
}

void CControlUI::SetName(const wchar_t* name)
{
    // The old name is kept because m_sName already holds the new one when the manager is told to
    // unregister. Without a manager nothing is registered here; SetManager does it later.
    std::wstring old = m_sName;
    m_sName = name != nullptr ? name : L"";
    if (m_pManager != nullptr && old != m_sName) {
        m_pManager->UnregisterName(this, old);
        m_pManager->RegisterName(this);
    }
}

void CControlUI::SetText(const wchar_t* text)
{
    // Copied before m_sText changes, so a pointer into the control's own text may be passed in.
    std::wstring value = text != nullptr ? text : L"";
    if (value == m_sText) return;
    m_sText = std::move(value);
    Invalidate();
}

void CControlUI::SetVisible(bool visible)
{
    if (m_bVisible == visible) return;
    m_bVisible = visible;
    // Comes before the layout, while the control still has its old rectangle; the parent's update
    // may move it. The manager is told last, when the new layout stands.
    Invalidate();
    NeedParentUpdate();
    if (m_pManager != nullptr) m_pManager->OnVisibilityChanged(this);
}

void CControlUI::SetEnabled(bool enabled)
{
    if (m_bEnabled == enabled) return;
    m_bEnabled = enabled;
    Invalidate();
}

// Only stores the rectangle and requests no repaint; that is left to the caller, as
// NeedParentUpdate does. Containers override this to place their children.
void CControlUI::SetPos(const Rect& rc)
{
    m_rcItem = rc;
}

void CControlUI::SetFloat(bool floating)
{
    if (m_bFloat == floating) return;
    m_bFloat = floating;
    NeedParentUpdate();
}

// Geometry that does not change lays nothing out again.
void CControlUI::SetFixedXY(Point xy)
{
    if (m_ptFixedXY == xy) return;
    m_ptFixedXY = xy;
    NeedParentUpdate();
}

void CControlUI::SetFixedWidth(int cx)
{
    // A negative width is ignored and the old one stays. Zero is valid and means flexible in a
    // flow: in a row 100 wide with one child fixed at 30, two children of width 0 get 35 each.
    if (cx < 0 || cx == m_cxFixed) return;
    m_cxFixed = cx;
    NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy)
{
    if (cy < 0 || cy == m_cyFixed) return;
    m_cyFixed = cy;
    NeedParentUpdate();
}

void CControlUI::SetMouseEnabled(bool enabled)
{
    m_bMouseEnabled = enabled;
}

void CControlUI::SetBkColor(Color color)
{
    if (m_dwBkColor == color) return;
    m_dwBkColor = color;
    Invalidate();
}

void CControlUI::SetImageRef(TImageRefUI& image, const wchar_t* imageString)
{
    image = TImageRefUI{};
    image.sText = imageString != nullptr ? imageString : L"";
    // An empty string leaves sFile empty too, and DrawImage then draws nothing.
    if (image.sText.empty()) return;
    TImageStringUI parsed = ParseImageString(image.sText);
    image.sFile = parsed.sFile;
    image.rcSource = parsed.rcSource;
    image.rcCorner = parsed.rcCorner;
}

void CControlUI::SetBkImage(const wchar_t* imageString)
{
    SetImageRef(m_bkImage, imageString);
    Invalidate();
}

void CControlUI::SetBorderRound(Size round)
{
    m_szBorderRound = round;
    Invalidate();
}

void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent)
{
    // With the same manager only the parent changes, so the name is not registered a second time.
    // On a change, the old manager reaps the control before the new one learns its name.
    if (m_pManager != manager) {
        if (m_pManager != nullptr) m_pManager->ReapObjects(this);
        m_pManager = manager;
        if (m_pManager != nullptr) m_pManager->RegisterName(this);
    }
    m_pParent = parent;
}

void CControlUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    std::wstring_view n(name);
    std::wstring_view v(value);
    if (n == L"name") {
        SetName(value);
    } else if (n == L"text") {
        SetText(value);
    } else if (n == L"float") {
        // A value with a comma is the relative form; it floats too.
        SetFloat(v.find(L',') != std::wstring_view::npos || ParseExactTrue(v));
    } else if (n == L"pos") {
        TPosAttributeUI pos = ParsePos(v);
        SetFixedXY(pos.xy);
        // A negative size leaves the width or height set earlier in place. Each of these setters
        // may lay the parent out again unless its layout is delayed.
        if (pos.cx >= 0) SetFixedWidth(pos.cx);
        if (pos.cy >= 0) SetFixedHeight(pos.cy);
    } else if (n == L"width") {
        SetFixedWidth(ParseInt(v));
    } else if (n == L"height") {
        SetFixedHeight(ParseInt(v));
    } else if (n == L"visible") {
        SetVisible(ParseExactTrue(v));
    } else if (n == L"enabled") {
        SetEnabled(ParseExactTrue(v));
    } else if (n == L"mouse") {
        SetMouseEnabled(ParseExactTrue(v));
    } else if (n == L"bkcolor") {
        SetBkColor(ParseColor(v));
    } else if (n == L"bkimage") {
        SetBkImage(value);
    } else if (n == L"borderround") {
        int r[2] = {0, 0};
        ParseIntList(v, r, 2);
        SetBorderRound({r[0], r[1]});
    } else {
        // Setting a name again replaces its value in place, so each custom name has one entry.
        for (auto& entry : m_customAttributes) {
            if (entry.first == n) {
                entry.second = value;
                return;
            }
        }
        m_customAttributes.emplace_back(name, value);
    }
}

// Null means the attribute was not set, which differs from one set to an empty string. The pointer
// leads into the stored value, so use it before the next SetAttribute call.
const wchar_t* CControlUI::GetCustomAttribute(const wchar_t* name) const
{
    for (const auto& entry : m_customAttributes)
        if (entry.first == name) return entry.second.c_str();
    return nullptr;
}

void CControlUI::DoEvent(TEventUI&) {}

void CControlUI::DoPaint(Painter& painter, const Rect& dirty)
{
    Rect area = m_rcItem.Intersect(dirty);
    if (area.IsEmpty()) return;
    painter.Save();
    painter.ClipRect(area);
    // Rounds the whole control rectangle, not the dirty area: if only the middle is repainted, the
    // corners must not be cut there. Restore lifts both clips again before the next control
    // paints.
    if (m_szBorderRound.cx > 0 || m_szBorderRound.cy > 0)
        painter.ClipRoundRect(m_rcItem, m_szBorderRound.cx, m_szBorderRound.cy);
    PaintBkColor(painter);
    PaintBkImage(painter);
    PaintStatusImage(painter);
    PaintText(painter);
    PaintBorder(painter);
    painter.Restore();
}

void CControlUI::PaintBkColor(Painter& painter)
{
    if (m_dwBkColor.argb != 0) painter.FillColor(m_rcItem, m_dwBkColor);
}

void CControlUI::PaintBkImage(Painter& painter)
{
    if (!m_bkImage.IsEmpty()) DrawImage(painter, m_bkImage, m_rcItem);
}

void CControlUI::PaintStatusImage(Painter&) {}
void CControlUI::PaintText(Painter&) {}
void CControlUI::PaintBorder(Painter&) {}

// False means nothing was drawn, which lets a caller try another picture, as CButtonUI does with
// its normal image.
bool CControlUI::DrawImage(Painter& painter, TImageRefUI& image, const Rect& dest)
{
    if (m_pManager == nullptr || image.sFile.empty()) return false;
    const TScaledImageUI picture = m_pManager->GetImageForScale(image.sFile);
    if (picture.pImage == nullptr) return false;
    painter.DrawImage(*picture.pImage, dest, image.rcSource, image.rcCorner, picture.nFactor);
    return true;
}

CControlUI* CControlUI::FindControlAt(Point pt)
{
    if (!m_bVisible || !m_rcItem.Contains(pt)) return nullptr;
    // With the mouse disabled the result is null, so a container's search goes on to the sibling
    // painted beneath.
    return m_bMouseEnabled ? this : nullptr;
}

CControlUI* CControlUI::FindControlByName(const std::wstring& name)
{
    return m_sName == name ? this : nullptr;
}

void CControlUI::Invalidate()
{
    // Uses the painted area rather than m_rcItem: the focus cue of a text-only button lies three
    // pixels outside its box and would otherwise be left behind.
    if (m_pManager != nullptr) m_pManager->Invalidate(GetPaintPos());
}

void CControlUI::NeedParentUpdate()
{
    if (m_pParent == nullptr) return;
    // A container being built lays its children out once, when it is placed.
    const CContainerUI* container = m_pParent->AsContainer();
    if (container != nullptr && container->IsLayoutDelayed()) return;
    // Giving the parent its own rectangle again reruns its layout without moving it, so the update
    // does not climb further up the tree.
    m_pParent->SetPos(m_pParent->GetPos());
    m_pParent->Invalidate();
}
