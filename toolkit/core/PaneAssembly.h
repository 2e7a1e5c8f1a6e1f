// A window's panes: each custom element of its layout that names a pane becomes a row, and once
// the layout is attached each row holds the root of the pane's own layout file, "<element>.xml".
// The program's main frame assembles its panes here, and so do the host's tools and tests.
#pragma once

#include "toolkit/core/CDialogBuilder.h"
#include "toolkit/core/CHorizontalLayoutUI.h"
#include "toolkit/core/CPaintManagerUI.h"

#include <string>
#include <utility>
#include <vector>

// Makes a window's panes and hears when each has its own layout.
class IPaneMakerUI {
public:
    // The row of the element's pane, owned by the tree it is built into; null where the element
    // names no pane.
    virtual CHorizontalLayoutUI* MakePane(const std::wstring& element) = 0;
    // The pane's own layout is in its row.
    virtual void OnPaneLoaded(CHorizontalLayoutUI* pane) = 0;

protected:
    ~IPaneMakerUI() = default;
};

class PaneAssembly : public IDialogBuilderCallback {
public:
    struct Pane {
        std::wstring element;
        CHorizontalLayoutUI* row;  // owned by the tree it was built into
    };

    // Panes that `maker` makes.
    explicit PaneAssembly(IPaneMakerUI& maker);
    // Plain rows for the elements named, where no program makes the panes: what the tools draw.
    explicit PaneAssembly(std::vector<std::wstring> elements);
    // Plain rows for every element the builder does not know.
    static PaneAssembly ForEveryElement();

    CControlUI* CreateControl(const wchar_t* pstrClass) override;

    // Builds each pane's own layout into its row, in the order the layout named them; to be called
    // once the window's layout is attached.
    void Fill(CPaintManagerUI& manager);

    const std::vector<Pane>& GetPanes() const { return m_panes; }
    // The row made for that element; null when there is none.
    CHorizontalLayoutUI* Find(const std::wstring& element) const;
    // The elements whose own layout could not be built, and the builder's reason for each.
    const std::vector<std::pair<std::wstring, std::string>>& GetEmptyPanes() const { return m_empty; }

private:
    IPaneMakerUI* m_pMaker = nullptr;  // null: plain rows
    std::vector<std::wstring> m_plainElements;
    bool m_bEveryElement = false;
    std::vector<Pane> m_panes;
    std::vector<std::pair<std::wstring, std::string>> m_empty;
};

// Builds a window's layout into the manager, attaches it and fills its panes, as a window does in
// its creation. Null when the window's own layout cannot be built; `error` then holds the
// builder's reason.
CControlUI* BuildWithPanes(CPaintManagerUI& manager, const wchar_t* file, PaneAssembly& panes,
                           std::string* error = nullptr);
