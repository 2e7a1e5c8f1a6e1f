// Times RemoveInstallDirectory on one folder: points the product's "Path" at it, removes it and
// prints the elapsed milliseconds; with "--log", with the uninstall log open as the program has
// it. Used by scripts/bench-uninstall.
#include "uninstall/DirectoryRemover.h"
#include "base/ProductFacts.h"
#include "base/UninstallLog.h"
#include "uninstall/ProtectedFolders.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const bool logging = argv != nullptr && argc == 3 && std::wcscmp(argv[2], L"--log") == 0;
    if (argv == nullptr || argc != (logging ? 3 : 2)) {
        std::fwprintf(stderr, L"usage: bench_uninstall_remove FOLDER [--log]\n");
        return 2;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, product::kInstallKeyWide.text, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return 1;
    const DWORD bytes = static_cast<DWORD>((std::wcslen(argv[1]) + 1) * sizeof(wchar_t));
    RegSetValueExW(key, product::kInstallPathValueWide.text, 0, REG_SZ, reinterpret_cast<const BYTE*>(argv[1]), bytes);
    RegCloseKey(key);

    // The program opens its log at its start, long before a removal: what the removal pays for
    // the log is the writing of its lines.
    if (logging) UninstallLog::Open(UsableTempFolder(), false);
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    DirectoryRemover remover;
    remover.RemoveInstallDirectory();
    UninstallLog::Close();
    QueryPerformanceCounter(&end);

    const double ms =
        1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    std::printf("%.1f\n", ms);
    return remover.PassCount() == 4 ? 0 : 1;
}
