// A DLL named as the system's WinINet, as a user would plant it beside a copy of a program: when
// it is loaded, it leaves "planted-dll-ran" beside itself. Its calls answer as failed ones do.
#include <windows.h>

namespace {

void LeaveMarker(HMODULE module)
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    wchar_t* slash = path + length;
    while (slash > path && slash[-1] != L'\\') --slash;
    const wchar_t marker[] = L"planted-dll-ran";
    if (static_cast<size_t>(slash - path) + sizeof marker / sizeof marker[0] > MAX_PATH) return;
    for (size_t i = 0; i < sizeof marker / sizeof marker[0]; ++i) slash[i] = marker[i];
    HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) LeaveMarker(module);
    return TRUE;
}

// The entries a program of ours would import, so that a static import of any of them loads this.
extern "C" {
void* WINAPI InternetOpenA(const char*, DWORD, const char*, const char*, DWORD)
{
    return nullptr;
}
BOOL WINAPI InternetSetOptionA(void*, DWORD, void*, DWORD)
{
    return FALSE;
}
void* WINAPI InternetOpenUrlA(void*, const char*, const char*, DWORD, DWORD, DWORD_PTR)
{
    return nullptr;
}
BOOL WINAPI HttpQueryInfoW(void*, DWORD, void*, DWORD*, DWORD*)
{
    return FALSE;
}
BOOL WINAPI InternetReadFile(void*, void*, DWORD, DWORD*)
{
    return FALSE;
}
BOOL WINAPI InternetCloseHandle(void*)
{
    return FALSE;
}
}
