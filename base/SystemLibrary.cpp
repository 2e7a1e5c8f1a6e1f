// Loading the system's libraries from the system folder only.
#include "base/SystemLibrary.h"

namespace {

// Not in every Windows 7's headers or kernel32: looked up at run time.
const DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

}  // namespace

void RestrictDllSearchToSystemFolder()
{
    // kernel32 is mapped into every process before any code of ours runs: naming it loads nothing.
    const auto restrict =
        SystemLibraryEntry<SetDefaultDllDirectoriesFn>(::GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
    // Without the call the old search order stays; the program's own loads name the system folder.
    if (restrict != nullptr) restrict(kSearchSystem32);
}

HMODULE LoadSystemLibrary(const wchar_t* name)
{
    wchar_t path[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    size_t at = length;
    if (path[at - 1] != L'\\') path[at++] = L'\\';
    for (const wchar_t* c = name; *c != L'\0'; ++c) {
        if (at + 1 >= MAX_PATH) return nullptr;
        path[at++] = *c;
    }
    path[at] = L'\0';
    // The full path decides; the altered search order makes a DLL that it needs come from beside
    // it, in the system folder, too.
    return ::LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
