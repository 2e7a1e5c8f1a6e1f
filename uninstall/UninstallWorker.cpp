// The uninstall worker's sequence: registry entries, shortcut, Start-menu folder, then the
// installation folder, with the progress the pane shows along the way.
#include "uninstall/UninstallWorker.h"

#include "uninstall/ProtectedFolders.h"
#include "uninstall/RealPath.h"
#include "shell/SystemHelpers.h"
#include "shell/UninstallLog.h"
#include "toolkit/win32/Win32Handles.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cwchar>
#include <string>

namespace {

const char* const kUninstallEntry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\LumFixora";
const char* const kInstallKey = "Software\\LumFixora\\Install";
const char* const kVersionValue = "Version";
const wchar_t* const kDesktopShortcut = L"Mendara.lnk";
const wchar_t* const kStartMenuFolder = L"Mendara";
const int kLastRunPauseMs = 10;

bool EndsWithName(const std::wstring& path, const wchar_t* name)
{
    const size_t length = wcslen(name);
    return path.size() > length && path[path.size() - length - 1] == L'\\' &&
           SameTextIgnoringCase(path.c_str() + path.size() - length, name, length);
}

// Why the Start menu's "Mendara" folder may not be removed, or null when it may: neither its
// text nor its real location (links followed) is, holds or lies in a protected folder, and
// the real location is still a folder named "Mendara".
const char* StartMenuFolderRefusal(const std::wstring& folder)
{
    const ProtectedFolders guarded = GatherProtectedFolders();
    if (IsProtectedFolder(folder, guarded)) return "the path is not absolute, or names a protected folder";
    std::wstring verbatim = FullVerbatimPath(folder);
    while (!verbatim.empty() && verbatim.back() == L'\\') verbatim.pop_back();
    if (verbatim.empty()) return "the path cannot be judged";
    win32::UniqueFileHandle opened(CreateFileW(verbatim.c_str(), FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // A folder that is not there is judged where it would be: below its parent's real location.
    const std::wstring real = PlainPath(opened ? FinalPathOf(opened.Get()) : RealLocationOf(verbatim));
    if (real.empty()) return "its real location cannot be found";
    if (!EndsWithName(real, kStartMenuFolder)) return "its real location is not a folder named Mendara";
    if (IsProtectedFolder(real, guarded)) return "its real location is a protected folder";
    return nullptr;
}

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
    UninstallLog::Write("removal: value \"%s\" of HKCU\\%s: %s", kVersionValue, kInstallKey,
                        LogOutcome(version).c_str());

    // 4. The desktop shortcut. Without the desktop's path the step is skipped: a bare name would
    //    be taken relative to the current folder.
    wchar_t desktop[MAX_PATH] = {};
    if (SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE) && desktop[0] != L'\0' &&
        PathAppendW(desktop, kDesktopShortcut)) {
        DWORD shortcut = DeleteFileW(desktop) ? ERROR_SUCCESS : GetLastError();
        UninstallLog::Write("removal: desktop shortcut \"%s\": %s", LogText(desktop).c_str(),
                            LogOutcome(shortcut).c_str());
    } else {
        UninstallLog::Write("removal: desktop shortcut skipped, the desktop folder is unknown");
    }

    // 5. The Start-menu folder, skipped likewise. It stays in UTF-16: a profile path that the
    //    ANSI code page cannot spell would come back from it as another path. The Start menu's
    //    place is a value the user may set: the folder must be judged before it goes.
    wchar_t startMenu[MAX_PATH] = {};
    const bool startMenuKnown = SHGetSpecialFolderPathW(nullptr, startMenu, CSIDL_STARTMENU, FALSE) &&
                                startMenu[0] != L'\0' && PathAppendW(startMenu, kStartMenuFolder) &&
                                PathAddBackslashW(startMenu) != nullptr;
    const char* refusal = startMenuKnown ? StartMenuFolderRefusal(startMenu) : nullptr;
    if (!startMenuKnown) {
        UninstallLog::Write("removal: Start-menu folder skipped, the Start menu's folder is unknown");
    } else if (refusal != nullptr) {
        UninstallLog::Write("removal: Start-menu folder \"%s\": refused, %s", LogText(startMenu).c_str(), refusal);
    } else {
        const bool present = PathFileExistsW(startMenu) != FALSE;
        site.DeleteDirectoryTree(startMenu);
        const char* outcome = !present                     ? "not present"
                              : PathFileExistsW(startMenu) ? "still there, left to the system for the next restart"
                                                           : "removed";
        UninstallLog::Write("removal: Start-menu folder \"%s\": %s", LogText(startMenu).c_str(), outcome);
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
