// A stand-in for the product's main program in test and demo installations: it records that it
// ran (command line, working folder, show command) in "fixora-ran.txt" beside itself, then exits.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int show)
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 1;
    wchar_t* slash = wcsrchr(path, L'\\');
    if (!slash) return 1;
    wcscpy(slash + 1, L"fixora-ran.txt");

    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);

    FILE* record = _wfopen(path, L"a");
    if (!record) return 1;
    fwprintf(record, L"ran\ncommand line: %ls\nworking folder: %ls\nshow: %d\n", commandLine, folder, show);
    fclose(record);
    return 0;
}
