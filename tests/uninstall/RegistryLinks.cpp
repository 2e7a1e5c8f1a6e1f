// Registry links made and removed through the system's own calls.
#include "tests/uninstall/RegistryLinks.h"

#include <windows.h>
#include <sddl.h>

namespace uninstall_test {

// Makes and deletes registry links under HKCU and finds the native name of the user's hive from
// the SID in the process token. A link's target has to be a native name, so a caller puts the
// hive's name before the target key and hands the result to MakeRegistryLink.
std::wstring UserHiveNativeName()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::wstring();
    // Room for TOKEN_USER and the SID behind it, which takes at most 68 bytes.
    BYTE buffer[256];
    DWORD size = 0;
    const BOOL read = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
    CloseHandle(token);
    wchar_t* text = nullptr;
    if (!read || !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text)) return std::wstring();
    const std::wstring name = std::wstring(L"\\Registry\\User\\") + text;
    LocalFree(text);
    return name;
}

bool MakeRegistryLink(const std::wstring& path, const std::wstring& target)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK,
                        KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    // The size leaves out the terminator, which is no part of a link's target.
    const LONG set =
        RegSetValueExW(key, L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(target.c_str()),
                       static_cast<DWORD>(target.size() * sizeof(wchar_t)));
    RegCloseKey(key);
    return set == ERROR_SUCCESS;
}

void DeleteRegistryLink(const std::wstring& path)
{
    typedef LONG(WINAPI * DeleteKeyFunction)(HANDLE);
    // Through a function type of no arguments, which any other converts from without a warning.
    const DeleteKeyFunction deleteKey = reinterpret_cast<DeleteKeyFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey")));
    HKEY key = nullptr;
    // Without REG_OPTION_OPEN_LINK the opening would follow the link, and the deletion below would
    // hit its target.
    if (deleteKey == nullptr || RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), REG_OPTION_OPEN_LINK,
                                              DELETE | KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return;
    deleteKey(key);
    RegCloseKey(key);
}

}  // namespace uninstall_test
