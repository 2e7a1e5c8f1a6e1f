// Assembling a window's panes from its layout and theirs.
#include "toolkit/core/PaneAssembly.h"

#include <algorithm>
#include <new>

PaneAssembly::PaneAssembly(IPaneMakerUI& maker) : m_pMaker(&maker) {}

PaneAssembly::PaneAssembly(std::vector<std::wstring> elements) : m_plainElements(std::move(elements)) {}

PaneAssembly PaneAssembly::ForEveryElement()
{
    PaneAssembly panes(std::vector<std::wstring>{});
    panes.m_bEveryElement = true;
    return panes;
}

CControlUI* PaneAssembly::CreateControl(const wchar_t* pstrClass)
{
    const std::wstring element(pstrClass);
    CHorizontalLayoutUI* row = nullptr;
    if (m_pMaker != nullptr)
        row = m_pMaker->MakePane(element);
    else if (m_bEveryElement ||
             std::find(m_plainElements.begin(), m_plainElements.end(), element) != m_plainElements.end())
        row = new (std::nothrow) CHorizontalLayoutUI;
    if (row != nullptr) m_panes.push_back({element, row});
    return row;
}

void PaneAssembly::Fill(CPaintManagerUI& manager)
{
    for (const Pane& pane : m_panes) {
        CDialogBuilder builder;
        const std::wstring file = pane.element + L".xml";
        CControlUI* content = builder.Create(file.c_str(), nullptr, nullptr, &manager, nullptr);
        if (content == nullptr) {
            // The pane stays empty; the window goes on without it.
            m_empty.emplace_back(pane.element, builder.GetLastError());
            continue;
        }
        pane.row->Add(content);
        if (m_pMaker != nullptr) m_pMaker->OnPaneLoaded(pane.row);
    }
}

CHorizontalLayoutUI* PaneAssembly::Find(const std::wstring& element) const
{
    for (const Pane& pane : m_panes)
        if (pane.element == element) return pane.row;
    return nullptr;
}

CControlUI* BuildWithPanes(CPaintManagerUI& manager, const wchar_t* file, PaneAssembly& panes, std::string* error)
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
