// Containers: ownership of children, the flow along one axis and floating placement.
#include "toolkit/core/CContainerUI.h"

#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/Painter.h"

#include <algorithm>

namespace {

// The flow along one axis: fixed lengths first, the rest split by integer division with the
// remainder going to the last flexible child. Invisible and floating children take no space.
// Sums are 64-bit: fixed lengths together may exceed the int range.
std::vector<int> FlowLengths(const std::vector<std::unique_ptr<CControlUI>>& items, int total, bool horizontal)
{
    std::vector<int> lengths(items.size(), 0);
    long long fixedTotal = 0;
    int flexible = 0;
    for (const auto& child : items) {
        if (!child->IsVisible() || child->IsFloat()) continue;
        int fixed = horizontal ? child->GetFixedWidth() : child->GetFixedHeight();
        if (fixed > 0)
            fixedTotal += fixed;
        else
            ++flexible;
    }
    const int remaining = static_cast<int>(std::max(0LL, total - fixedTotal));
    int share = flexible > 0 ? remaining / flexible : 0;
    int seen = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const CControlUI* child = items[i].get();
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

CContainerUI::~CContainerUI()
{
    RemoveAll();
}

const wchar_t* CContainerUI::GetClass() const
{
    return L"Container";
}

bool CContainerUI::Add(CControlUI* control)
{
    if (control == nullptr) return false;
    // Only a control whose parent is this container can be one of its children already.
    if (control->GetParent() == this &&
        std::any_of(m_items.begin(), m_items.end(), [control](const auto& item) { return item.get() == control; }))
        return false;
    m_items.emplace_back(control);
    // A child keeps its manager when the container has none yet.
    control->SetManager(m_pManager != nullptr ? m_pManager : control->GetManager(), this);
    if (m_bLayoutDelayed) return true;
    SetPos(m_rcItem);
    Invalidate();
    return true;
}

bool CContainerUI::Remove(CControlUI* control)
{
    auto it =
        std::find_if(m_items.begin(), m_items.end(), [control](const auto& item) { return item.get() == control; });
    if (it == m_items.end()) return false;
    std::unique_ptr<CControlUI> removed = std::move(*it);
    m_items.erase(it);
    removed.reset();
    SetPos(m_rcItem);
    Invalidate();
    return true;
}

void CContainerUI::RemoveAll()
{
    // Out of the list first: a child being deleted may still look at its siblings.
    std::vector<std::unique_ptr<CControlUI>> items;
    items.swap(m_items);
    for (auto& item : items) item.reset();
}

CControlUI* CContainerUI::GetItemAt(int index) const
{
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent)
{
    for (const auto& item : m_items) item->SetManager(manager, this);
    CControlUI::SetManager(manager, parent);
}

void CContainerUI::SetFloatPos(CControlUI* child)
{
    Point xy = child->GetFixedXY();
    child->SetPos(Rect::FromSize(SaturateInt((long long)m_rcItem.left + xy.x),
                                 SaturateInt((long long)m_rcItem.top + xy.y), child->GetFixedWidth(),
                                 child->GetFixedHeight()));
}

void CContainerUI::SetPos(const Rect& rc)
{
    CControlUI::SetPos(rc);
    for (const auto& child : m_items) {
        if (child->IsFloat())
            SetFloatPos(child.get());
        else if (child->IsVisible())
            child->SetPos(rc);
    }
}

void CContainerUI::SetFlowPos(const Rect& rc, bool horizontal)
{
    CControlUI::SetPos(rc);
    std::vector<int> lengths = FlowLengths(m_items, horizontal ? rc.Width() : rc.Height(), horizontal);
    // Positions saturate at the end of the int range: children beyond it are empty there.
    long long at = horizontal ? rc.left : rc.top;
    for (size_t i = 0; i < m_items.size(); ++i) {
        CControlUI* child = m_items[i].get();
        if (child->IsFloat()) {
            SetFloatPos(child);
        } else if (child->IsVisible()) {
            const int from = SaturateInt(at);
            const int to = SaturateInt(at + lengths[i]);
            if (horizontal)
                child->SetPos({from, rc.top, to, rc.bottom});
            else
                child->SetPos({rc.left, from, rc.right, to});
            at += lengths[i];
        }
    }
}

void CContainerUI::DoPaint(Painter& painter, const Rect& dirty)
{
    if (!m_bVisible) return;
    Rect area = m_rcItem.Intersect(dirty);
    if (area.IsEmpty()) return;
    CControlUI::DoPaint(painter, area);
    // Later children paint over earlier ones.
    for (const auto& child : m_items)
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
    for (const auto& child : m_items) {
        CControlUI* found = child->FindControlByName(name);
        if (found != nullptr) return found;
    }
    return nullptr;
}
