// Builds a control tree from a layout: fonts, window attributes, includes, elements in order.
#include "toolkit/core/CDialogBuilder.h"

#include "toolkit/core/CButtonUI.h"
#include "toolkit/core/CContainerUI.h"
#include "toolkit/core/CHorizontalLayoutUI.h"
#include "toolkit/core/CLabelUI.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/CProgressUI.h"
#include "toolkit/core/CResourceManagerUI.h"
#include "toolkit/core/CSliderUI.h"
#include "toolkit/core/CTextUI.h"
#include "toolkit/core/CVerticalLayoutUI.h"
#include "base/TextCodec.h"
#include "toolkit/core/UIAttributes.h"
#include "toolkit/core/XmlReader.h"

#include <algorithm>
#include <cwchar>
#include <memory>

namespace {

constexpr size_t kMinLayoutSize = 1;
constexpr size_t kMaxLayoutSize = 4194304;
constexpr size_t kMaxIncludeSource = 499;
// How deep files may include one another; a deeper `Include` is skipped like one that cannot be read.
constexpr size_t kMaxIncludeDepth = 16;

bool IsElement(const XmlElement& e, std::string_view name)
{
    return EqualsNoCaseAscii(e.name, name);
}

// A `Font` directly under the root: id 0 or more and a face name are required.
void RegisterFont(const XmlElement& e, CPaintManagerUI& manager)
{
    int id = -1;
    bool hasName = false;
    bool isDefault = false;
    TFontInfoUI font;
    for (const XmlAttribute& a : e.attributes) {
        std::wstring value = Utf8ToWide(a.value);
        if (EqualsNoCaseAscii(a.name, "id"))
            id = ParseInt(value);
        else if (EqualsNoCaseAscii(a.name, "name")) {
            font.sFontName = value;
            hasName = true;
        } else if (EqualsNoCaseAscii(a.name, "size"))
            font.iSize = ParseInt(value);
        else if (EqualsNoCaseAscii(a.name, "bold"))
            font.bBold = ParseTrueNoCase(value);
        else if (EqualsNoCaseAscii(a.name, "underline"))
            font.bUnderline = ParseTrueNoCase(value);
        else if (EqualsNoCaseAscii(a.name, "italic"))
            font.bItalic = ParseTrueNoCase(value);
        else if (EqualsNoCaseAscii(a.name, "default"))
            isDefault = ParseTrueNoCase(value);
    }
    if (id < 0 || !hasName) return;
    // Face names are at most 31 characters.
    if (font.sFontName.size() > 31) font.sFontName.resize(31);
    manager.AddFont(id, font, isDefault);
}

// A file as the archive finds it: "\" read as "/", ASCII letters without case.
std::wstring IncludeKey(std::wstring_view name)
{
    std::wstring key(name);
    for (wchar_t& c : key) {
        if (c == L'\\')
            c = L'/';
        else if (c >= L'A' && c <= L'Z')
            c = wchar_t(c - L'A' + L'a');
    }
    return key;
}

}  // namespace

CControlUI* CDialogBuilder::CreateBuiltinControl(const std::wstring& elementName)
{
    std::wstring_view n(elementName);
    if (EqualsNoCaseAscii(n, L"Control")) return new CControlUI;
    if (EqualsNoCaseAscii(n, L"Container")) return new CContainerUI;
    if (EqualsNoCaseAscii(n, L"HorizontalLayout")) return new CHorizontalLayoutUI;
    if (EqualsNoCaseAscii(n, L"VerticalLayout")) return new CVerticalLayoutUI;
    if (EqualsNoCaseAscii(n, L"Label")) return new CLabelUI;
    if (EqualsNoCaseAscii(n, L"Text")) return new CTextUI;
    if (EqualsNoCaseAscii(n, L"Button")) return new CButtonUI;
    if (EqualsNoCaseAscii(n, L"Progress")) return new CProgressUI;
    if (EqualsNoCaseAscii(n, L"Slider")) return new CSliderUI;
    return nullptr;
}

CControlUI* CDialogBuilder::Create(STRINGorID xml, const wchar_t* /*type*/, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, CControlUI* parent)
{
    m_includeChain.clear();
    CControlUI* result = Build(xml, callback, manager, parent);
    // Laid out once now that the tree is whole; a parent that took it has laid it out already.
    if (result != nullptr && result->GetParent() == nullptr) result->SetPos(result->GetPos());
    return result;
}

