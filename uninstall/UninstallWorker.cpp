// The uninstall worker's sequence: registry entries, shortcut, Start-menu folder, then the
// installation folder, with the progress the pane shows along the way.
#include "uninstall/UninstallWorker.h"

#include "uninstall/DirectoryRemover.h"
#include "uninstall/ProtectedFolders.h"
#include "uninstall/StartMenuFolderCheck.h"
#include "base/ProductFacts.h"
#include "base/SystemHelpers.h"
#include "base/UninstallLog.h"
#include "base/Win32Handles.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cwchar>
#include <string>

namespace {

using product::kInstallKey;
using product::kUninstallEntry;
using product::kVersionValue;
const wchar_t* const kDesktopShortcut = product::kDesktopShortcutWide.text;
const wchar_t* const kStartMenuFolder = product::kStartMenuFolderWide.text;
const int kLastRunPauseMs = 10;

// The product's folder in the user's Start menu. The held folder is let go on the way out: the
// installation folder, which the user may have made hold it, comes next.
void RemoveStartMenuFolder(DirectoryRemover& remover, const ProtectedFolders& guarded)
{
    wchar_t startMenu[MAX_PATH] = {};
    const bool startMenuKnown = SHGetSpecialFolderPathW(nullptr, startMenu, CSIDL_STARTMENU, FALSE) &&
                                startMenu[0] != L'\0' && PathAppendW(startMenu, kStartMenuFolder) &&
                                PathAddBackslashW(startMenu) != nullptr;
    HeldTop top;
    const char* refusal = startMenuKnown ? StartMenuFolderRefusal(startMenu, guarded, top) : nullptr;
    if (!startMenuKnown) {
        UninstallLog::Write("removal: Start-menu folder skipped, the Start menu's folder is unknown");
    } else if (refusal != nullptr) {
        UninstallLog::Write("removal: Start-menu folder \"%s\": refused, %s", LogText(startMenu).c_str(), refusal);
    } else {
        const bool present = PathFileExistsW(startMenu) != FALSE;
        remover.DeleteHeldTree(top);
        const char* outcome = !present                     ? "not present"
                              : PathFileExistsW(startMenu) ? "still there, left to the system for the next restart"
                                                           : "removed";
        UninstallLog::Write("removal: Start-menu folder \"%s\": %s", LogText(startMenu).c_str(), outcome);
    }
}

}  // namespace

DWORD RunUninstall(IUninstallSite& ui, DirectoryRemover& remover)
{
    // 1. First report.
    ui.SetProgress(10);

    // 2. The uninstall entry with all it holds, and the installed version. The results only go
    //    to the log.
    UninstallLog::Write("removal: started");
    LONG entry = ERROR_FILE_NOT_FOUND;
    if (RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry)) entry = SHDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallEntry);
    UninstallLog::Write("removal: uninstall entry HKLM\\%s: %s", kUninstallEntry, LogOutcome(entry).c_str());
    LONG version = RegRemoveValue(HKEY_CURRENT_USER, kInstallKey, kVersionValue);
    UninstallLog::Write("removal: value \"%s\" of HKCU\\%s: %s", kVersionValue, kInstallKey,
                        LogOutcome(version).c_str());

    // 3. The desktop shortcut. Without the desktop's path the step is skipped: a bare name would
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

    // 4. The Start-menu folder, skipped likewise. It stays in UTF-16: a profile path that the
    //    ANSI code page cannot spell would come back from it as another path. The Start menu's
    //    place is a value the user may set: the folder must be judged before it goes, and what
    //    goes is the folder that was judged. The protected folders are gathered once, for it and
    //    for the installation folder.
    const ProtectedFolders guarded = GatherProtectedFolders();
    RemoveStartMenuFolder(remover, guarded);

    // 5. The installation folder; nearly all of the time goes here.
    ui.SetProgress(20);
    remover.RemoveInstallDirectory(guarded);

    // 6. The closing run of reports, 20 to 100.
    for (int percent = 20; percent <= 100; ++percent) {
        ui.SetProgress(percent);
        Sleep(kLastRunPauseMs);
    }

    // 7. Finish page first, then the message that lets the program end.
    UninstallLog::Write("removal: finished");
    ui.ShowFinishPage();
    ui.SendUninstallFinished();
    return 1;
}

DWORD WINAPI UninstallWorker(LPVOID argument)
{
    const UninstallJob* job = static_cast<const UninstallJob*>(argument);
    if (job == nullptr || job->ui == nullptr || job->remover == nullptr) return 1;
    return RunUninstall(*job->ui, *job->remover);
}
