// The uninstall worker's sequence: registry entries, shortcut, Start-menu folder, then the
// installation folder, with the progress the pane shows along the way.
#include "UninstallWorker.h"

#include "shell/SystemHelpers.h"
#include "shell/UninstallLog.h"

#include <shlobj.h>
#include <shlwapi.h>

namespace {

const char* const kUninstallEntry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\LumFixora";
const char* const kInstallKey = "Software\\LumFixora\\Install";
const char* const kVersionValue = "Version";
const wchar_t* const kDesktopShortcut = L"Mendara.lnk";
const wchar_t* const kStartMenuFolder = L"Mendara";
const int kLastRunPauseMs = 10;

}  // namespace

DWORD RunUninstall(IUninstallSite& site)
{
    // 1. First report.
    site.SetProgress(10);

    // 2-3. The uninstall entry with all it holds, and the installed version. The results only
    //      go to the log.
    UninstallLog::Write("removal: started");
    LONG entry = ERROR_FILE_NOT_FOUND;
    if (RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry)) entry = SHDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallEntry);
    UninstallLog::Write("removal: uninstall entry HKLM\\%s: %s", kUninstallEntry, LogOutcome(entry).c_str());
    LONG version = RegRemoveValue(HKEY_CURRENT_USER, kInstallKey, kVersionValue);
    UninstallLog::Write("removal: value \"%s\" of HKCU\\%s: %s", kVersionValue, kInstallKey, LogOutcome(version).c_str());

    // 4. The desktop shortcut. Without the desktop's path the step is skipped: a bare name would
    //    be taken relative to the current folder.
    wchar_t desktop[MAX_PATH] = {};
    if (SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE) && desktop[0] != L'\0' &&
        PathAppendW(desktop, kDesktopShortcut)) {
        DWORD shortcut = DeleteFileW(desktop) ? ERROR_SUCCESS : GetLastError();
        UninstallLog::Write("removal: desktop shortcut \"%s\": %s", LogText(desktop).c_str(), LogOutcome(shortcut).c_str());
    } else {
        UninstallLog::Write("removal: desktop shortcut skipped, the desktop folder is unknown");
    }

    // 5. The Start-menu folder, skipped likewise. It stays in UTF-16: a profile path that the
    //    ANSI code page cannot spell would come back from it as another path.
    wchar_t startMenu[MAX_PATH] = {};
    if (SHGetSpecialFolderPathW(nullptr, startMenu, CSIDL_STARTMENU, FALSE) && startMenu[0] != L'\0' &&
        PathAppendW(startMenu, kStartMenuFolder) && PathAddBackslashW(startMenu) != nullptr) {
        const bool present = PathFileExistsW(startMenu) != FALSE;
        site.DeleteDirectoryTree(startMenu);
        const char* outcome = !present ? "not present"
                              : PathFileExistsW(startMenu) ? "still there, left to the system for the next restart"
                                                            : "removed";
        UninstallLog::Write("removal: Start-menu folder \"%s\": %s", LogText(startMenu).c_str(), outcome);
    } else {
        UninstallLog::Write("removal: Start-menu folder skipped, the Start menu's folder is unknown");
    }

    // 6-7. The installation folder; nearly all of the time goes here.
    site.SetProgress(20);
    site.RemoveInstallDirectory();

    // 8. The closing run of reports, 20 to 100.
    for (int percent = 20; percent <= 100; ++percent) {
        site.SetProgress(percent);
        Sleep(kLastRunPauseMs);
    }

    // 9-10. Finish page first, then the message that lets the program end.
    UninstallLog::Write("removal: finished");
    site.ShowFinishPage();
    site.SendUninstallFinished();
    return 1;
}

DWORD WINAPI UninstallWorker(LPVOID argument)
{
    IUninstallSite* site = static_cast<IUninstallSite*>(argument);
    if (site == nullptr) return 1;
    return RunUninstall(*site);
}