CControlUI* CDialogBuilder::Build(STRINGorID xml, IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                  CControlUI* parent)
{
    m_pCallback = callback;
    m_sError.clear();
    if (xml.m_lpstr == nullptr || *xml.m_lpstr == 0) {
        m_sError = "No layout named";
        return nullptr;
    }
    // 1. The bytes: the layout text itself, or a file of the skin archive.
    const bool isText = xml.m_lpstr[0] == L'<';
    m_includeChain.push_back(isText ? std::wstring() : IncludeKey(xml.m_lpstr));
    std::vector<uint8_t> bytes;
    if (isText) {
        std::string text = WideToUtf8(xml.m_lpstr);
        bytes.assign(text.begin(), text.end());
    } else {
        std::optional<std::vector<uint8_t>> file =
            CResourceManagerUI::Shared().LoadResourceFile(xml.m_lpstr, kMinLayoutSize, kMaxLayoutSize);
        if (!file) {
            m_sError = "Layout file not found, empty or too large";
            return nullptr;
        }
        bytes = std::move(*file);
    }
    size_t start = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
    XmlElement root;
    XmlParseResult parsed = ParseXml(bytes.data() + start, bytes.size() - start, root);
    if (!parsed.ok) {
        m_sError = parsed.message;
        return nullptr;
    }
    // 2. Fonts directly under the root, in document order.
    if (manager != nullptr)
        for (const XmlElement& child : root.children)
            if (IsElement(child, "Font")) RegisterFont(child, *manager);
    // 3. The root's attributes configure the window, when there is one.
    if (manager != nullptr && manager->GetHost() != nullptr && IsElement(root, "Window"))
        for (const XmlAttribute& a : root.attributes)
            manager->SetWindowAttribute(Utf8ToWide(a.name).c_str(), Utf8ToWide(a.value).c_str());
    // 4. The elements.
    CControlUI* result = BuildChildren(root, parent, manager);
    if (result == nullptr && m_sError.empty()) m_sError = "No control in the layout";
    return result;
}

void CDialogBuilder::KeepUnplaced(std::unique_ptr<CControlUI> control, CPaintManagerUI* manager)
{
    // A control with no place in the tree (a second top-level control without a parent) may still
    // be known to the callback that created it: its window keeps it until it goes. Without a
    // window, nothing else can point at it.
    if (manager != nullptr) manager->KeepUnplaced(control.release());
}

CControlUI* CDialogBuilder::BuildChildren(const XmlElement& element, CControlUI* parent, CPaintManagerUI* manager)
{
    CControlUI* first = nullptr;
    // The first control of a root without a parent goes to the caller, who owns it from then on.
    std::unique_ptr<CControlUI> firstUnplaced;
    CContainerUI* container = parent != nullptr ? parent->AsContainer() : nullptr;
    for (const XmlElement& child : element.children) {
        if (IsElement(child, "Font")) continue;
        if (IsElement(child, "Include")) {
            std::wstring source;
            for (const XmlAttribute& a : child.attributes)
                if (a.name == "source") source = Utf8ToWide(a.value);
            if (source.size() > kMaxIncludeSource) source.resize(kMaxIncludeSource);
            if (source.empty()) continue;
            // A file that includes itself, directly or through others, and an include nested too
            // deep are skipped; the rest of the layout still builds.
            const std::wstring key = IncludeKey(source);
            if (m_includeChain.size() > kMaxIncludeDepth ||
                std::find(m_includeChain.begin(), m_includeChain.end(), key) != m_includeChain.end())
                continue;
            // An included file's controls join the current parent; without one they have no place.
            CDialogBuilder included;
            included.m_includeChain = m_includeChain;
            CControlUI* control = included.Build(source.c_str(), m_pCallback, manager, parent);
            if (control != nullptr && container == nullptr) KeepUnplaced(std::unique_ptr<CControlUI>(control), manager);
            continue;
        }
        std::wstring name = Utf8ToWide(child.name);
        std::unique_ptr<CControlUI> owned(CreateBuiltinControl(name));
        if (!owned && m_pCallback != nullptr) owned.reset(m_pCallback->CreateControl(name.c_str()));
        // Nothing created: the element and its descendants are skipped.
        if (!owned) continue;
        CControlUI* control = owned.get();
        // The parent is set when the control joins it.
        if (manager != nullptr) control->SetManager(manager, nullptr);
        // Children first, then the control joins its parent, then its attributes in document order.
        // A container lays its children out once, when it is placed, not once for each of them.
        if (!child.children.empty() && control->AsContainer() != nullptr) {
            control->AsContainer()->SetLayoutDelayed(true);
            BuildChildren(child, control, manager);
            control->AsContainer()->SetLayoutDelayed(false);
        }
        // The container owns what it accepts.
        if (container != nullptr && container->Add(control)) static_cast<void>(owned.release());
        for (const XmlAttribute& a : child.attributes)
            control->SetAttribute(Utf8ToWide(a.name).c_str(), Utf8ToWide(a.value).c_str());
        if (first == nullptr) {
            first = control;
            firstUnplaced = std::move(owned);
        } else if (owned) {
            KeepUnplaced(std::move(owned), manager);
        }
    }
    return firstUnplaced ? firstUnplaced.release() : first;
}
