// The uninstall worker's sequence: registry entries, shortcut, Start-menu folder, then the
// installation folder, with the progress the pane shows along the way.
#include "uninstall/UninstallWorker.h"

#include "uninstall/DirectoryRemover.h"
#include "uninstall/ProtectedFolders.h"
#include "uninstall/RealPath.h"
#include "shell/ProductFacts.h"
#include "shell/SystemHelpers.h"
#include "shell/UninstallLog.h"
#include "toolkit/win32/Win32Handles.h"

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

bool EndsWithName(const std::wstring& path, const wchar_t* name)
{
    const size_t length = wcslen(name);
    return path.size() > length && path[path.size() - length - 1] == L'\\' &&
           SameTextIgnoringCase(path.c_str() + path.size() - length, name, length);
}

// Why the product's folder in the Start menu may not be removed, or null when it may: neither
// its text nor its real location (links followed) is, holds or lies in a protected folder, and
// the real location is itself a folder of the product's name.
const char* StartMenuFolderRefusal(const std::wstring& folder, const ProtectedFolders& guarded)
{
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
    static const std::string notTheFolder =
        std::string("its real location is not a folder named ") + product::kStartMenuFolder;
    if (!EndsWithName(real, kStartMenuFolder)) return notTheFolder.c_str();
    if (IsProtectedFolder(real, guarded)) return "its real location is a protected folder";
    return nullptr;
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
    //    place is a value the user may set: the folder must be judged before it goes. The
    //    protected folders are gathered once, for it and for the installation folder.
    const ProtectedFolders guarded = GatherProtectedFolders();
    wchar_t startMenu[MAX_PATH] = {};
    const bool startMenuKnown = SHGetSpecialFolderPathW(nullptr, startMenu, CSIDL_STARTMENU, FALSE) &&
                                startMenu[0] != L'\0' && PathAppendW(startMenu, kStartMenuFolder) &&
                                PathAddBackslashW(startMenu) != nullptr;
    const char* refusal = startMenuKnown ? StartMenuFolderRefusal(startMenu, guarded) : nullptr;
    if (!startMenuKnown) {
        UninstallLog::Write("removal: Start-menu folder skipped, the Start menu's folder is unknown");
    } else if (refusal != nullptr) {
        UninstallLog::Write("removal: Start-menu folder \"%s\": refused, %s", LogText(startMenu).c_str(), refusal);
    } else {
        const bool present = PathFileExistsW(startMenu) != FALSE;
        remover.DeleteDirectoryTree(startMenu);
        const char* outcome = !present                     ? "not present"
                              : PathFileExistsW(startMenu) ? "still there, left to the system for the next restart"
                                                           : "removed";
        UninstallLog::Write("removal: Start-menu folder \"%s\": %s", LogText(startMenu).c_str(), outcome);
    }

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
