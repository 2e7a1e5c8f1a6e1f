// Containers: a control that owns children; the row and column flows derive from it.
#pragma once

#include "toolkit/core/CControlUI.h"

#include <memory>
#include <vector>

class CContainerUI : public CControlUI {
public:
    CContainerUI() = default;
    ~CContainerUI() override;

    const wchar_t* GetClass() const override;
    CContainerUI* AsContainer() override { return this; }

    // Appends a child and takes ownership of it; it is deleted with the container.
    virtual bool Add(CControlUI* control);
    // Removes and deletes a child.
    virtual bool Remove(CControlUI* control);
    // Deletes every child.
    virtual void RemoveAll();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // While delayed, added children and changes to their geometry do not lay the container out;
    // the layout builder delays a container while it builds its children and then lays the tree
    // out once. Ending the delay lays nothing out.
    void SetLayoutDelayed(bool delayed) { m_bLayoutDelayed = delayed; }
    bool IsLayoutDelayed() const { return m_bLayoutDelayed; }
    CControlUI* GetItemAt(int index) const;

    void SetManager(CPaintManagerUI* manager, CControlUI* parent) override;
    // Lays the children out: a plain container gives every flowing child its whole rectangle.
    void SetPos(const Rect& rc) override;
    void DoPaint(Painter& painter, const Rect& dirty) override;
    CControlUI* FindControlAt(Point pt) override;
    CControlUI* FindControlByName(const std::wstring& name) override;

protected:
    // A floating child sits at the parent's top-left plus its fixed position, with its fixed size.
    void SetFloatPos(CControlUI* child);
    // Lays the children out in a row (horizontal) or a column: fixed lengths along the axis, the
    // rest shared; across the axis every child gets the whole extent.
    void SetFlowPos(const Rect& rc, bool horizontal);

    std::vector<std::unique_ptr<CControlUI>> m_items;
    bool m_bLayoutDelayed = false;
};
