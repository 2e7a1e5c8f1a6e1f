// Test helper: holds a file or folder open without sharing until released, so that another
// process sees it in use. Arguments: the file or folder, the name of an event, and optionally the
// share mode to hold it with (a number, 0 by default); signals "<name>-ready" once it is open,
// then waits for "<name>-release" (at most a minute).
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 3 || argc > 4) return 2;
    const DWORD share = argc == 4 ? static_cast<DWORD>(wcstoul(argv[3], nullptr, 10)) : 0;
    HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr);
    // A folder opens only for reading, and only with backup semantics.
    if (file == INVALID_HANDLE_VALUE)
        file = CreateFileW(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    const std::wstring name = argv[2];
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, (name + L"-ready").c_str());
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, (name + L"-release").c_str());
    SetEvent(ready);
    WaitForSingleObject(release, 60000);
    CloseHandle(file);
    CloseHandle(ready);
    CloseHandle(release);
    return 0;
}
