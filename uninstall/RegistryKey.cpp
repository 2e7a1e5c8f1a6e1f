// Registry keys opened name by name, each as itself, and registry links seen for what they are.
#include "uninstall/RegistryKey.h"

#include "base/ProductFacts.h"
#include "base/SystemHelpers.h"

namespace {

// The value in which a registry link keeps its target.
const wchar_t kLinkTargetValue[] = L"SymbolicLinkValue";

// The uninstall entry's key, split into the machine's list of programs and the entry's name.
void SplitEntry(std::wstring& list, std::wstring& name)
{
    const std::wstring whole = AnsiToWide(product::kUninstallEntry);
    const size_t last = whole.rfind(L'\\');
    list = whole.substr(0, last);
    name = whole.substr(last + 1);
}

}  // namespace

bool IsRegistryLink(HKEY key)
{
    DWORD type = REG_NONE;
    const LONG queried = RegQueryValueExW(key, kLinkTargetValue, nullptr, &type, nullptr, nullptr);
    return (queried == ERROR_SUCCESS || queried == ERROR_MORE_DATA) && type == REG_LINK;
}

KeyOpen OpenKeyWithoutLinks(HKEY root, const std::wstring& path, REGSAM access)
{
    KeyOpen opened;
    HKEY above = root;
    win32::UniqueRegKey held;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos) end = path.size();
        const std::wstring name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty()) continue;
        const bool last = start >= path.size();
        HKEY key = nullptr;
        opened.error = RegOpenKeyExW(above, name.c_str(), REG_OPTION_OPEN_LINK,
                                     (last ? access : KEY_ENUMERATE_SUB_KEYS) | KEY_QUERY_VALUE, &key);
        if (opened.error != ERROR_SUCCESS) return opened;
        win32::UniqueRegKey next(key);
        if (IsRegistryLink(key)) {
            opened.link = true;
            return opened;
        }
        held = std::move(next);
        above = held.Get();
    }
    opened.key = std::move(held);
    return opened;
}

KeyOpen OpenUninstallEntry()
{
    std::wstring listPath;
    std::wstring name;
    SplitEntry(listPath, name);
    HKEY list = nullptr;
    KeyOpen opened;
    opened.error = RegOpenKeyExW(HKEY_LOCAL_MACHINE, listPath.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &list);
    if (opened.error != ERROR_SUCCESS) return opened;
    const win32::UniqueRegKey owner(list);
    return OpenKeyWithoutLinks(list, name, KEY_READ | KEY_SET_VALUE | DELETE);
}

std::wstring ReadUninstallString(const KeyOpen& entry)
{
    if (!entry.key) return std::wstring();
    wchar_t text[MAX_PATH * 2] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    if (RegGetValueW(entry.key.Get(), nullptr, L"UninstallString", RRF_RT_REG_SZ | RRF_NOEXPAND, nullptr, text,
                     &size) != ERROR_SUCCESS)
        return std::wstring();
    return text;
}

LONG DeleteUninstallEntry(const KeyOpen& entry)
{
    const LONG emptied = RegDeleteTreeW(entry.key.Get(), nullptr);
    if (emptied != ERROR_SUCCESS) return emptied;
    std::wstring listPath;
    std::wstring name;
    SplitEntry(listPath, name);
    HKEY list = nullptr;
    const LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, listPath.c_str(), 0, KEY_ENUMERATE_SUB_KEYS | DELETE, &list);
    if (opened != ERROR_SUCCESS) return opened;
    const win32::UniqueRegKey owner(list);
    return RegDeleteKeyW(list, name.c_str());
}
