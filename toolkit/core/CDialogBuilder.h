// Builds a control tree from a layout file of the skin archive.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CControlUI;
class CPaintManagerUI;
struct XmlElement;

// A layout named by its file name; text starting with "<" is taken as the layout itself.
class STRINGorID {
public:
    STRINGorID(const wchar_t* name) : m_lpstr(name) {}
    const wchar_t* m_lpstr;
};

class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    // Asked for every element the toolkit does not know; returns a new control or null.
    virtual CControlUI* CreateControl(const wchar_t* pstrClass) = 0;
};

class CDialogBuilder {
public:
    // Reads the layout and returns the first control created directly under its root (appended
    // to `parent` when one is given), or null on any failure. `type` is not used.
    CControlUI* Create(STRINGorID xml, const wchar_t* type = nullptr, IDialogBuilderCallback* callback = nullptr,
                       CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
    // Why the last Create gave null, for diagnostics; nothing shows it to the user.
    const std::string& GetLastError() const { return m_sError; }

    // A built-in control for an element name (letter case ignored), or null.
    static CControlUI* CreateBuiltinControl(const std::wstring& elementName);

private:
    // Create without the final layout, for a file read through `Include` too.
    CControlUI* Build(STRINGorID xml, IDialogBuilderCallback* callback, CPaintManagerUI* manager, CControlUI* parent);
    CControlUI* BuildChildren(const XmlElement& element, CControlUI* parent, CPaintManagerUI* manager);
    static void KeepUnplaced(std::unique_ptr<CControlUI> control, CPaintManagerUI* manager);

    IDialogBuilderCallback* m_pCallback = nullptr;
    // The files being read, outermost first, as the archive names them; empty for layout text.
    std::vector<std::wstring> m_includeChain;
    std::string m_sError;
};
