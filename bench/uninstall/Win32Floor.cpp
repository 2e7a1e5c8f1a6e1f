// The floor of any Windows program under the same Wine: a bare FindFirstFileW/DeleteFileW/
// RemoveDirectoryW loop over the folder named on the command line, one pass, no checks. Prints
// the elapsed milliseconds. With "--required", the loop is preceded and followed by the two steps
// that every removal of this product takes whatever its checks: the stopping tool started without
// waiting for it (which competes with the loop for the Wine server while it starts) and the
// 100 ms pause before the last pass. Used by scripts/bench-uninstall.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0) continue;
            const std::wstring entry = folder + L"\\" + data.cFileName;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(entry);
            } else {
                DeleteFileW(entry.c_str());
            }
        } while (FindNextFileW(search, &data));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const bool required = argv != nullptr && argc == 3 && std::wcscmp(argv[2], L"--required") == 0;
    if (argv == nullptr || argc != (required ? 3 : 2)) {
        std::fwprintf(stderr, L"usage: bench_uninstall_floor FOLDER [--required]\n");
        return 2;
    }
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (required) ShellExecuteA(nullptr, "open", "taskkill.exe", "/f /im Fixora.exe", nullptr, SW_HIDE);
    RemoveTree(argv[1]);
    if (required) Sleep(100);
    QueryPerformanceCounter(&end);
    const double ms =
        1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    std::printf("%.1f\n", ms);
    return GetFileAttributesW(argv[1]) == INVALID_FILE_ATTRIBUTES ? 0 : 1;
}
