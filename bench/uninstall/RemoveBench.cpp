// Times RemoveInstallDirectory on one folder: points the product's "Path" at it, removes it and
// prints the elapsed milliseconds. Used by scripts/bench-uninstall.
#include "DirectoryRemover.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 2) {
        std::fwprintf(stderr, L"usage: bench_uninstall_remove FOLDER\n");
        return 2;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\LumFixora\\Install", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return 1;
    const DWORD bytes = static_cast<DWORD>((std::wcslen(argv[1]) + 1) * sizeof(wchar_t));
    RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(argv[1]), bytes);
    RegCloseKey(key);

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    DirectoryRemover remover;
    remover.RemoveInstallDirectory();
    QueryPerformanceCounter(&end);

    const double ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    std::printf("%.1f\n", ms);
    return remover.PassCount() == 4 ? 0 : 1;
}
