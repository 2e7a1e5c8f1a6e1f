// Test helper: runs the removal of the installation folder in a process of its own, so that a test
// can choose its code page or end it midway. Arguments: a result file, and optionally the name of
// an event it signals just before the removal begins. The result is one line: the ANSI code page,
// the number of passes made, and 1 or 0 for whether the folder was accepted.
#include "uninstall/UninstallWorker.h"
#include "tests/uninstall/RemovalReport.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 2) return 2;
    if (argc >= 3) {
        HANDLE started = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
        if (started != nullptr) {
            SetEvent(started);
            CloseHandle(started);
        }
    }
    uninstall_test::RemovalReport report;
    uninstall_test::UnseenSite site;
    RunUninstall(site, report);
    char line[64];
    const int length =
        std::snprintf(line, sizeof line, "%u %d %d\n", GetACP(), report.PassCount(), report.folder.accepted ? 1 : 0);
    HANDLE result = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (result == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(result, line, static_cast<DWORD>(length), &written, nullptr);
    CloseHandle(result);
    return 0;
}
