// The main frame's panes as the program makes them, for the tests, the fuzz targets, the benchmark
// and the preview: each custom element of a layout becomes a row that holds the root of its own
// layout file, "<element>.xml".
#pragma once

#include "toolkit/core/CDialogBuilder.h"
#include "toolkit/core/CHorizontalLayoutUI.h"
#include "toolkit/core/CPaintManagerUI.h"

#include <string>
#include <vector>

class PaneRows : public IDialogBuilderCallback {
public:
    struct Pane {
        std::wstring element;
        CHorizontalLayoutUI* row;  // owned by the tree it was built into
    };

    // The main frame's two panes, SystemWindow and WelcomeWindow.
    PaneRows();
    // Every element the builder does not know becomes a pane.
    static PaneRows ForEveryElement();

    CControlUI* CreateControl(const wchar_t* pstrClass) override;

    // Builds each pane's own layout into its row, as the frame does once its layout is attached.
    void Fill(CPaintManagerUI& manager);

    const std::vector<Pane>& GetPanes() const { return m_panes; }
    // The row made for that element; null when there is none.
    CHorizontalLayoutUI* Find(const std::wstring& element) const;
    // The elements whose own layout could not be built, and the builder's reason for each.
    const std::vector<std::pair<std::wstring, std::string>>& GetEmptyPanes() const { return m_empty; }

private:
    bool m_bEveryElement = false;
    std::vector<Pane> m_panes;
    std::vector<std::pair<std::wstring, std::string>> m_empty;
};

// Builds a window's layout into the manager, attaches it and fills its panes. Null when the
// window's own layout cannot be built; `error` then holds the builder's reason.
CControlUI* BuildWithPaneRows(CPaintManagerUI& manager, const wchar_t* file, PaneRows& panes,
                              std::string* error = nullptr);
