// Test helper: holds a file open without sharing until released, so that another process sees
// it in use. Arguments: the file, and the name of an event; signals "<name>-ready" once the file
// is open, then waits for "<name>-release" (at most a minute).
#include <windows.h>
#include <shellapi.h>

#include <string>

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 3) return 2;
    HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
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
