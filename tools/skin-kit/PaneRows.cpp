// The main frame's panes as the program makes them.
#include "tools/skin-kit/PaneRows.h"

// Builds a layout in two passes. While the builder runs, CreateControl hands it an empty row for
// each accepted element and records the pair; Fill later loads each element's own file into its
// row. BuildWithPaneRows keeps the order: build, attach, then fill.
PaneRows::PaneRows() = default;

PaneRows PaneRows::ForEveryElement()
{
    PaneRows panes;
    panes.m_bEveryElement = true;
    return panes;
}

CControlUI* PaneRows::CreateControl(const wchar_t* pstrClass)
{
    const std::wstring element(pstrClass);
    if (!m_bEveryElement && element != L"SystemWindow" && element != L"WelcomeWindow") return nullptr;
    auto* row = new CHorizontalLayoutUI;
    m_panes.push_back({element, row});
    return row;
}

// Neither list is cleared, so a second call would load every pane again.
void PaneRows::Fill(CPaintManagerUI& manager)
{
    for (const Pane& pane : m_panes) {
        CDialogBuilder builder;
        const std::wstring file = pane.element + L".xml";
        // No callback is passed, so elements inside a pane's file do not become panes themselves.
        if (CControlUI* content = builder.Create(file.c_str(), nullptr, nullptr, &manager, nullptr))
            pane.row->Add(content);
        else
            m_empty.emplace_back(pane.element, builder.GetLastError());
    }
}

CHorizontalLayoutUI* PaneRows::Find(const std::wstring& element) const
{
    // When an element occurs twice, the first row made for it is returned.
    for (const Pane& pane : m_panes)
        if (pane.element == element) return pane.row;
    return nullptr;
}

CControlUI* BuildWithPaneRows(CPaintManagerUI& manager, const wchar_t* file, PaneRows& panes, std::string* error)
{
    CDialogBuilder builder;
    CControlUI* root = builder.Create(file, nullptr, &panes, &manager, nullptr);
    if (root == nullptr) {
        if (error != nullptr) *error = builder.GetLastError();
        return nullptr;
    }
    manager.AttachDialog(root);
    panes.Fill(manager);
    return root;
}
