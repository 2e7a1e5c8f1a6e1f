// Containers: ownership of children, the row and column flows and floating placement.
#include "CContainerUI.h"

#include "CHorizontalLayoutUI.h"
#include "CPaintManagerUI.h"
#include "CVerticalLayoutUI.h"
#include "Painter.h"

#include <algorithm>

CContainerUI::~CContainerUI() { RemoveAll(); }

const wchar_t* CContainerUI::GetClass() const { return L"Container"; }

bool CContainerUI::Add(CControlUI* control)
{
    if (control == nullptr) return false;
    if (std::find(m_items.begin(), m_items.end(), control) != m_items.end()) return false;
    m_items.push_back(control);
    // A child keeps its manager when the container has none yet.
    control->SetManager(m_pManager != nullptr ? m_pManager : control->GetManager(), this);
    SetPos(m_rcItem);
    Invalidate();
    return true;
}

bool CContainerUI::Remove(CControlUI* control)
{
    auto it = std::find(m_items.begin(), m_items.end(), control);
    if (it == m_items.end()) return false;
    m_items.erase(it);
    delete control;
    SetPos(m_rcItem);
    Invalidate();
    return true;
}

void CContainerUI::RemoveAll()
{
    std::vector<CControlUI*> items;
    items.swap(m_items);
    for (CControlUI* item : items) delete item;
}

CControlUI* CContainerUI::GetItemAt(int index) const
{
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_items[static_cast<size_t>(index)];
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent)
{
    for (CControlUI* item : m_items) item->SetManager(manager, this);
    CControlUI::SetManager(manager, parent);
}

void CContainerUI::SetFloatPos(CControlUI* child)
{
    Point xy = child->GetFixedXY();
    child->SetPos(Rect::FromSize(m_rcItem.left + xy.x, m_rcItem.top + xy.y, child->GetFixedWidth(),
                                 child->GetFixedHeight()));
}

void CContainerUI::SetPos(const Rect& rc)
{
    CControlUI::SetPos(rc);
    for (CControlUI* child : m_items) {
        if (child->IsFloat()) SetFloatPos(child);
        else if (child->IsVisible()) child->SetPos(rc);
    }
}

void CContainerUI::DoPaint(Painter& painter, const Rect& dirty)
{
    if (!m_bVisible) return;
    Rect area = m_rcItem.Intersect(dirty);
    if (area.IsEmpty()) return;
    CControlUI::DoPaint(painter, area);
    // Later children paint over earlier ones.
    for (CControlUI* child : m_items)
        if (child->IsVisible()) child->DoPaint(painter, area);
}

CControlUI* CContainerUI::FindControlAt(Point pt)
{
    if (!m_bVisible || !m_rcItem.Contains(pt)) return nullptr;
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        CControlUI* hit = (*it)->FindControlAt(pt);
        if (hit != nullptr) return hit;
    }
    return m_bMouseEnabled ? this : nullptr;
}

CControlUI* CContainerUI::FindControlByName(const std::wstring& name)
{
    if (m_sName == name) return this;
    for (CControlUI* child : m_items) {
        CControlUI* found = child->FindControlByName(name);
        if (found != nullptr) return found;
    }
    return nullptr;
}

namespace {

// The flow along one axis: fixed lengths first, the rest split by integer division with the
// remainder going to the last flexible child. Invisible and floating children take no space.
std::vector<int> FlowLengths(const std::vector<CControlUI*>& items, int total, bool horizontal)
{
    std::vector<int> lengths(items.size(), 0);
    int fixedTotal = 0;
    int flexible = 0;
    for (CControlUI* child : items) {
        if (!child->IsVisible() || child->IsFloat()) continue;
        int fixed = horizontal ? child->GetFixedWidth() : child->GetFixedHeight();
        if (fixed > 0) fixedTotal += fixed;
        else ++flexible;
    }
    int remaining = std::max(0, total - fixedTotal);
    int share = flexible > 0 ? remaining / flexible : 0;
    int seen = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        CControlUI* child = items[i];
        if (!child->IsVisible() || child->IsFloat()) continue;
        int fixed = horizontal ? child->GetFixedWidth() : child->GetFixedHeight();
        if (fixed > 0) {
            lengths[i] = fixed;
        } else {
            ++seen;
            lengths[i] = seen == flexible ? remaining - share * (flexible - 1) : share;
        }
    }
    return lengths;
}

}  // namespace

const wchar_t* CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayout"; }

void CHorizontalLayoutUI::SetPos(const Rect& rc)
{
    CControlUI::SetPos(rc);
    std::vector<int> widths = FlowLengths(m_items, rc.Width(), true);
    int x = rc.left;
    for (size_t i = 0; i < m_items.size(); ++i) {
        CControlUI* child = m_items[i];
        if (child->IsFloat()) {
            SetFloatPos(child);
        } else if (child->IsVisible()) {
            // Across the row every child gets the full height.
            child->SetPos({x, rc.top, x + widths[i], rc.bottom});
            x += widths[i];
        }
    }
}

const wchar_t* CVerticalLayoutUI::GetClass() const { return L"VerticalLayout"; }

void CVerticalLayoutUI::SetPos(const Rect& rc)
{
    CControlUI::SetPos(rc);
    std::vector<int> heights = FlowLengths(m_items, rc.Height(), false);
    int y = rc.top;
    for (size_t i = 0; i < m_items.size(); ++i) {
        CControlUI* child = m_items[i];
        if (child->IsFloat()) {
            SetFloatPos(child);
        } else if (child->IsVisible()) {
            // Across the column every child gets the full width.
            child->SetPos({rc.left, y, rc.right, y + heights[i]});
            y += heights[i];
        }
    }
}
