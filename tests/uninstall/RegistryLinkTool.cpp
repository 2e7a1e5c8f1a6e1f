// Test helper: plays a registry link as a user's program would. "make KEY TARGET" deletes the key
// KEY under HKCU with all it holds and makes it a link to TARGET, another key under HKCU;
// "remove KEY" deletes the link KEY itself. Exits 0 when done.
#include "tests/uninstall/RegistryLinks.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <cwchar>
#include <string>

using namespace uninstall_test;

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 3) return 2;
    const std::wstring key = argv[2];
    if (wcscmp(argv[1], L"remove") == 0 && argc == 3) {
        DeleteRegistryLink(key);
        return 0;
    }
    if (wcscmp(argv[1], L"make") != 0 || argc != 4) return 2;
    SHDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
    const std::wstring hive = UserHiveNativeName();
    return !hive.empty() && MakeRegistryLink(key, hive + L"\\" + argv[3]) ? 0 : 1;
}
